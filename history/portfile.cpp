/*
 * Stores the port number as one quoted field and reads it back; the number is parsed strictly, so
 * a damaged field raises a failure instead of giving a wrong port.
 */
#include "history/portfile.h"

#include "platform/files.h"
#include "platform/numbers.h"

namespace history {

std::string PortSettingsPath(const std::string& folder) {
    return platform::joinPath(folder, "HISTPARAMS.DAT");
}

std::int16_t ReadPortSetting(const std::string& path) {
    platform::FieldReader reader = platform::FieldReader::fromFile(path);
    return platform::toInt16(platform::strictly(reader.next()));
}

void WritePortSetting(const std::string& path, int port) {
    platform::CrLfText text;
    text.line(platform::quoted(std::to_string(port)));
    platform::replaceFile(path, text.text());
}

} // namespace history
