#include "platform/workbook.h"

#include "platform/failure.h"

#include <filesystem>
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
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::current_path(ec);
    if (path.empty() || target.filename().empty()) throw Failure(FailureKind::Argument, "No file name given");
    if (!fs::is_directory(folder, ec))
        throw Failure(FailureKind::NotFound, "Cannot save '" + path + "': the folder does not exist");
    if (fs::is_directory(target, ec))
        throw Failure(FailureKind::Access, "Cannot save '" + path + "': it is a folder");
    // Written beside the target and moved over it in one step, so that a
    // failed save leaves an existing file whole.
    const fs::path temp = folder / ("." + target.filename().string() + ".saving");
    lxw_workbook* wb = workbook_new(temp.string().c_str());
    if (!wb) throw Failure(FailureKind::Io, "Cannot create workbook '" + path + "'");
    std::string problem;
    for (const auto& cells : sheets_) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        if (!ws) {
            problem = "cannot add a sheet";
            break;
        }
        for (const auto& [rc, text] : cells) {
            // Always a string cell: a text that starts with "=" stays a text.
            lxw_error e =
                worksheet_write_string(ws, static_cast<lxw_row_t>(rc.first - 1),
                                       static_cast<lxw_col_t>(rc.second - 1), text.c_str(), nullptr);
            if (e != LXW_NO_ERROR && problem.empty())
                problem = "cell (" + std::to_string(rc.first) + ", " + std::to_string(rc.second) +
                          "): " + lxw_strerror(e);
        }
    }
    lxw_error err = workbook_close(wb);
    if (problem.empty() && err != LXW_NO_ERROR) problem = lxw_strerror(err);
    if (!problem.empty()) {
        if (fs::is_regular_file(temp, ec)) fs::remove(temp, ec);
        throw Failure(err == LXW_ERROR_CREATING_XLSX_FILE ? FailureKind::Access : FailureKind::Io,
                      "Cannot save '" + path + "': " + problem);
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw Failure(FailureKind::Access, "Cannot save '" + path + "': " + ec.message());
    }
    saved_ = true;
}

void Workbook::quit() {
    sheets_.assign(1, {});
    saved_ = false;
}

} // namespace platform
