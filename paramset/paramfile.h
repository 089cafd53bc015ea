#pragma once
// Blanking the parameter texts, and the parameter file ("*.QM"): its writer,
// the proposed file name and its reader.
#include "paramset/clock.h"
#include "paramset/editor.h"
#include "paramset/module1.h"

#include <string>

namespace paramset {

// Empties the 30 part texts in wire order (P0 first).
void ClearPartParams(const EditorControls& ed);
// Empties the system texts, the option code and its displays, in the
// instrument program's order (txtSerial first, txtInitFlowChk last).
void ClearSysParams(const EditorControls& ed);

// The text of one file line: the quoted fields joined by commas, without the
// line end. A double quote inside a text is written as an apostrophe, so that
// the reader takes every field back whole.
std::string FileLine(int line, const EditorControls& ed);

// Writes the file: lines 1 and 2, and line 3 when the format is "V7.3". The
// file is replaced in one step; a failure shows "Error writing file", puts
// "File Error" in panel 1 and leaves the former file whole.
void SaveParamFile(const std::string& path, const Module1& m, const EditorControls& ed);

// "QM5275_<part>_<serial>_<DDMMMYY>.QM", or empty while the part or serial text is empty.
std::string MakeDefaultFileName(const EditorControls& ed, const DateTime& today = Now());

// Fills the editor from the file through its controls. Returns false when the
// load stopped with "Error reading file" (and "File Error" in panel 1).
bool LoadParamFile(const std::string& path, Module1& m, const EditorControls& ed);

} // namespace paramset
