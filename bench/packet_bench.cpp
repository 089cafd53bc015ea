// Speed of QM5275's packet path: Parse through the drawn point on the live
// chart (windows offscreen), in packets per second, and the share of one CPU
// that plotting takes at the line rate (9600 baud, 69 characters an event).
#include "qt_bench_main.h"
#include "acquisition/leak_main_form.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "platform/dialogs.h"
#include "testfiles/load_form.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string packet(char status, int flow) {
    char f[8];
    std::snprintf(f, sizeof f, "%04d", flow % 10000);
    return std::string("\x02") + "400" + "01" + "R" + status + "N" + "   " + "100" + f + "0257" + "0490" +
           "2" + "010" + "200" + "150" + "250" + "10" + "005" + "0.50" + "0005" + "0010" + "1" + " " + "010" +
           "010" + "20";
}

struct Program {
    QTemporaryDir tmp;
    platform::ScriptedDialogs dialogs;
    acquisition::Session session{dialogs};
    acquisition::LeakMainForm main{session};
    testfiles::LoadForm chooser{session};
    Program() {
        QDir().mkpath(tmp.filePath("Leak"));
        setenv("HOME", tmp.path().toLocal8Bit().constData(), 1);
        chooser.SelectedPath.setText(tmp.filePath("Leak").toStdString());
        QDir::setCurrent(tmp.path());
        session.chooser = &chooser;
        main.Form_Load();
        main.Show();
    }
};

// Every packet drawn: the continuous mode, a read phase with a moving flow.
void BM_PacketToDrawnPoint(benchmark::State& state) {
    Program p;
    p.main.Trend_Screen_Item_Click(0);
    p.session.graphSetup().LeakLimitCheckBox.setValue(static_cast<int>(state.range(0)));
    std::vector<std::string> packets;
    for (int i = 0; i < 64; ++i)
        packets.push_back(packet('R', 600 + (i * 37) % 900));
    std::size_t i = 0;
    for (auto _ : state) {
        p.main.ChunkCount = 2;
        p.main.Parse(packets[i++ % packets.size()]);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["packets_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // 9600 baud at 10 bits a character is 960 characters a second: 13.9 events of 69 characters.
    state.counters["cpu_share_at_line_rate"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / (960.0 / 69.0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PacketToDrawnPoint)->Arg(0)->Arg(1)->ArgName("leak_limit_line")->Unit(benchmark::kMicrosecond);

// A whole test cycle in the automatic mode: zero, fill, stabilisation, read,
// ready; each test saved and the chart re-armed (the port stays closed).
void BM_AutomaticTestCycle(benchmark::State& state) {
    Program p;
    p.main.Trend_Screen_Item_Click(2);
    std::vector<std::string> cycle;
    for (char s : std::string("YYYYY"))
        cycle.push_back(packet(s, 490));
    for (int k = 0; k < 10; ++k)
        cycle.push_back(packet('Z', 600 - k));
    for (int k = 0; k < 200; ++k)
        cycle.push_back(packet('F', 490 + k * 2));
    for (int k = 0; k < 150; ++k)
        cycle.push_back(packet('S', 890 - k));
    for (int k = 0; k < 250; ++k)
        cycle.push_back(packet('R', 740 - k / 10));
    for (auto _ : state) {
        for (const std::string& pkt : cycle) {
            p.main.ChunkCount = 2;
            p.main.Parse(pkt);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cycle.size()));
}
BENCHMARK(BM_AutomaticTestCycle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, "QM5275");
}
