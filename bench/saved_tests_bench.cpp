// Speed of QM5275's saved tests: 513 chosen files of 771 samples each
// replayed onto the live chart, drawn in the preview window, and printed
// onto one page (a PDF file stands in for the printer). Windows offscreen.
#include "qt_bench_main.h"
#include "acquisition/leak_main_form.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "acquisition/test_data_file.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/files.h"
#include "testfiles/load_form.h"
#include "testfiles/preview_print.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFiles = 513;

// One test of a ring that has wrapped: positions 0 to 769, a zero, fill,
// stabilisation and read phase, and the blank slot after the newest sample.
std::string testFile() {
    acquisition::HistoryRing ring;
    ring.create(770);
    for (int i = 0; i < 770; ++i) {
        const char* status = i < 40 ? "Z" : i < 240 ? "F" : i < 390 ? "S" : "R";
        ring.record(static_cast<std::int16_t>(i), static_cast<std::int16_t>(600 + (i * 37) % 2400), status);
    }
    acquisition::TestDataHeader h;
    h.footer = "Part #1  ,Set Pressure: 100 PSI,  Cal Leak: 10 SCCM,  Thursday, June 4, 2026,  10:30:00 AM";
    h.histMaxValue = "4095", h.histMinValue = "0", h.flowZeroYaxisValue = "819", h.secPerDiv = "1.6";
    h.maximumFlow = "10", h.partNumber = "1", h.fillTime = "20", h.stabTime = "15", h.readTime = "25";
    h.version = "4.1", h.flowSlopeLim = "10", h.pressReference = "100", h.leakLimit = "5", h.calLeak = "10";
    h.flowZero = "490", h.flowNegLimit = "10", h.pressureTol = "20", h.timeBase = "0.1", h.maxSlope = "10";
    h.tcFactor = "0.5", h.minFlow = "5", h.zeroTime = "2", h.testSeries = "A1";
    return acquisition::formatTestDataFile(h, ring, 12);
}

struct Program {
    QTemporaryDir tmp;
    platform::ScriptedDialogs dialogs;
    acquisition::Session session{dialogs};
    acquisition::LeakMainForm main{session};
    testfiles::LoadForm chooser{session};
    testfiles::PreviewPrint output{session};
    Program() {
        const std::string leak = tmp.filePath("Leak").toStdString();
        QDir().mkpath(QString::fromStdString(leak));
        setenv("HOME", tmp.path().toLocal8Bit().constData(), 1);
        const std::string text = testFile();
        for (int i = 1; i <= kFiles; ++i)
            platform::replaceFile(platform::joinPath(leak, "0604A1." + std::to_string(i)), text);
        chooser.SelectedPath.setText(leak);
        QDir::setCurrent(tmp.path());
        session.chooser = &chooser;
        main.savedTests = &output;
        main.Form_Load();
        main.Show();
        session.graphSetup().LeakLimitCheckBox.setValue(1);
        chooser.Dir1.setPath(leak);
        for (int i = 0; i < chooser.File1.ListCount() && chooser.List1.ListCount() < kFiles; ++i)
            chooser.File1.setListIndex(i);
        chooser.OKButton_Click();
    }
};

void samplesPerSecond(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kFiles * 771);
}

void BM_ReplayOntoChart(benchmark::State& state) {
    Program p;
    for (auto _ : state)
        p.main.Graph_Click();
    samplesPerSecond(state);
}
BENCHMARK(BM_ReplayOntoChart)->Unit(benchmark::kMillisecond);

void BM_PreviewFiles(benchmark::State& state) {
    Program p;
    for (auto _ : state)
        p.output.PreviewFiles();
    samplesPerSecond(state);
}
BENCHMARK(BM_PreviewFiles)->Unit(benchmark::kMillisecond);

// The page of 513 files, sent to a PDF file; the chosen files go back after each print.
void BM_PrintFilesPage(benchmark::State& state) {
    Program p;
    platform::PrinterPage::setDefaultPdfOutput(p.tmp.filePath("page.pdf").toStdString());
    const auto chosen = p.session.GraphFiles;
    for (auto _ : state) {
        p.output.PrintFiles();
        state.PauseTiming();
        p.session.GraphFiles = chosen;
        state.ResumeTiming();
    }
    platform::PrinterPage::setDefaultPdfOutput("");
    samplesPerSecond(state);
}
BENCHMARK(BM_PrintFilesPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, "QM5275");
}
