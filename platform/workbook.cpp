#include "platform/workbook.h"

#include "platform/replace.h"

#include "platform/failure.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <xlsxwriter.h>

namespace platform {

namespace {

constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

// The length of the UTF-8 character at the start of `t` that XML may carry,
// or 0 when it is none (a forbidden control character, a surrogate, U+FFFE,
// U+FFFF, or bytes that are no UTF-8).
std::size_t carriedCharacter(std::string_view t) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    const unsigned char c = b(0);
    // A control character (TAB, CR and LF too, DEL) shows as "?", as the list shows it.
    if (c < 0x80) return c >= 0x20 && c != 0x7F ? 1 : 0;
    const std::size_t len = c >= 0xC2 && c <= 0xDF   ? 2
                            : c >= 0xE0 && c <= 0xEF ? 3
                            : c >= 0xF0 && c <= 0xF4 ? 4
                                                     : 0;
    if (len == 0 || len > t.size()) return 0;
    char32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < len; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    const bool shortest = (len == 3 && cp >= 0x800) || (len == 4 && cp >= 0x10000) || len == 2;
    const bool allowed = cp <= 0x10FFFF && !(cp >= 0x80 && cp <= 0x9F) && // no C1 control character
                         !(cp >= 0xD800 && cp <= 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF;
    return shortest && allowed ? len : 0;
}

// Copies the file `from` into the open descriptor; what went wrong, or empty.
std::string copyInto(const std::string& from, int to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return std::strerror(errno);
    char buf[65536];
    std::string problem;
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem = std::strerror(errno);
        if (n <= 0) break;
        for (ssize_t done = 0; done < n && problem.empty();) {
            const ssize_t w = ::write(to, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0)
                problem = std::strerror(errno);
            else
                done += w;
        }
        if (!problem.empty()) break;
    }
    ::close(in);
    return problem;
}

} // namespace

std::string Workbook::cellText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t len = carriedCharacter(rest);
        if (len == 0) {
            out += '?';
            rest.remove_prefix(1);
            // The rest of a broken character goes with its first byte.
            while (!rest.empty() && (static_cast<unsigned char>(rest[0]) & 0xC0) == 0x80 &&
                   carriedCharacter(rest) == 0)
                rest.remove_prefix(1);
        } else {
            out.append(rest.substr(0, len));
            rest.remove_prefix(len);
        }
    }
    return out;
}

Workbook::Workbook() = default;

Workbook::~Workbook() {
    quit();
}

// The workbook is built in a file of the system's temporary folder, its rows
// written away as they are finished.
void Workbook::open() {
    if (book_ || finished_) return;
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "workbook-XXXXXX").string();
    if (ec) pattern = "/tmp/workbook-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw Failure(FailureKind::Io, std::string("Cannot start a workbook: ") + std::strerror(errno));
    ::close(fd);
    file_ = pattern;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(file_.c_str(), &options);
    if (!book_) {
        std::filesystem::remove(file_, ec);
        file_.clear();
        throw Failure(FailureKind::Io, "Cannot start a workbook");
    }
    for (int i = 0; i < sheetCount_; ++i) {
        lxw_worksheet* ws = workbook_add_worksheet(book_, nullptr);
        if (!ws) throw Failure(FailureKind::Io, "Cannot add a sheet");
        sheets_.push_back(ws);
        rowOf_.push_back(0);
    }
}

int Workbook::addSheet() {
    if (finished_) throw Failure(FailureKind::Argument, "The workbook was saved and takes no more sheets");
    if (book_) {
        lxw_worksheet* ws = workbook_add_worksheet(book_, nullptr);
        if (!ws) throw Failure(FailureKind::Io, "Cannot add a sheet");
        sheets_.push_back(ws);
        rowOf_.push_back(0);
    }
    ++sheetCount_;
    saved_ = false;
    return sheetCount_ - 1;
}

void Workbook::setCell(int sheet, int row, int column, const std::string& text) {
    if (sheet < 0 || sheet >= sheetCount_) throw Failure(FailureKind::Range, "Subscript out of range");
    if (row < 1 || column < 1 || row > kMaxRow || column > kMaxColumn)
        throw Failure(FailureKind::Range, "Cell out of range");
    if (finished_) throw Failure(FailureKind::Argument, "The workbook was saved and takes no more cells");
    open();
    const auto s = static_cast<std::size_t>(sheet);
    if (row < rowOf_[s])
        throw Failure(FailureKind::Range, "Row " + std::to_string(row) + " comes after row " +
                                              std::to_string(rowOf_[s]) + ": the rows are written in order");
    // Always a string cell: a text that starts with "=" stays a text.
    const lxw_error e =
        worksheet_write_string(sheets_[s], static_cast<lxw_row_t>(row - 1),
                               static_cast<lxw_col_t>(column - 1), cellText(text).c_str(), nullptr);
    if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw Failure(FailureKind::Argument, "Cell (" + std::to_string(row) + ", " + std::to_string(column) +
                                                 "): the text is longer than a cell holds");
    if (e != LXW_NO_ERROR)
        throw Failure(FailureKind::Io, "Cell (" + std::to_string(row) + ", " + std::to_string(column) +
                                           "): " + lxw_strerror(e));
    rowOf_[s] = row;
    saved_ = false;
}

// Closes the workbook into its file; once, whatever comes of it.
void Workbook::finish() {
    if (finished_) return;
    open();
    finished_ = true;
    const lxw_error err = workbook_close(book_);
    book_ = nullptr;
    if (err != LXW_NO_ERROR) finishError_ = lxw_strerror(err);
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
    finish();
    if (!finishError_.empty()) throw Failure(FailureKind::Io, "Cannot save '" + path + "': " + finishError_);
    // Written beside the target and moved over it in one step, so that a
    // failed save leaves an existing file whole (and where the folder takes
    // no new files, rewritten in place with the old contents kept until the
    // new ones are all there).
    std::error_code sizeError;
    const auto size = fs::file_size(file_, sizeError);
    if (sizeError) throw Failure(FailureKind::Io, "Cannot save '" + path + "': " + sizeError.message());
    if (auto refused = replaceContents(path, size, [this](int fd) { return copyInto(file_, fd); }))
        throw Failure(refused->kind, "Cannot save '" + path + "': " + refused->reason);
    saved_ = true;
}

void Workbook::quit() {
    if (book_) finish();
    if (!file_.empty()) {
        std::error_code ec;
        std::filesystem::remove(file_, ec);
    }
    book_ = nullptr;
    sheets_.clear();
    rowOf_.clear();
    file_.clear();
    finishError_.clear();
    sheetCount_ = 1;
    finished_ = false;
    saved_ = false;
}

} // namespace platform
