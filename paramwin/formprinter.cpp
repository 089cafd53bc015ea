/*
 * Builds a parameter report from the editor's controls and sends it to the printer picked in the
 * list. Construction lays out the window and loads the printer names. A click on PRINT fills
 * lines_ with the system values, part titles and part values, and PrintParams then writes them
 * out. An exception on the way ends in a message box, with the window still open for another try.
 */
#include "paramwin/formprinter.h"

#include "platform/drawing.h"
#include "platform/failure.h"

#include <memory>

namespace paramwin {
namespace {

// Prints a text line by line: each CR LF in it breaks the line once more.
void printText(platform::PrinterPage& printer, const std::string& text) {
    for (const std::string& line : paramset::PrintedLines(text))
        printer.Print(line);
}

} // namespace

FormPrinter::FormPrinter(const paramset::Module1& module1, const paramset::EditorControls& editor,
                         platform::Dialogs& dialogs)
    : m_(module1), ed_(editor), dialogs_(dialogs) {
    setCaption("Print QM5275 Parameters");
    setFixedSizeTwips(4800, 3000);
    Label1.move(240, 180, 2400, 255);
    Combo1.move(240, 480, 4200, 315);
    Combo1.setAccessibleName("Select Printer");
    optAllParts.move(240, 1020, 2400, 300);
    optCurrentPart1.move(240, 1380, 2400, 300);
    optCurrentPart1.setValue(true);
    cmdPrint.move(240, 1980, 1800, 495);
    cmdCancel.move(2640, 1980, 1800, 495);
    cmdPrint.Click = [this] { cmdPrint_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    Form_Load();
}

FormPrinter::~FormPrinter() = default;

void FormPrinter::Form_Load() {
    try {
        for (const platform::PrinterInfo& p : platform::PrinterPage::Printers())
            Combo1.AddItem(p.deviceName);
        // This unnamed page serves only to ask for the current printer's name and is gone after
        // the statement.
        currentPrinter_ = platform::PrinterPage().DeviceName();
        Combo1.setText(currentPrinter_);
    } catch (const std::exception&) {
        dialogs_.messageBox("No printers are available!");
    }
}

void FormPrinter::cmdPrint_Click() {
    // Declared outside the try block so that the handler can still reach a document already begun.
    std::unique_ptr<platform::PrinterPage> printer;
    try {
        // The report goes to the printer chosen in the list, which becomes the current one.
        if (Combo1.ListIndex() < 0)
            throw platform::Failure(platform::FailureKind::NotFound, "No printer chosen");
        // Created only after the check of the list, so with no printer chosen the pointer stays
        // null and the handler has nothing to cancel.
        printer = std::make_unique<platform::PrinterPage>();
        printer->setPrinter(Combo1.Text());
        currentPrinter_ = Combo1.Text();
        // These steps run on each click, before PrintParams, which reads nothing but lines_.
        SetUpSysParams();
        SetUpPartTitles();
        SetUpPartValues();
        PrintParams(*printer);
        Hide();
    } catch (const std::exception&) {
        if (printer) platform::passOver([&] { printer->KillDoc(); });
        dialogs_.messageBox("Please select a printer!");
    }
}

void FormPrinter::cmdCancel_Click() {
    Hide();
}

void FormPrinter::SetUpSysParams() {
    // The paramset:: qualifier is needed: the bare name would find this member function instead.
    paramset::SetUpSysParams(lines_, ed_, m_);
}

void FormPrinter::SetUpPartTitles() {
    paramset::SetUpPartTitles(lines_, m_);
}

void FormPrinter::SetUpPartValues() {
    paramset::SetUpPartValues(lines_, ed_, m_);
}

// Font settings stay in force until changed, so each bold heading is followed by a switch back
// before its rows. The title is in 12 points, the rest in 10.
void FormPrinter::PrintParams(platform::PrinterPage& printer) {
    printer.setFontName("Courier New");
    printer.setFontSize(12);
    printer.setCopies(1);
    printer.setFontBold(true);
    printText(printer, lines_.title);

    printer.setFontSize(10);
    printText(printer, lines_.optionsTitle);
    printer.setFontBold(false);
    for (const std::string& row : lines_.options)
        printText(printer, row);

    printer.setFontBold(true);
    printText(printer, lines_.systemTitle);
    printer.setFontBold(false);
    for (const std::string& row : lines_.system)
        printText(printer, row);

    printer.setFontSize(10);
    printer.setFontBold(true);
    printText(printer, lines_.partTitle);
    printText(printer, lines_.partHeader);
    printer.setFontBold(false);
    // An empty line after every fifth row.
    for (std::size_t i = 0; i < lines_.part.size(); ++i)
        printText(printer, (i + 1) % 5 == 0 ? lines_.part[i] + "\r\n" : lines_.part[i]);

    // Completes the document; an exception before this point leaves it to cmdPrint_Click to
    // cancel.
    printer.EndDoc();
}

} // namespace paramwin
