#include "testfiles/preview_print.h"

#include "acquisition/session.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/failure.h"
#include "testfiles/print_draw_form.h"

namespace testfiles {

PreviewPrint::PreviewPrint(acquisition::Session& session) : s_(session) {}
PreviewPrint::~PreviewPrint() = default;

Print_Draw_Form& PreviewPrint::printDrawForm() {
    if (!form_) form_ = std::make_unique<Print_Draw_Form>(s_, *this);
    return *form_;
}

void PreviewPrint::ShowPrintPreview() {
    printDrawForm().Show();
    PreviewFiles();
}

void PreviewPrint::PreviewFiles() {
    Print_Draw_Form& form = printDrawForm();
    acquisition::ChartState& c = s_.chart;
    // The preview scales with each file's chart values; the live chart's come
    // back when it ends, so live plotting keeps its own.
    struct PutBack {
        acquisition::ChartState& chart;
        const acquisition::ChartState live;
        ~PutBack() {
            chart.ChartWidth = live.ChartWidth;
            chart.ChartMax = live.ChartMax;
            chart.ChartMin = live.ChartMin;
            chart.ChartZero = live.ChartZero;
        }
    } putBack{c, c};
    SavedChart chart(s_, form.picEnroll, kPreviewStyle, {c.ChartWidth, c.ChartMax, c.ChartMin, c.ChartZero},
                     PreviewPen);
    try {
        chart.run();
    } catch (...) {
        form.addDrawnTexts(chart.texts());
        throw;
    }
    form.addDrawnTexts(chart.texts());
}

void PreviewPrint::PrintFiles() {
    auto message = [&](const std::string& t) {
        s_.dialogs.messageBox(t, platform::Buttons::OK, platform::Icon::Exclamation, "QM5275");
    };
    platform::PrinterPage page;
    // The job is named after the program, its first file and how many files
    // it holds, so that each print is a job of its own name in the queue (and
    // a file of its own). The count ends the title: a PDF queue that names its
    // file after the title drops a short extension there, which would take the
    // test's number with it.
    const auto files = SavedChart::chosenFiles(s_);
    if (!files.empty()) {
        const std::string& first = files.front().second;
        page.setTitle("QM5275 - " + first.substr(first.find_last_of("/\\") + 1) + ", " +
                      std::to_string(files.size()) + (files.size() == 1 ? " file" : " files"));
    }
    PrintChartValues& p = printValues;
    SavedChart chart(s_, page, kPrinterStyle, {p.PrintWidth, p.PrintMax, p.PrintMin, p.PrintZero}, PrintPen);
    auto printerReady = [&] {
        try {
            (void)page.DeviceName();
            return true;
        } catch (const platform::Failure&) {
            message("No printer is installed, so the chosen tests cannot be printed. Install a printer (or make "
                    "one the system's default) and print again; the chosen files are kept.");
            return false;
        }
    };
    try {
        if (!chart.run(printerReady)) return;
        page.EndDoc();
    } catch (const std::exception& e) {
        page.KillDoc();
        message(std::string("The chosen tests could not be printed: ") + e.what() +
                ". The chosen files are kept.");
        return;
    }
    s_.GraphFiles.fill(std::string());
}

} // namespace testfiles
