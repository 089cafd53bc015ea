// The serial control against a real pseudo-terminal.
#include "platform/comm.h"
#include "platform/events.h"
#include "platform/failure.h"
#include "tests/common/pty_pair.h"
#include "tests/common/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using platform::CommControl;
using platform::Failure;
using platform::FailureKind;

namespace {

using testsupport::waitFor;

// Runs the event loop for a while (to see that nothing more happens).
void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class CommTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::mapComPort(7, pty.devicePath());
        comm.setCommPort(7);
        comm.OnComm = [this] { events.push_back(comm.CommEvent()); };
    }
    void TearDown() override { comm.setPortOpen(false); }

    testsupport::PtyPair pty;
    CommControl comm;
    std::vector<int> events;
};

// The event numbers are the ones the programs know from the old control.
TEST(CommEvents, NumbersAsTheOldControlHadThem) {
    const std::pair<int, int> numbers[] = {
        {CommControl::comEvReceive, 2},      {CommControl::comEventBreak, 1001},
        {CommControl::comEventFrame, 1004},  {CommControl::comEventOverrun, 1006},
        {CommControl::comEventRxOver, 1008}, {CommControl::comEventRxParity, 1009},
        {CommControl::comEventTxFull, 1010}, {CommControl::comEventDCB, 1011},
    };
    for (auto [constant, number] : numbers)
        EXPECT_EQ(constant, number);
}

TEST(CommPortMapping, EnvironmentNamesTheDeviceElseTtyS) {
    testsupport::mapComPort(12, "/dev/pts/somewhere");
    EXPECT_EQ(CommControl::deviceFor(12), "/dev/pts/somewhere");
    unsetenv("QM5275_COM13");
    EXPECT_EQ(CommControl::deviceFor(13), "/dev/ttyS12");
    unsetenv("QM5275_COM1");
    EXPECT_EQ(CommControl::deviceFor(1), "/dev/ttyS0");
}

TEST(CommPortMapping, PortNumberOutsideOneToNinetyNineIsRefused) {
    CommControl c;
    c.setCommPort(5);
    for (int bad : {0, -1, 100}) {
        try {
            c.setCommPort(bad);
            ADD_FAILURE() << bad;
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Range);
        }
        EXPECT_EQ(c.CommPort(), 5);
    }
}

TEST(CommSettings, BadTextsAreRefusedAndTheOldSettingsStay) {
    CommControl c;
    for (const char* good : {"9600,N,8,1", "19200,E,7,2", "4800,o,8,1.5", "115200,N,8,1"}) {
        EXPECT_NO_THROW(c.setSettings(good)) << good;
        EXPECT_EQ(c.Settings(), good);
    }
    c.setSettings("9600,N,8,1");
    for (const char* bad : {"", "9600", "9600,N,8", "9600,X,8,1", "96OO,N,8,1", "9600,N,9,1", "9600,N,8,3",
                            "9600,N,8,1,1", "-9600,N,8,1", "9600,NN,8,1"}) {
        try {
            c.setSettings(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Argument) << bad;
        }
        EXPECT_EQ(c.Settings(), "9600,N,8,1");
    }
}

TEST(CommSettings, TheTextNamesSpeedParityDataAndStopBits) {
    struct Case {
        const char* text;
        qint32 baud;
        QSerialPort::Parity parity;
        QSerialPort::DataBits data;
        QSerialPort::StopBits stop;
    };
    const Case cases[] = {
        {"9600,N,8,1", 9600, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
        {"19200,E,7,2", 19200, QSerialPort::EvenParity, QSerialPort::Data7, QSerialPort::TwoStop},
        {"2400,o,8,1.5", 2400, QSerialPort::OddParity, QSerialPort::Data8, QSerialPort::OneAndHalfStop},
        {"1200,M,6,1", 1200, QSerialPort::MarkParity, QSerialPort::Data6, QSerialPort::OneStop},
        {" 4800 , s , 5 , 2 ", 4800, QSerialPort::SpaceParity, QSerialPort::Data5, QSerialPort::TwoStop},
        {"115200,n,8,1", 115200, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
    };
    for (const Case& c : cases) {
        const platform::LineSettings s = platform::parseCommSettings(c.text);
        EXPECT_EQ(s.baud, c.baud) << c.text;
        EXPECT_EQ(s.parity, c.parity) << c.text;
        EXPECT_EQ(s.data, c.data) << c.text;
        EXPECT_EQ(s.stop, c.stop) << c.text;
    }
}

TEST_F(CommTest, SettingsAreAppliedToTheLine) {
    struct Case {
        const char* text;
        speed_t speed;
        bool twoStop;
    };
    const Case cases[] = {
        {"9600,N,8,1", B9600, false},
        {"19200,E,7,2", B19200, true},
        {"2400,O,8,1", B2400, false},
    };
    for (const Case& c : cases) {
        comm.setSettings(c.text);
        comm.setPortOpen(true);
        termios tio{};
        ASSERT_EQ(tcgetattr(pty.masterFd(), &tio), 0);
        EXPECT_EQ(cfgetospeed(&tio), c.speed) << c.text;
        // A pseudo-terminal keeps 8 data bits and no parity whatever it is
        // told (it has no line), so only speed and stop bits show here; the
        // rest is read from the text below.
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStop) << c.text;
        comm.setPortOpen(false);
    }
    // Changed while open, the line follows at once.
    comm.setSettings("9600,N,8,1");
    comm.setPortOpen(true);
    comm.setSettings("4800,N,8,1");
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.masterFd(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B4800));
}

TEST_F(CommTest, OpeningAnOpenPortFailsAndTheOpenPortStays) {
    comm.setPortOpen(true);
    try {
        comm.setPortOpen(true);
        FAIL() << "opened twice";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::Port);
        // Refused by the control itself, not left to whether the system
        // lets a device be opened twice (it does for root).
        EXPECT_NE(std::string(f.what()).find("already open"), std::string::npos) << f.what();
    }
    EXPECT_TRUE(comm.PortOpen());
    comm.Output("x");
    EXPECT_EQ(pty.receive(1, std::chrono::seconds(5)), "x");
}

TEST(CommOpen, AMissingDeviceFailsNamingTheDevice) {
    testsupport::mapComPort(8, "/dev/no-such-device-here");
    CommControl c;
    c.setCommPort(8);
    try {
        c.setPortOpen(true);
        FAIL() << "opened a missing device";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::Port);
        EXPECT_NE(std::string(f.what()).find("/dev/no-such-device-here"), std::string::npos) << f.what();
    }
    EXPECT_FALSE(c.PortOpen());
    EXPECT_FALSE(c.lastError().empty());
}

TEST(CommOpen, ThePortNumberCannotChangeWhileOpen) {
    testsupport::PtyPair pty;
    testsupport::mapComPort(9, pty.devicePath());
    CommControl c;
    c.setCommPort(9);
    c.setPortOpen(true);
    EXPECT_THROW(c.setCommPort(3), Failure);
    EXPECT_EQ(c.CommPort(), 9);
    c.setPortOpen(false);
    c.setPortOpen(false); // closing a closed port does nothing
    EXPECT_NO_THROW(c.setCommPort(3));
}

TEST_F(CommTest, ClosedPortRefusesInputOutputAndCount) {
    EXPECT_THROW(comm.Output("a"), Failure);
    EXPECT_THROW(comm.Input(), Failure);
    EXPECT_THROW((void)comm.InBufferCount(), Failure);
}

TEST_F(CommTest, OutputWritesExactlyTheBytesGiven) {
    comm.setPortOpen(true);
    std::string bytes("\x02"
                      "8\x03",
                      3);
    bytes += std::string("\0\xff\r\n\x06", 5);
    std::string big(5000, 'q');
    comm.Output(bytes);
    comm.Output(big);
    EXPECT_EQ(pty.receive(bytes.size() + big.size(), std::chrono::seconds(5)), bytes + big);
    EXPECT_EQ(pty.receive(1, std::chrono::milliseconds(50)), "");
}

// A frame sent just before the port closes still goes out whole.
TEST_F(CommTest, OutputIsOnTheLineBeforeThePortCloses) {
    comm.setPortOpen(true);
    const std::string frame = "\x02" + std::string(2000, '5') + "\x03";
    comm.Output(frame);
    comm.setPortOpen(false);
    EXPECT_EQ(pty.receive(frame.size(), std::chrono::seconds(5)), frame);
}

TEST_F(CommTest, WhatWaitedBeforeOpeningIsDiscarded) {
    pty.send("stale");
    comm.setPortOpen(true);
    pty.send("fresh");
    ASSERT_TRUE(waitFor([&] { return comm.InBufferCount() >= 5; }));
    EXPECT_EQ(comm.Input(), "fresh");
}

TEST_F(CommTest, InputCountAndInputLength) {
    comm.setPortOpen(true);
    std::string data("abc\0def", 7);
    pty.send(data);
    ASSERT_TRUE(waitFor([&] { return comm.InBufferCount() == 7; }));
    comm.setInputLen(2);
    EXPECT_EQ(comm.Input(), "ab");
    EXPECT_EQ(comm.InBufferCount(), 5);
    comm.setInputLen(0);
    EXPECT_EQ(comm.Input(), std::string("c\0def", 5));
    EXPECT_EQ(comm.InBufferCount(), 0);
    EXPECT_EQ(comm.Input(), "");
    pty.send("zz");
    ASSERT_TRUE(waitFor([&] { return comm.InBufferCount() == 2; }));
    comm.clearInput();
    EXPECT_EQ(comm.InBufferCount(), 0);
    // Negative lengths and thresholds, and an empty buffer, are refused.
    EXPECT_THROW(comm.setInputLen(-1), Failure);
    EXPECT_THROW(comm.setRThreshold(-1), Failure);
    EXPECT_EQ(comm.InputLen(), 0);
    EXPECT_EQ(comm.RThreshold(), 0);
    comm.setPortOpen(false);
    EXPECT_THROW(comm.setInBufferSize(0), Failure);
    EXPECT_EQ(comm.InBufferSize(), 1024);
}

// A busy program (no event loop running) still sees what has arrived.
TEST_F(CommTest, InputCountIncludesWhatArrivedWhileTheProgramWasBusy) {
    comm.setPortOpen(true);
    pty.send("busy!");
    QDeadlineTimer deadline(5000);
    while (comm.InBufferCount() < 5 && !deadline.hasExpired())
        usleep(1000);
    EXPECT_EQ(comm.InBufferCount(), 5);
    pty.send("more");
    deadline = QDeadlineTimer(5000);
    std::string got;
    while (got.size() < 9 && !deadline.hasExpired()) {
        got += comm.Input();
        usleep(1000);
    }
    EXPECT_EQ(got, "busy!more");
}

TEST_F(CommTest, ReceiveEventAtThresholdOne) {
    comm.setRThreshold(1);
    comm.setPortOpen(true);
    comm.OnComm = [this] {
        events.push_back(comm.CommEvent());
        (void)comm.Input();
    };
    pty.send("a");
    ASSERT_TRUE(waitFor([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], CommControl::comEvReceive);
    pty.send("b");
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1], CommControl::comEvReceive);
}

TEST_F(CommTest, ReceiveEventWaitsForSixtyNineCharacters) {
    comm.setRThreshold(69);
    comm.setPortOpen(true);
    std::string seen;
    comm.OnComm = [&] {
        events.push_back(comm.CommEvent());
        seen = comm.Input();
    };
    pty.send(std::string(68, 'x'));
    ASSERT_TRUE(waitFor([&] { return comm.InBufferCount() == 68; }));
    pump(50);
    EXPECT_TRUE(events.empty());
    pty.send("y");
    ASSERT_TRUE(waitFor([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<int>{CommControl::comEvReceive});
    EXPECT_EQ(seen, std::string(68, 'x') + "y");
}

// A receive event stands for characters waiting: when the program has read
// them before the event is delivered, the handler is not run for nothing.
TEST_F(CommTest, AReceiveEventWhoseCharactersWereReadMeanwhileIsDropped) {
    comm.setRThreshold(1);
    comm.setPortOpen(true);
    pty.send("abc");
    // Busy, without the event loop: the count takes the characters in (and
    // the receive event they raise waits for the loop).
    QDeadlineTimer deadline(5000);
    while (comm.InBufferCount() < 3 && !deadline.hasExpired())
        usleep(1000);
    ASSERT_EQ(comm.Input(), "abc");
    pump(50);
    EXPECT_TRUE(events.empty());
}

TEST_F(CommTest, NoReceiveEventWithoutThreshold) {
    comm.setRThreshold(0);
    comm.setPortOpen(true);
    pty.send("abc");
    ASSERT_TRUE(waitFor([&] { return comm.InBufferCount() == 3; }));
    pump(50);
    EXPECT_TRUE(events.empty());
}

TEST_F(CommTest, OverflowingTheInputBufferRaises1008AndKeepsWhatFits) {
    comm.setInBufferSize(10);
    comm.setPortOpen(true);
    pty.send("0123456789ABCDEF");
    ASSERT_TRUE(waitFor([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<int>{CommControl::comEventRxOver});
    EXPECT_EQ(comm.InBufferCount(), 10);
    EXPECT_EQ(comm.Input(), "0123456789");
    pty.send("xyz");
    ASSERT_TRUE(waitFor([&] { return comm.InBufferCount() == 3; }));
    pump(30);
    EXPECT_EQ(events.size(), 1u);
    // Overflowing again is reported again.
    pty.send("0123456789");
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1], CommControl::comEventRxOver);
    EXPECT_EQ(comm.Input(), "xyz0123456");
}

// An overflow raised just before the port was closed and opened again belongs
// to the earlier opening: it is not reported to the new one.
TEST_F(CommTest, AnOverflowOfAnEarlierOpeningIsDropped) {
    comm.setInBufferSize(10);
    comm.setPortOpen(true);
    pty.send("0123456789ABCDEF");
    // Busy, without the event loop: the count takes the characters in and
    // raises the overflow, which waits for the loop.
    QDeadlineTimer deadline(5000);
    while (comm.InBufferCount() < 10 && !deadline.hasExpired())
        usleep(1000);
    ASSERT_EQ(comm.InBufferCount(), 10);
    comm.setPortOpen(false);
    comm.setPortOpen(true);
    pump(50);
    EXPECT_TRUE(events.empty());
}

// Exactly as many characters as the buffer holds fit: no overflow; one more overflows.
TEST_F(CommTest, AFullInputBufferIsNoOverflow) {
    comm.setInBufferSize(10);
    comm.setPortOpen(true);
    pty.send("0123456789");
    ASSERT_TRUE(waitFor([&] { return comm.InBufferCount() == 10; }));
    pump(30);
    EXPECT_TRUE(events.empty());
    pty.send("A");
    ASSERT_TRUE(waitFor([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<int>{CommControl::comEventRxOver});
    EXPECT_EQ(comm.Input(), "0123456789");
}

TEST_F(CommTest, VanishedFarEndClosesThePortAndRaisesOneEventWithoutSpinning) {
    comm.setRThreshold(1);
    comm.setPortOpen(true);
    comm.OnComm = [this] {
        events.push_back(comm.CommEvent());
        if (comm.PortOpen()) (void)comm.Input();
    };
    pty.send("a");
    ASSERT_TRUE(waitFor([&] { return events.size() == 1; }));
    pty.hangUp();
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1], CommControl::kPortLost);
    EXPECT_FALSE(comm.PortOpen());
    // The system's own reason, never an error number an earlier call left.
    EXPECT_TRUE(comm.lastError() == "Input/output error" || comm.lastError() == "The far end hung up")
        << comm.lastError();
    // Over half a second of event loop, a spinning port would burn about
    // that much processor time; a quiet one next to none.
    double before = cpuSeconds();
    pump(500);
    EXPECT_LT(cpuSeconds() - before, 0.3);
    EXPECT_EQ(events.size(), 2u);
}

// How the reads of a burst came through: each read is the piece of the burst
// that follows the one before, except after a read of a whole input buffer
// (InBufferSize characters): the buffer overflowed there and the excess was
// dropped, so the next read may lie further on. `start` is where the first
// read must lie (npos: anywhere, when the opening discarded the beginning).
// Counts the gaps, a missing end of the burst included.
::testing::AssertionResult readsFollowTheBurst(const std::string& burst,
                                               const std::vector<std::string>& reads, std::size_t wholeBuffer,
                                               std::size_t start, int& gaps) {
    std::vector<std::string> pieces;
    for (const std::string& r : reads)
        if (!r.empty()) pieces.push_back(r);
    // Where piece i may lie, given where the one before ended (`at`); tries the
    // places after a gap in turn (a short piece may fit in several).
    std::function<bool(std::size_t, std::size_t, int)> fits = [&](std::size_t i, std::size_t at, int g) {
        if (i == pieces.size()) {
            if (at == burst.size()) {
                gaps = g;
                return true;
            }
            if (pieces.empty() || pieces.back().size() != wholeBuffer) return false;
            gaps = g + 1;
            return true;
        }
        const std::string& p = pieces[i];
        if (at != std::string::npos && burst.compare(at, p.size(), p) == 0 && fits(i + 1, at + p.size(), g))
            return true;
        const bool first = i == 0;
        if (first ? at != std::string::npos : pieces[i - 1].size() != wholeBuffer) return false;
        for (std::size_t next = burst.find(p, first ? 0 : at + 1); next != std::string::npos;
             next = burst.find(p, next + 1))
            if (fits(i + 1, next + p.size(), first ? g : g + 1)) return true;
        return false;
    };
    if (fits(0, start, 0)) return ::testing::AssertionSuccess();
    std::size_t total = 0;
    for (const std::string& p : pieces)
        total += p.size();
    auto failure = ::testing::AssertionFailure();
    failure << total << " characters in " << pieces.size()
            << " reads are not the burst in order with gaps only after whole buffers; read sizes:";
    for (const std::string& p : pieces)
        failure << ' ' << p.size();
    return failure;
}

// A burst larger than the system's buffer: the far end goes on writing while
// the program is busy (or before it opens the port), then everything arrives at
// once. Reading it all leaves reads that find nothing, which is no lost port.
// More than the input buffer holds may be waiting at one read (a small buffer,
// or a loaded machine): the excess is dropped with event 1008, and only that
// is missing.
TEST_F(CommTest, ABurstLargerThanTheSystemBufferIsReadWholeAndIsNoLostPort) {
    std::string burst;
    for (int i = 0; burst.size() < 48000; ++i)
        burst +=
            "\x02" + std::to_string(100000 + i) + std::string(60, static_cast<char>('a' + i % 26)) + "\r";
    struct Case {
        const char* name;
        bool queuedBeforeOpening;
        int inBuffer;
        bool overflows; // always: far more than the buffer holds waits at the first read
    };
    const Case cases[] = {
        {"queued before opening", true, 32766, false},
        {"queued while busy", false, 32766, false},
        {"queued while busy, into a small input buffer", false, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        std::vector<std::string> reads; // what each Input gave, those that gave something
        std::size_t got = 0;
        QElapsedTimer sinceRead;
        auto read = [&] {
            std::string r = comm.Input();
            if (r.empty()) return;
            got += r.size();
            reads.push_back(std::move(r));
            sinceRead.start();
        };
        comm.setInBufferSize(c.inBuffer);
        comm.setRThreshold(69);
        comm.OnComm = [&] {
            events.push_back(comm.CommEvent());
            if (comm.PortOpen()) read();
        };
        // The far end writes as fast as the system takes it, and gives up
        // when the port closes (nobody would ever read the rest).
        std::atomic<bool> sent{false}, stop{false};
        std::atomic<std::size_t> written{0};
        auto send = [&] {
            std::size_t done = 0;
            while (done < burst.size() && !stop) {
                ssize_t n = ::write(pty.masterFd(), burst.data() + done, burst.size() - done);
                if (n > 0) {
                    done += static_cast<std::size_t>(n);
                    written = done;
                } else {
                    pollfd p{pty.masterFd(), POLLOUT, 0};
                    ::poll(&p, 1, 20);
                }
            }
            sent = true;
        };
        std::thread writer;
        if (c.queuedBeforeOpening) {
            writer = std::thread(send);
            usleep(200000); // the system's buffer fills; the rest waits with the far end
            comm.setPortOpen(true);
        } else {
            comm.setPortOpen(true);
            writer = std::thread(send);
            usleep(300000); // busy: nothing is read meanwhile
            QDeadlineTimer deadline(30000);
            while (c.overflows && written < 4u * static_cast<std::size_t>(c.inBuffer) &&
                   !deadline.hasExpired())
                usleep(1000);
        }
        waitFor([&] { return sent.load() || !comm.PortOpen(); }, 60000);
        stop = true;
        writer.join();
        // Everything written is read: up to the burst's end, or, where the
        // end itself was dropped (the last read a whole buffer), until
        // nothing more comes. The last characters stay below the threshold.
        const std::string end = burst.substr(burst.size() - 68);
        auto endArrived = [&] {
            std::string t;
            for (auto r = reads.rbegin(); r != reads.rend() && t.size() < end.size(); ++r)
                t.insert(0, *r);
            return t.size() >= end.size() && t.compare(t.size() - end.size(), end.size(), end) == 0;
        };
        waitFor(
            [&] {
                if (!comm.PortOpen()) return true;
                read();
                return endArrived() ||
                       (!reads.empty() && reads.back().size() == static_cast<std::size_t>(c.inBuffer) &&
                        sinceRead.elapsed() > 3000);
            },
            60000);
        pump(500); // a read that found nothing would show as a lost port now
        if (comm.PortOpen()) read();
        EXPECT_TRUE(comm.PortOpen()) << comm.lastError();
        EXPECT_EQ(std::count(events.begin(), events.end(), CommControl::kPortLost), 0);
        // What the opening did not discard arrives in order; only what an
        // overflow dropped is missing, and without one, nothing is.
        int gaps = -1;
        EXPECT_TRUE(readsFollowTheBurst(burst, reads, static_cast<std::size_t>(c.inBuffer),
                                        c.queuedBeforeOpening ? std::string::npos : 0, gaps));
        const auto overflows = std::count(events.begin(), events.end(), CommControl::comEventRxOver);
        EXPECT_LE(gaps, overflows);
        if (overflows > 0) {
            EXPECT_GE(gaps, 1);
        }
        if (c.overflows) {
            EXPECT_GE(overflows, 1);
        } else {
            EXPECT_GT(got, 16384u); // far more than the system's buffer
        }
        if (overflows == 0 && !c.queuedBeforeOpening) {
            EXPECT_EQ(got, burst.size());
        }
        comm.setPortOpen(false);
    }
}

// The line is single-byte text: each byte is one character to the program,
// and what was read goes out again byte for byte.
TEST_F(CommTest, EveryByteOfTheLineIsOneCharacterAndGoesOutUnchanged) {
    comm.setPortOpen(true);
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    pty.send(all);
    ASSERT_TRUE(waitFor([&] { return comm.InBufferCount() == 256; }));
    const std::string text = comm.Input();
    const QString shown = QString::fromStdString(text);
    ASSERT_EQ(shown.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(shown.at(b).unicode(), b);
    comm.Output(text);
    EXPECT_EQ(pty.receive(256, std::chrono::seconds(5)), all);
    EXPECT_EQ(pty.receive(1, std::chrono::milliseconds(50)), "");
}

// The far end's process is killed while the line streams: one lost port,
// with the system's reason, and the port is closed.
TEST_F(CommTest, AKilledFarEndIsOneLostPortWithTheSystemsReason) {
    comm.setRThreshold(1);
    comm.setPortOpen(true);
    comm.OnComm = [this] {
        events.push_back(comm.CommEvent());
        if (comm.PortOpen()) (void)comm.Input();
    };
    const pid_t farEnd = ::fork(); // holds the line's far end (inherited) until killed
    ASSERT_GE(farEnd, 0);
    if (farEnd == 0) {
        for (;;)
            ::pause();
    }
    pty.send("a");
    ASSERT_TRUE(waitFor([&] { return events.size() == 1; }));
    pty.hangUp(); // the far end now lives in that process only
    pump(100);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(comm.PortOpen());
    ::kill(farEnd, SIGKILL);
    ::waitpid(farEnd, nullptr, 0);
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1], CommControl::kPortLost);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_TRUE(comm.lastError() == "Input/output error" || comm.lastError() == "The far end hung up")
        << comm.lastError();
    pump(300);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(CommTest, InjectedErrorEventsReachTheHandlerInOrder) {
    comm.setPortOpen(true);
    const std::vector<int> numbers{1001, 1004, 1006, 1009, 1010, 1011};
    for (int n : numbers)
        comm.injectEvent(n);
    EXPECT_TRUE(events.empty()); // delivered from the event loop, like the line's own
    ASSERT_TRUE(waitFor([&] { return events.size() == numbers.size(); }));
    EXPECT_EQ(events, numbers);
    comm.injectEvent(CommControl::comEvReceive); // also with nothing waiting
    comm.injectEvent(CommControl::comEventRxOver);
    ASSERT_TRUE(waitFor([&] { return events.size() == numbers.size() + 2; }));
    EXPECT_EQ(events.back(), CommControl::comEventRxOver);
}

// The handler shows a modal message box; while it is up, an error event and
// characters arrive. They are delivered after the handler returns, in order,
// and the handler is never entered twice.
TEST_F(CommTest, HandlerIsNeverReenteredEvenInsideAModalMessageBox) {
    comm.setRThreshold(1);
    comm.setPortOpen(true);
    int depth = 0, maxDepth = 0;
    std::vector<std::string> log;
    comm.OnComm = [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        const int ev = comm.CommEvent();
        log.push_back("begin " + std::to_string(ev));
        if (log.size() == 1) {
            (void)comm.Input();
            comm.injectEvent(CommControl::comEventFrame);
            pty.send("second");
            QMessageBox box(QMessageBox::Information, "t", "busy");
            QTimer poll;
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, &box, [&] {
                if (comm.InBufferCount() < 6) return;
                poll.stop();
                // Everything posted before this point has reached the gate.
                QTimer::singleShot(0, &box, [&] { box.done(0); });
            });
            poll.start();
            box.exec();
        } else if (ev == CommControl::comEvReceive) {
            log.push_back("read " + comm.Input());
        }
        log.push_back("end " + std::to_string(ev));
        --depth;
    };
    pty.send("first");
    ASSERT_TRUE(waitFor([&] { return log.size() >= 7; }));
    pump(30);
    EXPECT_EQ(maxDepth, 1);
    const std::vector<std::string> expected{"begin 2", "end 2",       "begin 1004", "end 1004",
                                            "begin 2", "read second", "end 2"};
    EXPECT_EQ(log, expected);
}

// What arrives while a handler waits in a nested event loop, without asking
// the control, raises its event once the handler is over, although nothing
// arrives after it.
TEST_F(CommTest, WhatArrivedWhileAHandlerWaitedRaisesItsEventAfterIt) {
    comm.setRThreshold(1);
    comm.setPortOpen(true);
    std::vector<std::string> read;
    comm.OnComm = [&] {
        read.push_back(comm.Input());
        if (read.size() == 1) {
            pty.send("second");
            pump(150);
        }
    };
    pty.send("first");
    ASSERT_TRUE(waitFor([&] { return read.size() >= 2; }));
    EXPECT_EQ(read, (std::vector<std::string>{"first", "second"}));
}

// Several arrivals while the handler is busy make one waiting receive event.
TEST_F(CommTest, AtMostOneReceiveEventWaits) {
    comm.setRThreshold(1);
    comm.setPortOpen(true);
    int calls = 0;
    std::string second;
    comm.OnComm = [&] {
        ++calls;
        if (calls == 1) {
            (void)comm.Input();
            for (const char* chunk : {"a", "b", "c"}) {
                const int before = comm.InBufferCount();
                pty.send(chunk);
                QEventLoop loop;
                QTimer poll;
                QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                    if (comm.InBufferCount() > before) loop.quit();
                });
                poll.start(5);
                loop.exec();
            }
        } else {
            // Reads one character of three: the others wait without a new event.
            comm.setInputLen(1);
            second = comm.Input();
        }
    };
    pty.send("x");
    ASSERT_TRUE(waitFor([&] { return calls == 2; }));
    pump(50);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(second, "a");
    EXPECT_EQ(comm.InBufferCount(), 2);
}

// Closing the port from a handler drops the receive events of that opening.
TEST_F(CommTest, EventsOfAClosedOpeningAreDropped) {
    comm.setRThreshold(1);
    comm.setPortOpen(true);
    int calls = 0;
    comm.OnComm = [&] {
        ++calls;
        QEventLoop loop;
        pty.send("more");
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (comm.InBufferCount() >= 5) loop.quit();
        });
        poll.start(5);
        loop.exec();
        comm.setPortOpen(false);
        comm.setPortOpen(true);
    };
    pty.send("x");
    ASSERT_TRUE(waitFor([&] { return calls >= 1; }));
    pump(100);
    EXPECT_EQ(calls, 1);
}

TEST_F(CommTest, TimerTickWaitsWhileTheSerialHandlerRuns) {
    comm.setRThreshold(1);
    comm.setPortOpen(true);
    std::vector<std::string> log;
    bool ticked = false;
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        platform::EventGate::deliver([&] {
            log.push_back("tick");
            ticked = true;
        });
    });
    comm.OnComm = [&] {
        log.push_back("comm begin");
        tick.start(0);
        waitFor([&] { return !tick.isActive(); });
        pump(20);
        log.push_back("comm end");
    };
    pty.send("x");
    ASSERT_TRUE(waitFor([&] { return ticked; }));
    EXPECT_EQ(log, (std::vector<std::string>{"comm begin", "comm end", "tick"}));
}

} // namespace

namespace {

TEST(LineErrors, EachGrownCounterRaisesItsEventOnce) {
    using platform::LineErrorCounts;
    const LineErrorCounts zero{};
    EXPECT_TRUE(platform::lineErrorEvents(zero, zero).empty());
    EXPECT_EQ(platform::lineErrorEvents(zero, LineErrorCounts{1, 0, 0, 0}), std::vector<int>{1001});
    EXPECT_EQ(platform::lineErrorEvents(zero, LineErrorCounts{0, 3, 0, 0}), std::vector<int>{1004});
    EXPECT_EQ(platform::lineErrorEvents(zero, LineErrorCounts{0, 0, 2, 0}), std::vector<int>{1006});
    EXPECT_EQ(platform::lineErrorEvents(zero, LineErrorCounts{0, 0, 0, 9}), std::vector<int>{1009});
    EXPECT_EQ(platform::lineErrorEvents(LineErrorCounts{5, 5, 5, 5}, LineErrorCounts{6, 5, 7, 8}),
              (std::vector<int>{1001, 1006, 1009}));
}

TEST(LineErrors, APseudoTerminalKeepsNoCounters) {
    testsupport::PtyPair pty;
    EXPECT_FALSE(platform::readLineErrorCounts(pty.masterFd()).has_value());
    EXPECT_FALSE(platform::readLineErrorCounts(-1).has_value());
}

} // namespace

namespace {

// Where this machine has a serial device of its own, port 1 is /dev/ttyS0
// and its driver keeps the error counters that the line events come from.
TEST(LineErrors, TheFirstSerialDeviceOpensAsPortOneWithCounters) {
    unsetenv("QM5275_COM1");
    CommControl c;
    c.setCommPort(1);
    try {
        c.setPortOpen(true);
    } catch (const Failure& f) {
        GTEST_SKIP() << "no usable /dev/ttyS0: " << f.what();
    }
    EXPECT_TRUE(c.PortOpen());
    const int fd = ::open("/dev/ttyS0", O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) GTEST_SKIP() << "cannot open /dev/ttyS0 a second time";
    auto counts = platform::readLineErrorCounts(fd);
    ::close(fd);
    if (!counts) GTEST_SKIP() << "the driver keeps no counters";
    EXPECT_GE(counts->framing, 0);
    c.setPortOpen(false);
}

} // namespace
