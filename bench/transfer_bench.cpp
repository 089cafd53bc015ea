// Kestrel's processing per record of the parameter protocol: encoding and
// framing every download record from the editor, and parsing both upload
// replies into the editor (with the editor's own handlers running). The line
// carries about 60 records a second; the goal is under 1 ms of processing per
// record on top of that.
#include "qt_bench_main.h"
#include "paramset/module1.h"
#include "paramset/text.h"
#include "paramset/wire.h"
#include "paramwin/form1.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string withChecksum(const std::string& fieldsAndComma) {
    return fieldsAndComma + std::to_string(paramset::CalcChecksum(fieldsAndComma));
}

const std::string kSystemReply = withChecksum("2X01010101010101,25,0,10,3,2048,Q12341A,1234,10,100000000,");
const std::string kPartReply =
    withChecksum("305,110,10,15,50,50,8,20,1500,1.5,2.5,3.5,4.5,5.5,0.5,2.5,10,20,30,40,5,1.5,50,9.5,7,"
                 "123456,-25,2.5,30,");

// A Kestrel window with V7.3 system and part 05 data, as after two uploads.
struct Kestrel {
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    paramset::Module1 m;
    std::unique_ptr<paramwin::Form1> form;
    Kestrel() {
        form = std::make_unique<paramwin::Form1>(m, dialogs, dir.path().toStdString());
        form->cmbParts.AddItem("05");
        form->cmbParts.setText("05");
        form->RxBuffer = kSystemReply;
        form->ProcessSysData();
        form->RxBuffer = kPartReply;
        form->ProcessPartData();
    }
};

void BM_EncodeAndFrameAll56Records(benchmark::State& state) {
    Kestrel k;
    const paramset::EditorControls& ed = k.form->editor();
    for (auto _ : state) {
        for (int n = 0; n <= 25; ++n)
            benchmark::DoNotOptimize(
                paramset::DownloadRecord('4', paramset::EncodeSysParam(n, ed), std::nullopt, n));
        const std::string part = k.form->cmbParts.Text();
        for (int n = 0; n <= 29; ++n)
            benchmark::DoNotOptimize(
                paramset::DownloadRecord('5', paramset::EncodePartParam(n, ed), std::string_view(part), n));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 56);
}
BENCHMARK(BM_EncodeAndFrameAll56Records);

void BM_CheckBeforeDownload(benchmark::State& state) {
    Kestrel k;
    for (auto _ : state) {
        benchmark::DoNotOptimize(paramset::UnsendableParams(paramset::Set::System, 25, k.form->editor()));
        benchmark::DoNotOptimize(paramset::UnsendableParams(paramset::Set::Part, 29, k.form->editor()));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 56);
}
BENCHMARK(BM_CheckBeforeDownload);

// Each reply alternates with a slightly different one, so every write changes its control.
void parseAlternating(benchmark::State& state, void (paramwin::Form1::*parse)(), const std::string& a,
                      const std::string& b) {
    Kestrel k;
    bool flip = false;
    for (auto _ : state) {
        k.form->RxBuffer = flip ? a : b;
        (k.form.get()->*parse)();
        flip = !flip;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_ParseSystemReply(benchmark::State& state) {
    parseAlternating(state, &paramwin::Form1::ProcessSysData, kSystemReply,
                     withChecksum("2X10101010101010,5,1,0,2,2047,S0607,1233,12,200000000,"));
}
BENCHMARK(BM_ParseSystemReply)->Unit(benchmark::kMicrosecond);

void BM_ParsePartReply(benchmark::State& state) {
    parseAlternating(
        state, &paramwin::Form1::ProcessPartData, kPartReply,
        withChecksum("305,000,11,16,51,51,9,21,1501,1.6,2.6,3.6,4.6,5.6,0.6,2.6,11,21,31,41,6,1.6,51,9.6,8,"
                     "123457,-24,2.6,31,"));
}
BENCHMARK(BM_ParsePartReply)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, "Kestrel");
}
