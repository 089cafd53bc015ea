#pragma once
// The lines of the printed parameter report: the title line, the option and
// system grids and the part column, built from the editor's texts exactly as
// shown. Lines may hold CR LF pairs; each pair gives one more line break.
#include "paramset/clock.h"
#include "paramset/editor.h"
#include "paramset/module1.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace paramset {

struct ReportLines {
    std::string title;
    std::string optionsTitle;
    std::array<std::string, 2> options;
    std::string systemTitle;
    std::array<std::string, 7> system;
    std::string partTitle;
    std::string partHeader;
    std::vector<std::string> part; // printed order; 28 rows, 30 in "V7.3"
};

// Grid columns: the second and third labels start at these characters
// (counted from 0) while the values before them fit their widths.
constexpr int kGridColumn2 = 34;
constexpr int kGridColumn3 = 63;
// The part values start here, under "PN " of the column header.
constexpr int kPartValueColumn = 22;

// The title line, the section titles, the option rows and the system rows
// (the last system row ends after the RTC prompt in "V7.0").
void SetUpSysParams(ReportLines& r, const EditorControls& ed, const Module1& m, const DateTime& now = Now());
// The part title, the column header's "PN " and the part rows' labels.
void SetUpPartTitles(ReportLines& r, const Module1& m);
// The part number onto the column header and each value onto its part row.
void SetUpPartValues(ReportLines& r, const EditorControls& ed, const Module1& m);

// The part rows' text boxes in printed order (28, or 30 in "V7.3").
std::vector<Tx> PartRowBoxes(const std::string& instrumentVersion);

// The lines a text prints as: split at each CR LF (an empty text is one empty line).
std::vector<std::string> PrintedLines(std::string_view text);

} // namespace paramset
