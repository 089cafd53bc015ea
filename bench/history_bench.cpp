// Speed of Plover's history path with the window shown (offscreen unless
// QT_QPA_PLATFORM says otherwise):
// - a whole transfer through the serial line: the benchmark plays the
//   instrument on a pseudo-terminal, sends one record frame, lets the event
//   loop run until the window's answer arrives, and sends the next; it
//   reports the time per record (parsed, listed, painted, answered) over the
//   first and the last thousand records of the history;
// - SAVE of a long history: the time and the peak resident memory of a
//   process that holds the listed history and exports it.
#include "qt_bench_main.h"
#include "history/form1.h"
#include "history/records.h"
#include "platform/dialogs.h"
#include "tests/common/pty_pair.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string recordBody(long long k) {
    return "1" + std::to_string(k) + ",05,CUST" + std::to_string(k % 1000) + ",0.25,N," +
           std::to_string(100000000 + k * 37) + "," + std::to_string(k % 32);
}
std::string frame(const std::string& body) {
    return std::string(1, history::STX) + body + std::string(1, history::ETX);
}

struct Plover {
    QTemporaryDir tmp;
    platform::ScriptedDialogs dialogs;
    history::Form1 form{dialogs, tmp.path().toStdString()};
    Plover() {
        form.Show();
        QApplication::processEvents();
    }
    // What a transfer leaves in the window, without the line.
    void fill(long long records) {
        form.List1.Clear();
        form.HistRecords.assign(101, {});
        form.HistRecordsMax = 100;
        form.RecCount = -1;
        form.ProcessHistoryData("1Q12345");
        for (long long k = 1; k <= records; ++k)
            form.ProcessHistoryData(recordBody(k));
        QApplication::processEvents();
    }
};

// The instrument's side of the line: sends a frame and runs the event loop
// until the window has answered it with one character.
class Instrument {
public:
    explicit Instrument(testsupport::PtyPair& pty) : pty_(pty), notifier_(pty.masterFd(), QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, &loop_, [this] { drain(); });
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, &loop_, [this] { loop_.quit(); });
    }
    // What the window sent, waiting up to `ms` for `count` characters.
    std::string expect(std::size_t count, int ms = 5000) {
        wanted_ = count;
        drain();
        if (got_.size() < wanted_) {
            deadline_.start(ms);
            loop_.exec();
            deadline_.stop();
        }
        std::string out = got_.substr(0, std::min(count, got_.size()));
        got_.erase(0, out.size());
        return out;
    }
    std::string answer(const std::string& body) {
        pty_.send(frame(body));
        return expect(1);
    }

private:
    void drain() {
        char buf[256];
        ssize_t n;
        while ((n = ::read(pty_.masterFd(), buf, sizeof buf)) > 0)
            got_.append(buf, static_cast<std::size_t>(n));
        if (got_.size() >= wanted_ && loop_.isRunning()) loop_.quit();
    }
    testsupport::PtyPair& pty_;
    QSocketNotifier notifier_;
    QEventLoop loop_;
    QTimer deadline_;
    std::string got_;
    std::size_t wanted_ = 0;
};

// The shown window on COM1, a pseudo-terminal whose far end the benchmark plays.
struct Line {
    testsupport::PtyPair pty;
    bool mapped = (testsupport::mapComPort(1, pty.devicePath()), true);
    Plover plover;
    Instrument instrument{pty};
    // REQUEST pressed and the header answered; false (the benchmark skipped) otherwise.
    bool request(benchmark::State& state) {
        plover.form.cmdRequest.press();
        if (instrument.expect(3) != frame("1")) {
            state.SkipWithError("no request");
            return false;
        }
        if (instrument.answer("1Q12345") != std::string(1, history::ACK)) {
            state.SkipWithError("the header was not answered");
            return false;
        }
        return true;
    }
};

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void BM_ParseRecord(benchmark::State& state) {
    const std::string fields = recordBody(4711).substr(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(history::ParseHistoryRecord(fields));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseRecord)->Unit(benchmark::kMicrosecond);

// A whole history of n records through REQUEST and the line, the window shown
// and its events running between records. Counters: milliseconds per record
// over the first and the last thousand records.
void BM_TransferShownWindow(benchmark::State& state) {
    const long long n = state.range(0);
    for (auto _ : state) {
        Line line;
        if (!line.request(state)) return;
        Plover& p = line.plover;
        Instrument& instrument = line.instrument;
        const long long span = std::min(1000LL, n);
        double first = 0;
        Clock::time_point lastStart;
        const Clock::time_point start = Clock::now();
        for (long long k = 1; k <= n; ++k) {
            if (k == n - span + 1) lastStart = Clock::now();
            if (instrument.answer(recordBody(k)) != std::string(1, history::ACK)) {
                state.SkipWithError(("record " + std::to_string(k) + " was not answered").c_str());
                return;
            }
            if (k == span) first = msSince(start);
        }
        const double last = msSince(lastStart);
        state.counters["first1000_ms_per_record"] = first / static_cast<double>(span);
        state.counters["last1000_ms_per_record"] = last / static_cast<double>(span);
        state.counters["lines_listed"] = p.form.List1.ListCount();
        p.form.MSComm1.setPortOpen(false);
    }
}
BENCHMARK(BM_TransferShownWindow)
    ->Arg(5000)
    ->Arg(100000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// The same transfer at the line's own pace once the list is long: n records
// as fast as the window answers them, then kPaced more, one every 45 ms (a
// record's time on a 9600-baud line), the event loop running between them.
// Counter: the process's CPU time over the paced records, waits included (an
// idle window costs next to nothing), per record: parsed, listed, painted,
// answered, with n lines listed before them. Only at this pace does each
// record come on its own, so that what the list does per record shows.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_TransferAtLinePace(benchmark::State& state) {
    constexpr long long kPaced = 200;
    constexpr int kRecordMs = 45;
    const long long n = state.range(0);
    for (auto _ : state) {
        Line line;
        if (!line.request(state)) return;
        Plover& p = line.plover;
        Instrument& instrument = line.instrument;
        double start = 0;
        for (long long k = 1; k <= n + kPaced; ++k) {
            if (k == n + 1) start = cpuMs();
            if (k > n) runEventsFor(kRecordMs);
            if (instrument.answer(recordBody(k)) != std::string(1, history::ACK)) {
                state.SkipWithError(("record " + std::to_string(k) + " was not answered").c_str());
                return;
            }
        }
        // The frame after the last answer belongs to the records too.
        runEventsFor(kRecordMs);
        state.counters["cpu_ms_per_paced_record"] = (cpuMs() - start) / static_cast<double>(kPaced);
        state.counters["lines_listed"] = p.form.List1.ListCount();
        p.form.MSComm1.setPortOpen(false);
    }
}
BENCHMARK(BM_TransferAtLinePace)->Arg(1000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// One export in a process of its own (see exportChild), so that its peak
// resident memory is the export's alone. Counters: the export's time, the
// process's peak resident memory, and that peak before SAVE (the window with
// the history listed).
void BM_ExportRecords(benchmark::State& state) {
    for (auto _ : state) {
        QProcess child;
        child.start(QString::fromLocal8Bit("/proc/self/exe"),
                    {QStringLiteral("--export-child"), QString::number(state.range(0))});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("the export process failed");
            return;
        }
        double seconds = 0, before = 0, peak = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf", &seconds, &before, &peak) != 3) {
            state.SkipWithError("the export process gave no figures");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["export_s"] = seconds;
        state.counters["peak_MB"] = peak;
        state.counters["peak_before_save_MB"] = before;
    }
}
BENCHMARK(BM_ExportRecords)->Arg(32700)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The peak resident memory of this process's own address space (VmHWM; the
// getrusage figure would take in the parent's, whose copy it was before exec).
double peakMegabytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024.0;
}

// The export process: the window shown with n records listed and stored, then SAVE.
int exportChild(int argc, char** argv, long long records) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::Dialogs::setProgramTitle("Plover");
    Plover p;
    p.fill(records);
    const double before = peakMegabytes();
    p.dialogs.choose(p.tmp.filePath("history.xlsx").toStdString());
    const Clock::time_point start = Clock::now();
    p.form.SaveHistoryData();
    const double seconds = msSince(start) / 1000.0;
    if (p.form.StatusBar1.PanelText(1) != "History data was successfully saved") return 1;
    std::printf("%f %f %f\n", seconds, before, peakMegabytes());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--export-child") == 0) return exportChild(argc, argv, std::atoll(argv[2]));
    return runQtBenchmarks(argc, argv, "Plover");
}
