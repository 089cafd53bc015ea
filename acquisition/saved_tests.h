#pragma once
// What the main window's File menu needs of the preview and printing of saved
// tests (which live in testfiles/): "&Print File" and "P&rint Prieview".
namespace acquisition {

class SavedTestCommands {
public:
    virtual ~SavedTestCommands() = default;
    // Prints the chosen test files on the system's default printer.
    virtual void PrintFiles() = 0;
    // Shows the preview window without blocking the main window, then draws the preview.
    virtual void ShowPrintPreview() = 0;
};

} // namespace acquisition
