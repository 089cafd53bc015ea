#include "platform/workbook.h"

#include "platform/failure.h"

#include <xlsxwriter.h>

namespace platform {

Workbook::Workbook() : sheets_(1) {}

int Workbook::addSheet() {
    sheets_.emplace_back();
    saved_ = false;
    return sheetCount() - 1;
}

void Workbook::setCell(int sheet, int row, int column, const std::string& text) {
    if (sheet < 0 || sheet >= sheetCount()) throw Failure(FailureKind::Range, "Subscript out of range");
    if (row < 1 || column < 1 || row > 1048576 || column > 16384)
        throw Failure(FailureKind::Range, "Cell out of range");
    sheets_[static_cast<std::size_t>(sheet)][{row, column}] = text;
    saved_ = false;
}

std::string Workbook::cell(int sheet, int row, int column) const {
    if (sheet < 0 || sheet >= sheetCount()) throw Failure(FailureKind::Range, "Subscript out of range");
    const auto& cells = sheets_[static_cast<std::size_t>(sheet)];
    auto it = cells.find({row, column});
    return it == cells.end() ? std::string() : it->second;
}

void Workbook::saveAs(const std::string& path) {
    lxw_workbook* wb = workbook_new(path.c_str());
    if (!wb) throw Failure(FailureKind::Io, "Cannot create workbook '" + path + "'");
    for (const auto& cells : sheets_) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        if (!ws) {
            workbook_close(wb);
            throw Failure(FailureKind::Io, "Cannot add a sheet to '" + path + "'");
        }
        for (const auto& [rc, text] : cells)
            worksheet_write_string(ws, static_cast<lxw_row_t>(rc.first - 1), static_cast<lxw_col_t>(rc.second - 1),
                                   text.c_str(), nullptr);
    }
    lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw Failure(err == LXW_ERROR_CREATING_XLSX_FILE ? FailureKind::Access : FailureKind::Io,
                      "Cannot save '" + path + "': " + lxw_strerror(err));
    saved_ = true;
}

void Workbook::quit() {
    sheets_.assign(1, {});
    saved_ = false;
}

} // namespace platform
