#pragma once
// The data-format switch, the part-number list and the port settings file.
#include "paramset/editor.h"
#include "paramset/module1.h"

#include <string>

namespace paramset {

// "V7.0" for exactly that text, "V7.3" for any other: records the format,
// sets LastSysParam / LastPartParam, writes status panel 2 and enables or
// disables the ten Initial Flow Check controls.
void SetInstrumentVersion(const std::string& version, Module1& m, const EditorControls& ed);

// Adds ZeroPad(part, 2) to the part selector unless an entry equals `part`.
void AddPartToList(const std::string& part, const EditorControls& ed);
// Removes the first entry equal to `part`, if any. When that entry was the
// selector's current one, the selector shows no part afterwards.
void RemovePartFromList(const std::string& part, const EditorControls& ed);

// The settings file ZVPARAMS.DAT in the given folder (normally the program's).
std::string PortFilePath(const std::string& folder);
// Writes CommPort as "n" CR LF, replacing the file in one step. A failure
// shows "Error writing application file" and puts "File Error" in panel 1.
void SaveCommPort(const Module1& m, const EditorControls& ed, const std::string& folder);
// CommPort from the file; 1 when the file cannot be read or holds no number.
void LoadCommPort(Module1& m, const std::string& folder);

} // namespace paramset
