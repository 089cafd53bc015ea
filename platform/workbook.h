#pragma once
// A spreadsheet workbook shaped like the automation calls the history export
// makes: a new workbook, sheets, cell texts by row and column, save as, quit.
// The cells are kept until saveAs writes the .xlsx file.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Workbook {
public:
    Workbook();
    // Adds a sheet and returns its index (from 0); the workbook starts with one sheet.
    int addSheet();
    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    // Row and column count from 1; the text is always stored as a string cell.
    void setCell(int sheet, int row, int column, const std::string& text);
    std::string cell(int sheet, int row, int column) const;
    // Writes the workbook as Office Open XML, in one step beside the file (or
    // in place where the folder takes no new file but the file may be
    // rewritten); Failure(Io / Access) naming the reason.
    void saveAs(const std::string& path);
    bool Saved() const { return saved_; }
    void setSaved(bool on) { saved_ = on; }
    // Lets go of the workbook (its cells are dropped).
    void quit();

private:
    std::vector<std::map<std::pair<int, int>, std::string>> sheets_;
    bool saved_ = false;
};

} // namespace platform
