// The built qm5275-sim against the serial control of the platform layer: the
// device it prints, the packets read back, the port closed and reopened, the
// end after --tests, signals, a given device, the echo.
#include "platform/comm.h"
#include "tests/common/pty_pair.h"
#include "tests/common/wait.h"
#include "tests/sim/sim_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::CommControl;
using Clock = std::chrono::steady_clock;
using testsupport::SimProcess;

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    return testsupport::waitFor(done, ms);
}

// The serial control as QM5275 sets it up, collecting what each receive event reads.
class Receiver {
public:
    explicit Receiver(const std::string& device) {
        testsupport::mapComPort(3, device);
        comm.setCommPort(3);
        comm.setSettings("9600,N,8,1");
        comm.setRThreshold(69);
        comm.setInBufferSize(32766);
        comm.setInputLen(0);
        comm.OnComm = [this] {
            if (comm.CommEvent() == CommControl::comEvReceive) {
                ++events;
                data += comm.Input();
            } else {
                other.push_back(comm.CommEvent());
            }
        };
    }
    ~Receiver() { comm.setPortOpen(false); }

    // The whole packets received so far (STX and 66 characters), in order.
    std::vector<std::string> packets() const {
        std::vector<std::string> out;
        for (std::size_t at = data.find('\x02'); at != std::string::npos; at = data.find('\x02', at + 1))
            if (at + 69 <= data.size() && data.compare(at + 67, 2, "\r\n") == 0 &&
                data.find('\x02', at + 1) >= at + 67)
                out.push_back(data.substr(at, 67));
        return out;
    }
    // The test status letters of the whole packets, runs of one letter shown once.
    std::string statusRuns() const {
        std::string runs;
        for (const auto& p : packets())
            if (runs.empty() || runs.back() != p[7]) runs += p[7];
        return runs;
    }

    CommControl comm;
    std::string data;
    int events = 0;
    std::vector<int> other;
};

TEST(SimEndToEnd, StreamsWholePacketsThroughTheTestCycleToTheSerialControl) {
    SimProcess sim({"--rate", "200", "--ready", "5", "--version", "372", "--part", "09"});
    const std::string device = sim.firstLine();
    ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
    Receiver rx(device);
    rx.comm.setPortOpen(true);
    ASSERT_TRUE(waitFor([&] { return rx.statusRuns().find("YZFSRYZ") != std::string::npos; }))
        << rx.statusRuns();
    const auto packets = rx.packets();
    ASSERT_GE(packets.size(), 97u); // the first ready phase may have begun before the port opened
    for (const auto& p : packets) {
        EXPECT_EQ(p.substr(1, 5), "37209");
        EXPECT_EQ(p.substr(19, 8), "02570490");
        EXPECT_EQ(p.substr(27, 13), "2010030020030");
    }
    // Nothing on the line but packets: from the first STX on, every character belongs to one.
    const std::size_t first = rx.data.find('\x02');
    ASSERT_LT(first, 69u);
    EXPECT_EQ((rx.data.size() - first) / 69, packets.size());
    EXPECT_GE(rx.events, 2);
    EXPECT_TRUE(rx.other.empty());
    EXPECT_EQ(sim.standardOutput(), device + "\n"); // the device line and nothing else
}

TEST(SimEndToEnd, GoesOnWhenThePortIsClosedAndOpenedAgainWithoutSpinning) {
    SimProcess sim({"--rate", "200"});
    Receiver rx(sim.firstLine());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        rx.data.clear();
        rx.comm.setPortOpen(true);
        ASSERT_TRUE(waitFor([&] { return rx.packets().size() >= 5; }));
        rx.comm.setPortOpen(false);
        // While nobody has the port open the simulator keeps streaming, and waits rather than spins.
        const double cpuBefore = sim.cpuSeconds();
        const auto t0 = Clock::now();
        waitFor([&] { return Clock::now() - t0 > std::chrono::milliseconds(400); });
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        EXPECT_LT(sim.cpuSeconds() - cpuBefore, 0.5 * wall);
        EXPECT_FALSE(sim.exited());
    }
    rx.data.clear();
    rx.comm.setPortOpen(true);
    EXPECT_TRUE(waitFor([&] { return rx.packets().size() >= 5; }));
}

TEST(SimEndToEnd, EndsWithStatusZeroAfterTheGivenTestsAndTheirReadyPhase) {
    // A rate slow enough that the whole last test reaches the PC even when
    // its port opens late on a loaded machine (what waits before the opening is discarded).
    SimProcess sim({"--tests", "2", "--rate", "100", "--ready", "4", "--zero-time", "0", "--fill", "5",
                    "--stab", "5", "--read", "5", "--completion", "A"});
    Receiver rx(sim.firstLine());
    rx.comm.setPortOpen(true);
    // The stream may begin after the port opened, but it ends with the ready
    // phase after the last test, which reaches the PC before the simulator ends.
    auto lastFour = [&] {
        const auto packets = rx.packets();
        if (packets.size() < 4) return std::string();
        std::string tail;
        for (std::size_t i = packets.size() - 4; i < packets.size(); ++i)
            tail += packets[i].substr(7, 2);
        return tail;
    };
    ASSERT_TRUE(waitFor([&] { return sim.exited(); }));
    EXPECT_TRUE(WIFEXITED(sim.status()));
    EXPECT_EQ(WEXITSTATUS(sim.status()), 0);
    EXPECT_EQ(lastFour(), "YAYAYAYA");
    const std::string runs = rx.statusRuns();
    ASSERT_GE(runs.size(), 4u) << runs;
    EXPECT_EQ(runs.substr(runs.size() - 4), "FSRY") << runs;
    const auto packets = rx.packets();
    ASSERT_GE(packets.size(), 23u);
    std::string letters;
    for (std::size_t i = packets.size() - 23; i < packets.size(); ++i)
        letters += packets[i][7];
    EXPECT_EQ(letters, "YYYYFFFFFSSSSSRRRRRYYYY");
}

TEST(SimEndToEnd, SigtermAndSigintEndItWithStatusZero) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        SimProcess sim({});
        ASSERT_FALSE(sim.firstLine().empty());
        ::kill(sim.pid(), sig);
        ASSERT_TRUE(waitFor([&] { return sim.exited(); }));
        ASSERT_TRUE(WIFEXITED(sim.status()));
        EXPECT_EQ(WEXITSTATUS(sim.status()), 0);
    }
}

TEST(SimEndToEnd, UsesAGivenDeviceAndSurvivesItsFarEndGoing) {
    testsupport::PtyPair pty;
    SimProcess sim({"--device", pty.devicePath(), "--rate", "200"});
    EXPECT_EQ(sim.firstLine(), pty.devicePath());
    const std::string got = pty.receive(3 * 69, std::chrono::seconds(10));
    ASSERT_GE(got.size(), 3u * 69);
    EXPECT_EQ(got.substr(0, 4), "\x02"
                                "400");
    pty.hangUp();
    const double cpuBefore = sim.cpuSeconds();
    const auto t0 = Clock::now();
    waitFor([&] { return Clock::now() - t0 > std::chrono::milliseconds(600); });
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    EXPECT_LT(sim.cpuSeconds() - cpuBefore, 0.5 * wall);
    EXPECT_FALSE(sim.exited());
}

TEST(SimEndToEnd, EchoShowsEveryPacketSentAndWhatThePcSends) {
    SimProcess sim({"--echo", "--rate", "500", "--ready", "3", "--zero-time", "0", "--fill", "2", "--stab",
                    "2", "--read", "2"});
    Receiver rx(sim.firstLine());
    rx.comm.setPortOpen(true);
    ASSERT_TRUE(waitFor([&] { return rx.packets().size() >= 3; }));
    rx.comm.Output(std::string("\x06\x02"
                               "8\x03\x18",
                               5));
    ASSERT_TRUE(waitFor([&] {
        const std::string& e = sim.standardError();
        return e.find("< CAN") != std::string::npos;
    })) << sim.standardError();
    const std::string err = sim.standardError();
    EXPECT_NE(err.find("< ACK\n< frame 8\n< CAN\n"), std::string::npos);
    // One line per packet: its number, its status and its characters.
    EXPECT_NE(err.find(">      1 Y <STX>40001RYN"), std::string::npos);
    EXPECT_NE(err.find(" F <STX>40001RFN"), std::string::npos);
    EXPECT_NE(err.find("<CR><LF>\n"), std::string::npos);
    EXPECT_EQ(sim.standardOutput().find('<'), std::string::npos); // the echo never goes to standard output
}

TEST(SimEndToEnd, FloodSendsFarMoreThanTheLineCarries) {
    SimProcess sim({"--flood"});
    Receiver rx(sim.firstLine());
    rx.comm.setPortOpen(true);
    // 100000 characters take 104 s at 9600 baud; the flood brings them well within that.
    ASSERT_TRUE(waitFor([&] { return rx.data.size() >= 100000; }, 60000)) << rx.data.size() << " characters";
    EXPECT_GT(rx.packets().size(), 1000u);
    // While the program is busy (a handler holding the line), input piles up
    // unread: more than QM5275's backlog check allows (5 receive thresholds).
    int waiting = 0;
    QDeadlineTimer deadline(30000);
    while ((waiting = rx.comm.InBufferCount()) <= 5 * 69 && !deadline.hasExpired())
        usleep(1000);
    EXPECT_GT(waiting, 5 * 69);
}

TEST(SimEndToEnd, CommandLineErrorsAndHelp) {
    {
        SimProcess sim({"--rate", "fast"});
        ASSERT_TRUE(waitFor([&] { return sim.exited(); }));
        EXPECT_EQ(WEXITSTATUS(sim.status()), 2);
        EXPECT_NE(sim.standardError().find("qm5275-sim: --rate needs"), std::string::npos);
        EXPECT_EQ(sim.standardOutput(), "");
    }
    {
        SimProcess sim({"--help"});
        ASSERT_TRUE(waitFor([&] { return sim.exited(); }));
        EXPECT_EQ(WEXITSTATUS(sim.status()), 0);
        EXPECT_EQ(sim.standardOutput().rfind("Usage: qm5275-sim", 0), 0u);
    }
    {
        SimProcess sim({"--device", "/nonexistent/tty"});
        ASSERT_TRUE(waitFor([&] { return sim.exited(); }));
        EXPECT_EQ(WEXITSTATUS(sim.status()), 1);
        EXPECT_NE(sim.standardError().find("cannot open /nonexistent/tty"), std::string::npos);
    }
}

} // namespace
