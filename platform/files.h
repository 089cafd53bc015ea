#pragma once
// Files and folders in the old platform's terms. Paths are UTF-8 texts joined
// with the native separator; "C:\" of the old programs is the home folder.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder of the running program (no separator at the end).
std::string programFolder();
// The home folder, which stands where the old programs used the drive root "C:\".
std::string homeFolder();
// The native path separator as text ("/" here).
std::string separator();
// Joins a folder and a name with exactly one separator.
std::string joinPath(const std::string& folder, const std::string& name);

std::string currentFolder();
// Failure(NotFound) when the folder does not exist, Failure(Access) when it cannot be entered.
void setCurrentFolder(const std::string& folder);
// Failure(Access) when the folder exists already or cannot be made, Failure(NotFound) when its parent is
// missing.
void makeFolder(const std::string& folder);
bool fileExists(const std::string& path);
bool folderExists(const std::string& path);

// The suite's files and serial texts are single-byte text: every byte is one
// character (Latin-1), and the program's texts are UTF-8.
// The program's text of single-byte text: byte n is character U+00nn.
std::string fromSingleByte(std::string_view bytes);
// The single-byte text of a program's text: each character up to U+00FF is
// its byte, a character beyond it is "?", and a byte that is not part of a
// UTF-8 character stands for itself, so any byte read in writes back unchanged.
std::string toSingleByte(std::string_view text);

// The whole file as the program's text, each byte one character (so any
// byte reads back as it was written). Failure(NotFound), Failure(Access) or
// Failure(Io), with the text "<path>: <the system's reason>"; a folder, a pipe
// or a device under the name is refused at once (Failure(Access), "<path>: is
// a folder" or "<path>: not a regular file").
std::string readFile(const std::string& path);

// Replaces the file without ever losing it: the text goes to a temporary file
// beside it, which then takes the file's place, so a failed write leaves the
// old file whole. Where the folder refuses the temporary file (no right to make
// files there) but the file itself may be written, it is rewritten in place:
// the room the new text needs is reserved first, and a write that fails half-way
// puts the old contents back (platform/replace.h).
// Failure(Access/NotFound/Io) with the text "<path>: <the system's reason>".
// The contents are the program's text, written one byte a character (toSingleByte).
void replaceFile(const std::string& path, std::string_view contents);

// Text written line by line with CR LF after every line.
class CrLfText {
public:
    CrLfText& line(std::string_view text);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// A text in double quotes, as the sequential file writer puts texts.
std::string quoted(std::string_view text);

// Reads comma- and line-separated fields the way the sequential file reader
// does: blanks before a field are skipped; a field in double quotes runs to
// the next double quote and may hold commas (what stands between the closing
// quote and the next comma or line end is dropped); an unquoted field runs to
// the next comma or line end. A line end ends a field; an empty line is one
// empty field.
class FieldReader {
public:
    explicit FieldReader(std::string text);
    // Opens and reads a file whole, as readFile does (failures as readFile).
    static FieldReader fromFile(const std::string& path);
    bool atEnd() const;
    // The next field; Failure(Io, "Input past end of file") at the end.
    std::string next();

private:
    std::string text_;
    std::size_t pos_ = 0;
};

} // namespace platform
