#pragma once
// HISTPARAMS.DAT: Plover's serial port number, one line holding the number in
// double quotes, ended by CR LF, in the program's own folder.
#include <cstdint>
#include <string>

namespace history {

// The folder, one separator, then HISTPARAMS.DAT.
std::string PortSettingsPath(const std::string& folder);

// The first field as a 16-bit whole number (halves to even). Failure when the
// file cannot be read or its field is no such number.
std::int16_t ReadPortSetting(const std::string& path);

// Replaces the file in one step with "n" CR LF. Failure when it cannot be written.
void WritePortSetting(const std::string& path, int port);

} // namespace history
