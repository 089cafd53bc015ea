// Speed of Plover's history path (windows offscreen): one record parsed,
// listed and stored, whole transfers of growing length (the cost per record
// stays flat when neither the list nor the store copies what it holds), and
// the workbook export of 32,700 and 100,000 records.
#include "qt_bench_main.h"
#include "history/form1.h"
#include "history/records.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string recordBody(long long k) {
    return "1" + std::to_string(k) + ",05,CUST" + std::to_string(k % 1000) + ",0.25,N," +
           std::to_string(100000000 + k * 37) + "," + std::to_string(k % 32);
}

struct Plover {
    QTemporaryDir tmp;
    platform::ScriptedDialogs dialogs;
    history::Form1 form{dialogs, tmp.path().toStdString()};
    Plover() { form.Show(); }
    // What REQUEST leaves before the first frame.
    void start() {
        form.List1.Clear();
        form.HistRecords.assign(101, std::string());
        form.HistRecordsMax = 100;
        form.RecCount = -1;
        form.ProcessHistoryData("1Q12345");
    }
    void fill(long long records) {
        start();
        for (long long k = 1; k <= records; ++k)
            form.ProcessHistoryData(recordBody(k));
    }
};

void BM_ParseRecord(benchmark::State& state) {
    const std::string fields = recordBody(4711).substr(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(history::ParseHistoryRecord(fields));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseRecord)->Unit(benchmark::kMicrosecond);

// One "1" frame through ProcessHistoryData: parsed, listed in the shown list
// and stored, on a list that keeps growing as in a real transfer.
void BM_ParseAndListOneRecord(benchmark::State& state) {
    Plover p;
    p.start();
    long long k = 0;
    for (auto _ : state) {
        p.form.ProcessHistoryData(recordBody(++k));
        if (k == 100000) {
            state.PauseTiming();
            p.start();
            k = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseAndListOneRecord)->Unit(benchmark::kMicrosecond);

// A whole transfer of n records: the time per record stays the same as n grows.
void BM_TransferOfRecords(benchmark::State& state) {
    Plover p;
    for (auto _ : state)
        p.fill(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransferOfRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// SAVE of an uploaded history into an .xlsx file: the export goal is under
// 1 s for 32,700 records, and the time grows with the records alone.
void BM_ExportRecords(benchmark::State& state) {
    Plover p;
    p.fill(state.range(0));
    const std::string path = p.tmp.filePath("history.xlsx").toStdString();
    for (auto _ : state) {
        p.dialogs.choose(path);
        p.form.SaveHistoryData();
        if (p.form.StatusBar1.PanelText(1) != "History data was successfully saved")
            state.SkipWithError("the history was not saved");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportRecords)->Arg(32700)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, "Plover");
}
