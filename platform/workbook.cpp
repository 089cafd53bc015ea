#include "platform/workbook.h"

#include "platform/failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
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

namespace {

// Writes the sheets as a workbook file; what went wrong, or empty.
std::string writeSheets(const std::vector<std::map<std::pair<int, int>, std::string>>& sheets,
                        const std::string& file, lxw_error& err) {
    err = LXW_NO_ERROR;
    lxw_workbook* wb = workbook_new(file.c_str());
    if (!wb) return "cannot create the workbook";
    std::string problem;
    for (const auto& cells : sheets) {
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
    err = workbook_close(wb);
    if (problem.empty() && err != LXW_NO_ERROR) problem = lxw_strerror(err);
    return problem;
}

} // namespace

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
    // failed save leaves an existing file whole. A folder that refuses the
    // temporary file while the file itself may be rewritten (the user's
    // rights allow no new files there) gets the file written in place.
    const fs::path temp = folder / ("." + target.filename().string() + ".saving");
    bool inPlace = false;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const int why = fd < 0 ? errno : 0;
    if (fd >= 0) {
        ::close(fd);
    } else if (why == EACCES && fs::is_regular_file(target, ec) && ::access(target.c_str(), W_OK) == 0) {
        inPlace = true;
    } else {
        throw Failure(why == EACCES || why == EPERM || why == EROFS ? FailureKind::Access : FailureKind::Io,
                      "Cannot save '" + path + "': " + std::strerror(why));
    }
    lxw_error err = LXW_NO_ERROR;
    const std::string problem = writeSheets(sheets_, inPlace ? path : temp.string(), err);
    if (!problem.empty()) {
        if (!inPlace && fs::is_regular_file(temp, ec)) fs::remove(temp, ec);
        throw Failure(err == LXW_ERROR_CREATING_XLSX_FILE ? FailureKind::Access : FailureKind::Io,
                      "Cannot save '" + path + "': " + problem);
    }
    if (!inPlace) {
        fs::rename(temp, target, ec);
        if (ec) {
            fs::remove(temp, ec);
            throw Failure(FailureKind::Access, "Cannot save '" + path + "': " + ec.message());
        }
    }
    saved_ = true;
}

void Workbook::quit() {
    sheets_.assign(1, {});
    saved_ = false;
}

} // namespace platform
