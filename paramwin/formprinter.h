#pragma once
// The report dialog: chooses the printer and prints the parameters shown in
// the main window as a one-part report.
#include "paramset/editor.h"
#include "paramset/module1.h"
#include "paramset/report.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

#include <string>

namespace platform {
class PrinterPage;
}

namespace paramwin {

class FormPrinter : public platform::Form {
    Q_OBJECT
public:
    // Loading the dialog fills the printer list (see Form_Load).
    FormPrinter(const paramset::Module1& module1, const paramset::EditorControls& editor,
                platform::Dialogs& dialogs);
    ~FormPrinter() override;

    platform::Label Label1{client(), "Select Printer"};
    platform::ComboBox Combo1{client(), false};
    platform::OptionButton optAllParts{client(), "Print All Parts"};
    platform::OptionButton optCurrentPart1{client(), "Print Current Part"};
    platform::CommandButton cmdPrint{client(), "PRINT"};
    platform::CommandButton cmdCancel{client(), "Cancel"};

    // Fills the list with the system's printers and shows the current one;
    // with none, says so and leaves the list empty.
    void Form_Load();
    // Prints the report on the printer chosen in the list, then hides the dialog.
    void cmdPrint_Click();
    void cmdCancel_Click();

    // Building and printing the report.
    void SetUpSysParams();
    void SetUpPartTitles();
    void SetUpPartValues();
    void PrintParams(platform::PrinterPage& printer);

    const paramset::ReportLines& lines() const { return lines_; }
    // The printer reports go to: the system's default until one is chosen.
    const std::string& currentPrinter() const { return currentPrinter_; }

private:
    const paramset::Module1& m_;
    const paramset::EditorControls& ed_;
    platform::Dialogs& dialogs_;
    paramset::ReportLines lines_;
    std::string currentPrinter_;
};

} // namespace paramwin
