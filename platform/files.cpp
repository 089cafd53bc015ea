/*
 * Wraps folder and file access so that failures surface as Failure with a kind, and converts
 * between single-byte file contents and UTF-8 text. readFile widens the bytes with fromSingleByte,
 * and replaceFile narrows the text with toSingleByte before handing it on. FieldReader takes a
 * whole text, usually from readFile, and cuts it into fields by moving one position forward.
 */
#include "platform/files.h"

#include "platform/failure.h"
#include "platform/replace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

std::string programFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString();
}

std::string homeFolder() {
    return QDir::toNativeSeparators(QDir::homePath()).toStdString();
}

std::string separator() {
    return QString(QDir::separator()).toStdString();
}

std::string joinPath(const std::string& folder, const std::string& name) {
    std::string sep = separator();
    // An empty folder adds no separator, so the name stays relative instead of landing under the
    // root. Otherwise "/" and "a" give "/a", and "/tmp" and "a" give "/tmp/a".
    if (folder.empty()) return name;
    if (folder.size() >= sep.size() && folder.compare(folder.size() - sep.size(), sep.size(), sep) == 0)
        return folder + name;
    return folder + sep + name;
}

std::string currentFolder() {
    return QDir::toNativeSeparators(QDir::currentPath()).toStdString();
}

void setCurrentFolder(const std::string& folder) {
    QFileInfo info(q(folder));
    if (folder.empty() || !info.exists()) throw Failure(FailureKind::NotFound, "Path not found: " + folder);
    if (!info.isDir()) throw Failure(FailureKind::NotFound, "Path not found: " + folder);
    // Missing and non-folder paths are ruled out above, so a refusal here is reported as Access.
    if (!QDir::setCurrent(q(folder))) throw Failure(FailureKind::Access, "Path/File access error: " + folder);
}

void makeFolder(const std::string& folder) {
    QFileInfo info(q(folder));
    if (folder.empty()) throw Failure(FailureKind::NotFound, "Path not found: " + folder);
    if (info.exists())
        throw Failure(FailureKind::Access, "Path/File access error: " + folder + " exists already");
    // mkdir makes one level only; testing the parent first tells a missing parent from a refused
    // one.
    if (!QFileInfo(info.absolutePath()).isDir())
        throw Failure(FailureKind::NotFound, "Path not found: " + folder);
    if (!QDir().mkdir(q(folder))) throw Failure(FailureKind::Access, "Path/File access error: " + folder);
}

bool fileExists(const std::string& path) {
    return QFileInfo(q(path)).isFile();
}
bool folderExists(const std::string& path) {
    return QFileInfo(q(path)).isDir();
}

std::string fromSingleByte(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            text.push_back(c);
        } else {
            // Bytes from 0x80 up become two UTF-8 bytes, the top two bits in the first and the low
            // six in the second: 0xE9 gives 0xC3 0xA9.
            text.push_back(static_cast<char>(0xC0 | (b >> 6)));
            text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return text;
}

std::string toSingleByte(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto follows = [&](std::size_t i) { return i < text.size() && (at(i) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = at(i);
        std::size_t length = 0; // of a well-formed UTF-8 character starting here
        // Lead bytes 0xC0 and 0xC1 could only start overlong forms, so they are not accepted.
        if (b >= 0xC2 && b <= 0xDF && follows(i + 1)) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF && follows(i + 1) && follows(i + 2)) {
            const unsigned char b1 = at(i + 1);
            // After 0xE0 a second byte below 0xA0 would be overlong, and after 0xED one from 0xA0
            // up would be a surrogate; neither is a character.
            if (!(b == 0xE0 && b1 < 0xA0) && !(b == 0xED && b1 >= 0xA0)) length = 3;
        } else if (b >= 0xF0 && b <= 0xF4 && follows(i + 1) && follows(i + 2) && follows(i + 3)) {
            const unsigned char b1 = at(i + 1);
            // After 0xF0 a second byte below 0x90 would be overlong, and after 0xF4 one from 0x90
            // up would lie beyond U+10FFFF.
            if (!(b == 0xF0 && b1 < 0x90) && !(b == 0xF4 && b1 >= 0x90)) length = 4;
        }
        if (length == 0) {
            bytes.push_back(text[i]); // plain ASCII, or a byte of no character: as it stands
            ++i;
        } else if (length == 2 && b <= 0xC3) {
            bytes.push_back(static_cast<char>(((b & 0x1F) << 6) | (at(i + 1) & 0x3F)));
            i += 2;
        } else {
            bytes.push_back('?'); // a character a single byte cannot hold
            i += length;
        }
    }
    return bytes;
}

std::string readFile(const std::string& path) {
    // Opened without waiting, so that a pipe or a device under a file's name
    // is refused at once rather than holding the program until it speaks.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // errno is copied at once, since building the message may change it.
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) throw Failure(FailureKind::NotFound, path + ": " + std::strerror(e));
        if (e == EACCES || e == EPERM) throw Failure(FailureKind::Access, path + ": " + std::strerror(e));
        throw Failure(FailureKind::Io, path + ": " + std::strerror(e));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st starts zeroed, so if fstat itself failed this is false and the text says "not a
        // regular file".
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        throw Failure(FailureKind::Access, path + (folder ? ": is a folder" : ": not a regular file"));
    }
    std::string all;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal has delivered nothing and is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            throw Failure(FailureKind::Io, path + ": " + std::strerror(e));
        }
        if (n == 0) break;
        all.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return fromSingleByte(all);
}

void replaceFile(const std::string& path, std::string_view text) {
    const std::string contents = toSingleByte(text);
    // The size passed is that of the converted bytes, which can be smaller than the UTF-8 text. A
    // returned refusal becomes a Failure with the path in front.
    if (auto refused = replaceContents(path, contents.size(), writerOf(contents)))
        throw Failure(refused->kind, path + ": " + refused->reason);
}

CrLfText& CrLfText::line(std::string_view text) {
    text_.append(text);
    text_.append("\r\n");
    return *this;
}

std::string quoted(std::string_view text) {
    std::string s = "\"";
    s.append(text);
    s.push_back('"');
    return s;
}

FieldReader::FieldReader(std::string text) : text_(std::move(text)) {}

FieldReader FieldReader::fromFile(const std::string& path) {
    return FieldReader(readFile(path));
}

bool FieldReader::atEnd() const {
    // Looks ahead on a copy, so asking does not move the reader. Blanks and empty lines at the end
    // count as the end; a comma does not.
    std::size_t p = pos_;
    while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t' || text_[p] == '\r' || text_[p] == '\n'))
        ++p;
    return p >= text_.size();
}

std::string FieldReader::next() {
    // Tests the raw position, not atEnd(): with only blanks or line ends left, this still returns
    // an empty field.
    if (pos_ >= text_.size()) throw Failure(FailureKind::Io, "Input past end of file");
    auto isEnd = [&](std::size_t p) { return p >= text_.size(); };
    // Blanks before a field.
    while (!isEnd(pos_) && (text_[pos_] == ' ' || text_[pos_] == '\t'))
        ++pos_;
    std::string field;
    auto endField = [&] {
        // Past the field's terminator: a comma, or a line end (CR LF, CR or LF).
        while (!isEnd(pos_) && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n')
            ++pos_;
        if (isEnd(pos_)) return;
        if (text_[pos_] == ',') {
            ++pos_;
        } else if (text_[pos_] == '\r') {
            ++pos_;
            // CR LF is taken as one line end; otherwise the LF would yield an extra empty field.
            if (!isEnd(pos_) && text_[pos_] == '\n') ++pos_;
        } else {
            ++pos_;
        }
    };
    if (!isEnd(pos_) && text_[pos_] == '"') {
        std::size_t close = text_.find('"', pos_ + 1);
        // Without a closing quote the field runs to the end of the text, across commas and lines.
        if (close == std::string::npos) close = text_.size();
        field = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close < text_.size() ? close + 1 : close;
        endField();
        return field;
    }
    std::size_t start = pos_;
    while (!isEnd(pos_) && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n')
        ++pos_;
    // Blanks before the terminator stay in an unquoted field: "12 ,5" gives "12 " and then "5".
    field = text_.substr(start, pos_ - start);
    endField();
    return field;
}

} // namespace platform
