#pragma once
// Preview and printing of the chosen test files: PreviewFiles draws them into
// the preview window, PrintFiles onto one page of the system's default
// printer. The pens of both go on counting for as long as the program runs.
#include "acquisition/saved_tests.h"
#include "testfiles/saved_chart.h"

#include <memory>

namespace acquisition {
class Session;
}

namespace testfiles {

class Print_Draw_Form;

class PreviewPrint : public acquisition::SavedTestCommands {
public:
    explicit PreviewPrint(acquisition::Session& session);
    ~PreviewPrint() override;

    void PreviewFiles();
    void PrintFiles() override;
    void ShowPrintPreview() override;

    // The preview window, created on first use and only hidden afterwards.
    Print_Draw_Form& printDrawForm();

    int PreviewPen = 0;
    int PrintPen = 0;
    PrintChartValues printValues;

private:
    acquisition::Session& s_;
    std::unique_ptr<Print_Draw_Form> form_;
};

} // namespace testfiles
