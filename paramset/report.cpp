/*
 * Composes the printed report from the editor's texts into the strings of one ReportLines,
 * printing nothing itself. The grids are laid out by counting characters, so texts must be in a
 * fixed-pitch font to line up. The system part can be filled on its own, but the part column takes
 * two calls in order: SetUpPartTitles starts the header and the rows, then SetUpPartValues appends
 * to them. PrintedLines later cuts such strings at the CR LF pairs they carry.
 */
#include "paramset/report.h"

#include "paramset/catalogue.h"
#include "paramset/text.h"
#include "platform/controls.h"

#include <algorithm>

namespace paramset {
namespace {

constexpr const char* kCrLf = "\r\n";

// One row of the option and system grids: up to three boxes, each after its
// printed label. The first two values fill to the next column; the third is
// filled only to `lastWidth` (0: not filled).
struct GridRow {
    std::vector<Tx> boxes;
    int lastWidth;
    const char* after;
};

const std::array<GridRow, 2> kOptionRows = {{
    {{Tx::txtModel, Tx::txtOptTempComp, Tx::txtRefFailure}, 0, ""},
    {{Tx::txtOptSysZero, Tx::txtCCooler, Tx::txtBlock}, 0, "\r\n\r\n"},
}};

const std::array<GridRow, 6> kSystemRows = {{
    {{Tx::txtSysZero, Tx::txtTime, Tx::txtEPS}, 0, ""},
    {{Tx::txtDrnVlv, Tx::txtOpenDrn, Tx::txtDrvVlvDelay}, 0, ""},
    {{Tx::txtCalProtect, Tx::txtLCDDelay, Tx::txtAbortOP}, 0, "\r\n"},
    {{Tx::txtGPRDelay, Tx::txtRS232, Tx::txtFCDelayStat}, 3, ""},
    {{Tx::txtHFFillVlv, Tx::txtPresEngUnits, Tx::txtPresNumDecimals}, 0, ""},
    {{Tx::txtFlowEngUnits, Tx::txtFlowNumDecimals, Tx::txtNumLeakRdgs}, 0, ""},
}};
// The last system row: without the Initial Flow Check in "V7.0".
const GridRow kLastRowV70 = {{Tx::txtErrFlash, Tx::txtRTCPrompt}, 0, "\r\n\r\n"};
const GridRow kLastRow = {{Tx::txtErrFlash, Tx::txtRTCPrompt, Tx::txtInitFlowChk}, 0, "\r\n\r\n"};

std::string label(Tx box) {
    return rowOf(box).printLabel;
}

// Label and value share the space up to the next column. The first box has 34 - 8 = 26 characters,
// so a 16-character label leaves 10 for its value. A longer value is not cut and pushes the rest
// of the row to the right.
std::string gridLine(const GridRow& row, const EditorControls& ed) {
    static const int columnStart[3] = {8, kGridColumn2, kGridColumn3};
    std::string out(8, ' ');
    for (std::size_t i = 0; i < row.boxes.size(); ++i) {
        const std::string l = label(row.boxes[i]);
        const std::string value = ed[row.boxes[i]].Text();
        out += l;
        if (i + 1 < row.boxes.size())
            out += PadRight(value, columnStart[i + 1] - columnStart[i] - characterCount(l));
        else
            out += PadRight(value, row.lastWidth);
    }
    return out + row.after;
}

std::string sectionTitle(const char* name) {
    return std::string(40, ' ') + name + kCrLf + kCrLf;
}

} // namespace

void SetUpSysParams(ReportLines& r, const EditorControls& ed, const Module1& m, const DateTime& now) {
    const std::string nine(9, ' ');
    r.title = std::string(kCrLf) + kCrLf + std::string(6, ' ') + "QM5275  " + label(Tx::txtSerial) +
              ed[Tx::txtSerial].Text() + nine + label(Tx::txtDateCode) + ed[Tx::txtDateCode].Text() + nine +
              ClockText(now) + kCrLf + kCrLf;
    r.optionsTitle = sectionTitle("SYSTEM OPTIONS");
    for (std::size_t i = 0; i < kOptionRows.size(); ++i)
        r.options[i] = gridLine(kOptionRows[i], ed);
    r.systemTitle = sectionTitle("SYSTEM PARAMETERS");
    for (std::size_t i = 0; i < kSystemRows.size(); ++i)
        r.system[i] = gridLine(kSystemRows[i], ed);
    // The seventh row is not in kSystemRows because its boxes depend on the data format.
    r.system[6] = gridLine(m.InstrumentVersion == "V7.0" ? kLastRowV70 : kLastRow, ed);
}

// Titles and values both take their order from here, so row i of the one belongs to row i of the
// other. The catalogue may list its rows in another order, hence the sort by printRow.
std::vector<Tx> PartRowBoxes(const std::string& instrumentVersion) {
    const int count = instrumentVersion == "V7.3" ? 30 : 28;
    std::vector<const ParameterRow*> rows;
    for (const ParameterRow& row : ParameterCatalogue())
        if (row.set == Set::Part && row.printRow >= 1 && row.printRow <= count) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(),
              [](const ParameterRow* a, const ParameterRow* b) { return a->printRow < b->printRow; });
    std::vector<Tx> boxes;
    for (const ParameterRow* row : rows)
        boxes.push_back(row->box);
    return boxes;
}

void SetUpPartTitles(ReportLines& r, const Module1& m) {
    r.partTitle = sectionTitle("PART PARAMETERS");
    r.partHeader = std::string(kPartValueColumn, ' ') + "PN ";
    // Emptying the rows first lets the titles be built again without doubling them.
    r.part.clear();
    for (Tx box : PartRowBoxes(m.InstrumentVersion))
        r.part.push_back(std::string(8, ' ') + label(box));
}

void SetUpPartValues(ReportLines& r, const EditorControls& ed, const Module1& m) {
    // The number is padded to 6 after the 3 characters of "PN ", which matches the 9 characters of
    // each value below it. Calling this twice without new titles would append everything twice.
    r.partHeader += PadRight(ed.cmbParts->Text(), 6);
    const std::vector<Tx> boxes = PartRowBoxes(m.InstrumentVersion);
    // Both bounds are needed: if the format changed after the titles were built, one list has 28
    // entries and the other 30.
    for (std::size_t i = 0; i < r.part.size() && i < boxes.size(); ++i)
        r.part[i] += PadRight(ed[boxes[i]].Text(), 9);
}

std::vector<std::string> PrintedLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(kCrLf, from);
        if (at == std::string_view::npos) break;
        lines.emplace_back(text.substr(from, at - from));
        from = at + 2;
    }
    // The rest after the last pair is kept even when empty, so "A", CR LF gives "A" and an empty
    // line.
    lines.emplace_back(text.substr(from));
    return lines;
}

} // namespace paramset
