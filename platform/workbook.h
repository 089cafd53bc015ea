#pragma once
// A spreadsheet workbook shaped like the automation calls the history export
// makes: a new workbook, sheets, cell texts by row and column, save as, quit.
//
// Rows go to the file as they are written, so a long sheet takes no more
// memory than one row: each sheet's rows are written from the top down (the
// cells of the row being written in any order); a cell above that row is a
// Failure. A text that a workbook cannot carry (NUL and the other characters
// that XML forbids, or bytes that are no UTF-8), and every control character
// (TAB, CR, LF, DEL and C1 too, which a list line shows as "?"), is written
// with "?" in their place; a text longer than a cell holds is a Failure.
// Nothing is cut.
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;

namespace platform {

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Adds a sheet after the others and returns its index (from 0); the
    // workbook starts with one sheet.
    int addSheet();
    int sheetCount() const { return sheetCount_; }
    // Row and column count from 1; the text is always stored as a string cell.
    // Failure(Range) for a cell outside the sheet or above the row being
    // written, Failure(Argument) for a text too long for a cell, Failure(Io)
    // when the rows cannot be written away; Failure(Argument) after saveAs.
    void setCell(int sheet, int row, int column, const std::string& text);
    // Writes the workbook as Office Open XML, in one step beside the file (or
    // in place where the folder takes no new file but the file may be
    // rewritten); Failure(Io / Access) naming the reason. The workbook takes
    // no cells after it, but may be saved again.
    void saveAs(const std::string& path);
    bool Saved() const { return saved_; }
    void setSaved(bool on) { saved_ = on; }
    // Lets go of the workbook (its cells are dropped); a new one starts empty.
    void quit();

    // The text as a cell keeps it: "?" for each character that a workbook cannot carry.
    static std::string cellText(const std::string& text);

private:
    void open();
    void finish();

    lxw_workbook* book_ = nullptr;
    std::vector<lxw_worksheet*> sheets_;
    std::vector<int> rowOf_; // per sheet, the row being written (0 before the first)
    std::string file_;       // where the workbook is built before saveAs copies it
    std::string finishError_;
    int sheetCount_ = 1;
    bool finished_ = false;
    bool saved_ = false;
};

} // namespace platform
