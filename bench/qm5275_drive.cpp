// Drives QM5275 as a user would for the long-run measurements: builds the
// program exactly as apps/qm5275/main.cpp does (its windows, the chooser, the
// real event loop; its application also tells when a repaint is over), on
// the port that QM5275_COM1 names, presses "Start Plotting" and reports what
// the process used, read from /proc/self.
//   qm5275-drive cpu SECONDS [idle]
//       After a warm-up of 2 s, SECONDS of plotting (or, with idle, of the
//       window standing without plotting): prints the CPU time (utime + stime,
//       the scheduler's exact run time, and how much of it was in the program
//       and how much in the system for it)
//       and the receive events of that span, then the display latency of
//       the span: from a packet's arrival to the frame that shows it, median
//       and maximum, and the visible changes per second (display_latency.h).
//   qm5275-drive memory TESTS [WARMUP]
//       Plots in the automatic mode until WARMUP tests (default 100) and then
//       TESTS more are saved: prints the resident set size at both points.
//       Plotting that ended by itself (the backlog rule) is started again.
// Message boxes are answered at once and printed on standard error, so
// nothing waits for a user. The program adds no timer of its own while it
// measures CPU, only two single shots that start and end the span.
#include "acquisition/leak_main_form.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "bench/display_latency.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "testfiles/load_form.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// utime + stime of this process in milliseconds.
double cpuMs() {
    std::ifstream f("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The fields after the command name, which stands in parentheses.
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The same, exact: the scheduler's run time of all threads of this process.
double exactCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The same, split into time in the program and time in the system for it.
void userSystemMs(double& user, double& system) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    user = static_cast<double>(u.ru_utime.tv_sec) * 1000.0 + static_cast<double>(u.ru_utime.tv_usec) / 1000.0;
    system =
        static_cast<double>(u.ru_stime.tv_sec) * 1000.0 + static_cast<double>(u.ru_stime.tv_usec) / 1000.0;
}

long rssKb() {
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int usage() {
    std::fprintf(stderr, "usage: qm5275-drive cpu SECONDS [idle] | qm5275-drive memory TESTS [WARMUP]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    if (mode != "cpu" && mode != "memory") return usage();
    const double amount = std::atof(argv[2]);
    const bool idle = mode == "cpu" && argc > 3 && std::string(argv[3]) == "idle";
    const int warmup = mode == "memory" && argc > 3 ? std::atoi(argv[3]) : 100;

    bench::Application app(argc, argv);
    QApplication::setApplicationName("QM5275");
    platform::Dialogs::setProgramTitle("QM5275");
    platform::ScriptedDialogs dialogs;
    acquisition::Session session(dialogs);
    acquisition::LeakMainForm main(session);
    testfiles::LoadForm chooser(session);
    session.chooser = &chooser;
    main.Form_Load();
    if (!getenv("NOSHOW")) main.Show();
    bench::DisplayLatency latency(main);
    app.frameEnded = [&] { latency.frameEnded(); };

    std::size_t reported = 0;
    auto printMessages = [&] {
        for (; reported < dialogs.asked().size(); ++reported)
            std::fprintf(stderr, "message: %s\n", dialogs.asked()[reported].text.c_str());
    };
    auto receiveEvents = [&] { return platform::leniently(session.serialForm().Text2.Text()); };
    auto testsSaved = [&] { return static_cast<long>(platform::leniently(session.SaveExtNumber)); };
    int status = 0;

    QTimer::singleShot(1000, [&] {
        if (!idle) main.Stop_Command.press();
    });
    if (mode == "cpu") {
        double cpu0 = 0, exact0 = 0, events0 = 0, user0 = 0, system0 = 0;
        QTimer::singleShot(3000, [&] {
            cpu0 = cpuMs();
            exact0 = exactCpuMs();
            userSystemMs(user0, system0);
            events0 = receiveEvents();
            latency.startCounting();
        });
        QTimer::singleShot(3000 + static_cast<int>(amount * 1000), [&] {
            const double cpu = cpuMs() - cpu0;
            const double exact = exactCpuMs() - exact0;
            double user = 0, system = 0;
            userSystemMs(user, system);
            const double events = receiveEvents() - events0;
            std::printf(
                "seconds %.1f cpu_ms %.1f exact_cpu_ms %.1f user_ms %.1f system_ms %.1f receive_events %.0f "
                "acquiring %d rss_kb %ld\n",
                amount, cpu, exact, user - user0, system - system0, events, main.acquiring() ? 1 : 0,
                rssKb());
            std::printf("%s\n", latency.report().c_str());
            printMessages();
            if (!idle && !main.acquiring()) status = 1;
            QApplication::quit();
        });
    } else {
        const long tests = static_cast<long>(amount);
        long rssBefore = -1;
        int restarts = 0;
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, [&] {
            printMessages();
            const long n = testsSaved();
            if (rssBefore < 0 && n >= warmup) {
                rssBefore = rssKb();
                std::printf("tests %ld rss_kb %ld\n", n, rssBefore);
                std::fflush(stdout);
            }
            if (rssBefore >= 0 && n >= warmup + tests) {
                const long after = rssKb();
                std::printf("tests %ld rss_kb %ld\n", n, after);
                std::printf("growth_kb %ld over %ld tests (%.3f KB per test); plotting restarted %d times\n",
                            after - rssBefore, n - warmup,
                            static_cast<double>(after - rssBefore) / (n - warmup), restarts);
                QApplication::quit();
                return;
            }
            if (!main.acquiring() && main.Stop_Command.Caption() != "Stop Plotting") {
                ++restarts;
                main.Stop_Command.press();
            } else if (!main.acquiring()) {
                main.Stop_Command.press(); // the backlog left the button at "Stop Plotting"
            }
        });
        poll->start(1000);
    }
    QApplication::exec();
    return status;
}
