// The built qm5275-sim with --protocols, through its pseudo-terminal: the
// frames of every request byte for byte, downloads with ACK, NAK and the
// completion frame, what a download changes, the mode, the parts list, the
// history with ACK and CAN, and each fault option.
#include "tests/common/pty_pair.h"
#include "tests/sim/sim_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::SimProcess;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string STX = "\x02", ETX = "\x03", ACK = "\x06", NAK = "\x15", CAN = "\x18";

std::string framed(const std::string& body) {
    return STX + body + ETX;
}

// The test adds up the bytes itself and does not call the simulator's function, so a mistake there
// cannot confirm itself. The loop variable is unsigned so that bytes from 0x80 upwards add their
// full value.
int checksum(const std::string& text) {
    int sum = 1;
    for (unsigned char c : text)
        sum += c;
    return sum;
}

// Appends the checksum in at least four digits: "400204811" becomes "4002048110453". For upload
// replies the body passed in must already end with its comma, because that comma is part of the
// sum.
std::string sealed(const std::string& body) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", checksum(body));
    return body + buf;
}

// A download record framed as the PC sends it.
std::string record(char command, const std::string& value, int number, int part = 0) {
    char buf[16];
    std::string body(1, command);
    // Zero-filled to 6 with a minus sign kept in front, as the PC does.
    const bool minus = !value.empty() && value[0] == '-';
    // "-25" gives the digits "25" and 6 - 2 - 1 = 3 zeros, so "-00025"; "1.25" becomes "001.25".
    // The value may have at most six characters, sign included, since the number of zeros is an
    // unsigned difference.
    const std::string digits = minus ? value.substr(1) : value;
    body += (minus ? "-" : "") + std::string(6 - digits.size() - (minus ? 1 : 0), '0') + digits;
    // Only part records carry a part number, so the argument has no effect with command '4'.
    if (command == '5') {
        std::snprintf(buf, sizeof buf, "%02d", part);
        body += buf;
    }
    std::snprintf(buf, sizeof buf, "%02d", number);
    return framed(sealed(body + buf));
}

// The PC's end: the simulator's device opened raw, as a serial port would be.
class RawPort {
public:
    explicit RawPort(const std::string& device) {
        // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. With
        // O_NONBLOCK reads and writes return at once, which leaves all waiting to poll and its
        // time limits.
        fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) throw std::runtime_error("cannot open " + device);
        termios tio{};
        tcgetattr(fd_, &tio);
        // Raw mode is what lets the control bytes through. With a terminal's usual settings 0x03,
        // the ETX, is the interrupt character and 0x15, the NAK, erases the line; input would also
        // be held back until a newline and echoed.
        cfmakeraw(&tio);
        tcsetattr(fd_, TCSANOW, &tio);
    }
    ~RawPort() { ::close(fd_); }

    void send(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // A write may take only part of the bytes or none while the terminal's buffer is full,
            // so the loop goes on from what was accepted and waits up to 100 ms for room before it
            // tries again.
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else {
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }
    // Reads until `done` holds for what came (or the time is up); each read is kept in reads.
    std::string readUntil(const std::function<bool(const std::string&)>& done, milliseconds within) {
        std::string got;
        // The list covers the latest call only; a caller that wants the arrival times must look
        // before its next exchange.
        reads.clear();
        const auto deadline = Clock::now() + within;
        // The condition is tested before each read, so one that holds for the empty string returns
        // at once. When the time runs out, what has come so far is returned without any error, and
        // the caller's comparison decides.
        while (!done(got)) {
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                got.append(buf, static_cast<std::size_t>(n));
                reads.push_back({Clock::now(), std::string(buf, static_cast<std::size_t>(n))});
            }
        }
        return got;
    }
    // Everything that comes within the time.
    std::string readFor(milliseconds ms) {
        // The condition never holds, so this waits the full time even if the line is quiet, which
        // suits checks for silence.
        return readUntil([](const std::string&) { return false; }, ms);
    }
    // Sends the bytes and reads up to the end of one whole frame, or one ACK or NAK.
    std::string exchange(const std::string& bytes, milliseconds within = milliseconds(10000)) {
        send(bytes);
        return readUntil(
            [](const std::string& g) {
                // The ETX is looked for after the STX, so bytes ahead of the frame do no harm. ACK
                // and NAK count only when they are all that came. An ACK that is followed by a
                // frame may thus end the call early, which is why the tests that expect both use
                // send and readUntil.
                const auto stx = g.find('\x02');
                return (stx != std::string::npos && g.find('\x03', stx) != std::string::npos) || g == ACK ||
                       g == NAK;
            },
            within);
    }

    struct Read {
        Clock::time_point at;
        std::string bytes;
    };
    std::vector<Read> reads;

private:
    int fd_ = -1;
};

// A simulator with --protocols and the given options, and the PC's port on it.
struct Instrument {
    // port is built from device(), which reads from sim. This works because members are built in
    // the order they are declared, so sim must stay ahead of port; on destruction the port is
    // closed before the simulator goes.
    explicit Instrument(std::vector<std::string> args)
        : sim(withProtocols(std::move(args))), port(device()) {}
    // Static because it runs before any member exists.
    static std::vector<std::string> withProtocols(std::vector<std::string> args) {
        args.insert(args.begin(), "--protocols");
        return args;
    }
    std::string device() {
        // The simulator prints its device path as its first line. Without one it did not start
        // properly, and its error output goes into the exception so that the test log shows the
        // reason.
        const std::string d = sim.firstLine();
        if (d.empty()) throw std::runtime_error("no device: " + sim.standardError());
        return d;
    }
    SimProcess sim;
    RawPort port;
};

// Whole reply bodies with their checksums written out. The V7.3 flag field has one '0' more, which
// is byte value 48 and exactly the difference between 2781 and 2733. The two V7.3 part fields
// "2.00,5," add 333 in the same way, from 5245 to 5578.
const std::string kSystemV73 = "2000000012000100,5,300,0,1,410,Q060715,1234,10,100000000,2781";
const std::string kSystemV70 = "200000001200010,5,300,0,1,410,Q060715,1234,10,100000000,2733";
const std::string kPart05V73 =
    "305,110,10,30,20,30,10,10,490,0.10,0.10,5.00,3.00,0.05,0.10,0.5,50.0,45.0,40.0,60.0,"
    "40.0,1.0,0,9.00,10,1005,0,2.00,5,5578";
const std::string kPart05V70 =
    "305,110,10,30,20,30,10,10,490,0.10,0.10,5.00,3.00,0.05,0.10,0.5,50.0,45.0,40.0,60.0,"
    "40.0,1.0,0,9.00,10,1005,0,5245";

TEST(SimProtocols, UploadRepliesAreByteExactWithTheirChecksumInBothFormats) {
    const struct {
        const char* format;
        std::string system, part;
    } cases[] = {{"7.3", kSystemV73, kPart05V73}, {"7.0", kSystemV70, kPart05V70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        Instrument qm({"--format", c.format});
        // The literal is split because a hex escape takes all hex digits that follow: "\x022"
        // would be the single character 0x22 and not STX and '2'. The same holds for the split
        // requests further down.
        EXPECT_EQ(qm.port.exchange("\x02"
                                   "2\x03"),
                  framed(c.system));
        EXPECT_EQ(qm.port.exchange("\x02"
                                   "305\x03"),
                  framed(c.part));
        // The receiver's check: the last field against everything before it, comma included.
        for (const std::string& body : {c.system, c.part}) {
            const auto comma = body.rfind(',');
            EXPECT_EQ(std::stoi(body.substr(comma + 1)), checksum(body.substr(0, comma + 1)));
        }
    }
}

TEST(SimProtocols, ADownloadIsAckedRecordByRecordThenCompletedAndTheNextUploadReturnsIt) {
    // Only part 1 is in use at the start, so that the parts list can show part 7 being added by
    // the download.
    Instrument qm({"--format", "7.0", "--parts", "1"});
    // Part 7, V7.0: records 00 to 27, each ACKed on its own.
    const std::vector<std::string> values = {"0",    "0",    "2",    "5",    "12",   "6",    "8",
                                             "3",    "4",    "2048", "1.25", "0.75", "6.5",  "2.0",
                                             "0.5",  "0.25", "1.5",  "55.5", "44.4", "33.3", "66.6",
                                             "22.2", "2.5",  "3",    "7.5",  "20",   "4321", "-25"};
    // Stops before record 27, since the last record brings a completion frame after its ACK and is
    // handled on its own below.
    for (int n = 0; n < 27; ++n)
        ASSERT_EQ(qm.port.exchange(record('5', values[static_cast<std::size_t>(n)], n, 7)), ACK) << n;
    // The last record: its ACK, then a moment (200 ms) later the completion frame.
    const auto sent = Clock::now();
    qm.port.send(record('5', values[27], 27, 7));
    // Four bytes are expected: the ACK and then STX, '5' and ETX. The 10 seconds are only an upper
    // limit.
    const std::string end =
        qm.port.readUntil([](const std::string& g) { return g.size() >= 4; }, milliseconds(10000));
    EXPECT_EQ(end, ACK + framed("5"));
    ASSERT_FALSE(qm.port.reads.empty());
    EXPECT_EQ(qm.port.reads.front().bytes.substr(0, 1), ACK);
    // The clock was read before the send, so the measured time includes the whole delay. 180
    // instead of 200 leaves room for rounding in the timers; there is no upper bound, so a busy
    // machine cannot fail this.
    EXPECT_GE(qm.port.reads.back().at - sent, milliseconds(180));
    // The first three values "0", "0" and "2" come back packed as "002"; the other 25 follow in
    // the order of their records.
    EXPECT_EQ(
        qm.port.exchange("\x02"
                         "307\x03"),
        framed(sealed("307,002,5,12,6,8,3,4,2048,1.25,0.75,6.5,2.0,0.5,0.25,1.5,55.5,44.4,33.3,66.6,22.2,2.5,"
                      "3,7.5,20,4321,-25,")));
    // The part is in use now.
    EXPECT_EQ(qm.port.exchange("\x02"
                               "A\x03"),
              framed("A1000001" + std::string(25, '0')));

    // A system download in V7.0: records 00 to 24, the clock set from 19 to 23.
    const std::vector<std::string> sys = {"1",  "1",    "1",  "1",  "1",  "2",  "1",  "10", "20",
                                          "30", "1",    "99", "1",  "2",  "0",  "42", "15", "1",
                                          "1",  "2010", "06", "15", "13", "45", "1"};
    for (int n = 0; n < 24; ++n)
        ASSERT_EQ(qm.port.exchange(record('4', sys[static_cast<std::size_t>(n)], n)), ACK) << n;
    qm.port.send(record('4', sys[24], 24));
    EXPECT_EQ(qm.port.readUntil([](const std::string& g) { return g.size() >= 4; }, milliseconds(10000)),
              ACK + framed("4"));
    // The clock field is built from records 19 to 23, 2010-06-15 13:45. From the start of 2004
    // that is 2357 days, or 203644800 seconds, and 13:45 adds 49500, which gives 203694300.
    EXPECT_EQ(qm.port.exchange("\x02"
                               "2\x03"),
              framed(sealed("201111112011111,10,20,30,2,99,Q060715,42,15,203694300,")));
}

// After records 0 and 1 the next must be 2, so 3 is refused. The second case cuts off the added
// checksum again, leaving a 13-character record whose last four digits are 0000 instead of 0453.
// The third starts at record 0, so the part number is all that is wrong. At the end parameter 3
// still reads 10, not the refused 0.
TEST(SimProtocols, RefusedRecordsGetNakAndLeaveTheValues) {
    Instrument qm({});
    ASSERT_EQ(qm.port.exchange(record('5', "1", 0, 2)), ACK);
    ASSERT_EQ(qm.port.exchange(record('5', "1", 1, 2)), ACK);
    EXPECT_EQ(qm.port.exchange(record('5', "0", 3, 2)), NAK);                        // out of order
    EXPECT_EQ(qm.port.exchange(framed(sealed("4002048110000").substr(0, 13))), NAK); // bad checksum
    EXPECT_EQ(qm.port.exchange(record('5', "1", 0, 33)), NAK);                       // no part 33
    EXPECT_EQ(
        qm.port.exchange("\x02"
                         "302\x03"),
        framed(sealed("302,110,10,30,20,30,10,10,490,0.10,0.10,5.00,3.00,0.05,0.10,0.5,50.0,45.0,40.0,60.0,"
                      "40.0,1.0,0,9.00,10,1002,0,2.00,5,")));
}

// K counts from 0 like the records: --nak-at 2 lets two records through and refuses the third.
// Each block starts its own simulator, so no half-finished download is carried over.
TEST(SimProtocols, NakAtAndSilentAtStopTheDownloadAtRecordK) {
    {
        Instrument qm({"--nak-at", "2"});
        EXPECT_EQ(qm.port.exchange(record('4', "0", 0)), ACK);
        EXPECT_EQ(qm.port.exchange(record('4', "0", 1)), ACK);
        EXPECT_EQ(qm.port.exchange(record('4', "0", 2)), NAK);
    }
    {
        Instrument qm({"--silent-at", "1"});
        EXPECT_EQ(qm.port.exchange(record('4', "0", 0)), ACK);
        // When no answer is expected the whole limit is spent waiting, so it is shortened from the
        // default 10 seconds. The other checks for silence do the same.
        EXPECT_EQ(qm.port.exchange(record('4', "0", 1), milliseconds(600)), "");
    }
}

TEST(SimProtocols, SilentAnswersNothingAtAll) {
    Instrument qm({"--silent"});
    // One request of each kind goes out without waiting in between; a single reply to any of them
    // would show in the common wait below.
    for (const std::string& request : {framed("2"), framed("301"), framed("8"), framed("92"), framed("A"),
                                       framed("1"), ACK, record('4', "0", 0)})
        qm.port.send(request);
    EXPECT_EQ(qm.port.readFor(milliseconds(400)), "");
}

TEST(SimProtocols, BadChecksumMakesTheUploadChecksumOneTooHigh) {
    Instrument qm({"--bad-checksum"});
    // Keeps the body up to and including its last comma, so the comparison shows that the data is
    // unchanged and only the number goes up, from 2781 to 2782.
    const std::string good = kSystemV73.substr(0, kSystemV73.rfind(',') + 1);
    EXPECT_EQ(qm.port.exchange(framed("2")), framed(good + "2782"));
    const std::string reply = qm.port.exchange(framed("305"));
    EXPECT_EQ(reply, framed(kPart05V73.substr(0, kPart05V73.rfind(',') + 1) + "5579"));
}

TEST(SimProtocols, SplitSendsAFrameInSeveralWrites) {
    Instrument qm({"--split", "4", "--echo"});
    const auto t0 = Clock::now();
    EXPECT_EQ(qm.port.exchange(framed("2")), framed(kSystemV73));
    // Four pieces have three pauses of 20 ms between them. The frame itself must still arrive
    // whole and unchanged.
    EXPECT_GE(Clock::now() - t0, milliseconds(3 * 20)); // the last piece 60 ms after the first
    EXPECT_EQ(qm.port.exchange(framed("8")), framed("820"));
    // The echo shows each write: four pieces per frame, which join to the frame.
    std::string err;
    // The echo comes from another process and may lag behind the reply, so it is polled for up to
    // 100 * 20 ms. The text waited for is the last piece of the five-byte "820" frame, '0'
    // together with the ETX.
    for (int i = 0; i < 100 && err.find("> 0<ETX>\n") == std::string::npos; ++i) {
        usleep(20000);
        err = qm.sim.standardError();
    }
    std::vector<std::string> writes;
    // Each write is a line that starts with "> ". The search includes the newline before it, so
    // the text begins 3 characters further on and ends at the next newline, which may in turn be
    // the start of the next match.
    for (std::size_t at = err.find("\n> "); at != std::string::npos; at = err.find("\n> ", at + 1))
        writes.push_back(err.substr(at + 3, err.find('\n', at + 1) - at - 3));
    // ASSERT, because the lines below index up to writes[7].
    ASSERT_EQ(writes.size(), 8u) << err;
    EXPECT_EQ(writes[0] + writes[1] + writes[2] + writes[3], "<STX>" + kSystemV73 + "<ETX>");
    EXPECT_EQ(writes[4] + writes[5] + writes[6] + writes[7], "<STX>820<ETX>");
}

TEST(SimProtocols, NoiseComesBeforeTheStxOfEveryFrameButNeverBeforeAnAck) {
    Instrument qm({"--noise"});
    // Asked several times because the noise must precede each frame and not just the first.
    for (int i = 0; i < 5; ++i) {
        const std::string reply = qm.port.exchange(framed("8"));
        const auto stx = reply.find('\x02');
        ASSERT_NE(stx, std::string::npos);
        EXPECT_GE(stx, 1u);
        EXPECT_EQ(reply.substr(stx), framed("820"));
        // The noise consists of bytes from 0x20 upwards, so it cannot contain an STX, ETX, ACK or
        // NAK that a receiver would take for part of the protocol.
        for (std::size_t k = 0; k < stx; ++k)
            EXPECT_GE(static_cast<unsigned char>(reply[k]), 0x20u);
    }
    // exchange returns at once only if the answer is the ACK alone, and the comparison would fail
    // on a byte before it.
    EXPECT_EQ(qm.port.exchange(record('4', "0", 0)), ACK);
}

// A mode change is answered with the same frame as a query, '8', the mode and the busy digit,
// showing the mode after the request. A refused change is therefore not a NAK: "9?" simply reports
// 820 again, and a busy instrument goes on reporting 821.
TEST(SimProtocols, ModeQueryAndChangeWithTheBusyFlag) {
    {
        Instrument qm({"--mode", "setup"});
        EXPECT_EQ(qm.port.exchange(framed("8")), framed("800"));
        EXPECT_EQ(qm.port.exchange(framed("92")), framed("820"));
        EXPECT_EQ(qm.port.exchange(framed("9?")), framed("820"));
        EXPECT_EQ(qm.port.exchange(framed("8")), framed("820"));
        EXPECT_EQ(qm.port.exchange(framed("93")), framed("830"));
    }
    {
        Instrument qm({"--busy"});
        EXPECT_EQ(qm.port.exchange(framed("8")), framed("821"));
        EXPECT_EQ(qm.port.exchange(framed("90")), framed("821")); // refused: a test in progress
    }
}

// Covers a range, single numbers with both ends of the list, and the words none and all. Flag k in
// the reply is part k, counted from 1.
TEST(SimProtocols, PartsListHas32FlagsOfThePartsInUse) {
    const struct {
        const char* parts;
        std::string flags;
    } cases[] = {{"1-4", "1111" + std::string(28, '0')},
                 {"1,32", "1" + std::string(30, '0') + "1"},
                 {"none", std::string(32, '0')},
                 {"all", std::string(32, '1')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts);
        Instrument qm({"--parts", c.parts});
        EXPECT_EQ(qm.port.exchange(framed("A")), framed("A" + c.flags));
    }
}

// With three records the times are 99999880, 99999940 and 100000000, a minute apart and ending at
// the clock, while parts 2 and 9 take turns. Record 2 carries the power-up mark 5 and record 3 the
// error Z with mark 8.
TEST(SimProtocols, HistoryHeaderThenOneRecordPerAckAndSilenceAfterTheLast) {
    Instrument qm({"--records", "3", "--model", "S", "--serial", "555", "--power-up", "2", "--errors", "3=Z",
                   "--parts", "2,9"});
    EXPECT_EQ(qm.port.exchange(framed("1")), framed("1S555,3"));
    EXPECT_EQ(qm.port.exchange(ACK), framed("11,02,1002,0.42,N,99999880,4"));
    EXPECT_EQ(qm.port.exchange(ACK), framed("12,09,1009,0.79,N,99999940,5"));
    EXPECT_EQ(qm.port.exchange(ACK), framed("13,02,1002,1.16,Z,100000000,8"));
    EXPECT_EQ(qm.port.exchange(ACK, milliseconds(600)), ""); // after the last record: silence
    // Asked again, it starts over; CAN stops it.
    EXPECT_EQ(qm.port.exchange(framed("1")), framed("1S555,3"));
    EXPECT_EQ(qm.port.exchange(ACK), framed("11,02,1002,0.42,N,99999880,4"));
    // CAN has no reply of its own. Its effect shows in the ACK that follows, which would otherwise
    // have brought record 2.
    qm.port.send(CAN);
    EXPECT_EQ(qm.port.exchange(ACK, milliseconds(600)), "");
}

TEST(SimProtocols, HistoryWithABadTimeFieldAndNoRecords) {
    {
        Instrument qm({"--records", "2", "--bad-time", "2"});
        EXPECT_EQ(qm.port.exchange(framed("1")), framed("1Q1234,2"));
        EXPECT_EQ(qm.port.exchange(ACK), framed("11,01,1001,0.42,N,99999940,4"));
        // The faulty time replaces just that field; the record keeps its number, part and last
        // field, and its checksum-free form.
        EXPECT_EQ(qm.port.exchange(ACK), framed("12,02,1002,0.79,N,BAD,4"));
    }
    {
        // An empty history still gets its header with a count of 0, and the first ACK already
        // finds nothing to send.
        Instrument qm({"--records", "0"});
        EXPECT_EQ(qm.port.exchange(framed("1")), framed("1Q1234,0"));
        EXPECT_EQ(qm.port.exchange(ACK, milliseconds(600)), "");
    }
}

TEST(SimProtocols, SlowAnswersComeAfterMoreThan500Ms) {
    Instrument qm({"--slow", "--records", "1"});
    // The delay must apply to the history header, to a record asked for by ACK and to a plain mode
    // query. The start time is taken before the send, so it covers the whole way there and back.
    for (const std::string& ask : {framed("1"), ACK, framed("8")}) {
        const auto t0 = Clock::now();
        const std::string reply = qm.port.exchange(ask);
        EXPECT_FALSE(reply.empty());
        EXPECT_GT(Clock::now() - t0, milliseconds(600));
    }
}

TEST(SimProtocols, AHundredThousandRecordsComeInOrder) {
    Instrument qm({"--records", "100000"});
    EXPECT_EQ(qm.port.exchange(framed("1")), framed("1Q1234,100000"));
    // ACKs in batches, each batch's records read before the next, so that nothing piles up on the line.
    const int batch = 250;
    int seen = 0;
    std::string last;
    while (seen < 100000) {
        qm.port.send(std::string(batch, '\x06'));
        int want = std::min(batch, 100000 - seen);
        // One ETX ends each record, so counting them tells when the batch is complete, however the
        // bytes are spread over the reads.
        const std::string got = qm.port.readUntil(
            [&](const std::string& g) {
                return static_cast<int>(std::count(g.begin(), g.end(), '\x03')) >= want;
            },
            milliseconds(10000));
        std::size_t at = 0;
        for (int i = 0; i < want; ++i) {
            const auto stx = got.find('\x02', at), etx = got.find('\x03', at);
            // On a timeout the text holds fewer frames than wanted; stopping here names the
            // missing record and keeps the substr below from working with npos.
            ASSERT_NE(etx, std::string::npos) << "record " << seen + 1;
            const std::string body = got.substr(stx + 1, etx - stx - 1);
            ASSERT_EQ(body.substr(0, body.find(',')), "1" + std::to_string(seen + 1));
            last = body;
            ++seen;
            // Moves past this ETX, so the next search finds the following frame.
            at = etx + 1;
        }
        if (want < batch) break;
    }
    EXPECT_EQ(seen, 100000);
    // The last record must carry the clock's own time and the normal mark 4; the twelve characters
    // are both of these fields with their commas.
    EXPECT_EQ(last.substr(last.size() - 12), ",100000000,4");
    EXPECT_EQ(qm.port.readFor(milliseconds(100)), ""); // the ACKs beyond the last got nothing
}

TEST(SimProtocols, NoStatusStreamAndTheEchoShowsBothDirections) {
    Instrument qm({"--echo"});
    EXPECT_EQ(qm.port.readFor(milliseconds(300)), ""); // nothing unasked
    EXPECT_EQ(qm.port.exchange(framed("8")), framed("820"));
    // A download has to begin with record 0, so a first record 5 is certain to draw a NAK and a
    // reason in the echo.
    qm.port.exchange(record('4', "0", 5));
    std::string err;
    for (int i = 0; i < 50 && err.find("<NAK>") == std::string::npos; ++i) {
        usleep(20000);
        err = qm.sim.standardError();
    }
    // In the echo "<" marks what the simulator received and ">" what it wrote, with control
    // characters spelled out. The newlines in the expected text also fix the order: the request
    // first, its answer directly after it.
    EXPECT_NE(err.find("< frame 8\n> <STX>820<ETX>\n"), std::string::npos) << err;
    EXPECT_NE(err.find("(record 5 out of order)\n> <NAK>\n"), std::string::npos) << err;
}

// Here the test holds the other end of a terminal pair and the simulator opens the path it is
// given, which it must then report as its first line. The byte counts are whole frames: 5 for STX,
// "820" and ETX, and 35 for STX, 'A', 32 flags and ETX.
TEST(SimProtocols, AnswersOnAGivenDevice) {
    testsupport::PtyPair pty;
    SimProcess sim({"--protocols", "--device", pty.devicePath()});
    ASSERT_EQ(sim.firstLine(), pty.devicePath());
    pty.send(framed("8"));
    EXPECT_EQ(pty.receive(5, milliseconds(10000)), framed("820"));
    pty.send(framed("A"));
    EXPECT_EQ(pty.receive(35, milliseconds(10000)), framed("A1111" + std::string(28, '0')));
}

} // namespace
