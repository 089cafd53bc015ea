// The test cycle: order and length of the phases, completion codes, the flow
// curve, and the packets on the line with noise and cut packets.
#include "sim/cycle.h"
#include "sim/stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

sim::Options options(std::vector<std::string> args) {
    return sim::parseOptions(args);
}

// The statuses of a whole run, as runs of "letter x count".
std::string phaseRuns(sim::TestCycle& c) {
    // The last letter is 0 and the count is 0 at the start, so the first change of status closes
    // an empty run and adds nothing. The string then grows by one run at each change, as in "Y20
    // Z10".
    std::string out;
    char last = 0;
    int count = 0;
    auto close = [&] {
        if (count) out += std::string(out.empty() ? "" : " ") + last + std::to_string(count);
    };
    // A cycle without a test count never finishes, so the guard ends the loop after 100000 packets
    // and the comparison fails instead of hanging.
    for (int guard = 0; !c.finished() && guard < 100000; ++guard) {
        const sim::Sample s = c.next();
        if (s.status != last) {
            close();
            last = s.status;
            count = 0;
        }
        ++count;
    }
    // The last run has no change of status after it, so it has to be closed here or the final
    // ready phase would be missing.
    close();
    return out;
}

TEST(SimCycle, PhasesComeInOrderWithLengthsFromTheCountsAndTheTimeBase) {
    struct Case {
        std::vector<std::string> args;
        const char* runs;
    };
    // N tests give N + 1 ready phases, one before the first test and one after each. With time
    // base 1 a count stands for ten packets, so --zero-time 2 gives Z20 and --fill 1 gives F10,
    // while the default ready phase stays at 20. Without --timebase a count is one packet, as in
    // --fill 33 and F33. A zero time of 0 drops the phase altogether.
    const Case cases[] = {
        {{"--tests", "2"}, "Y20 Z10 F30 S20 R30 Y20 Z10 F30 S20 R30 Y20"},
        {{"--tests", "1", "--zero-time", "0"}, "Y20 F30 S20 R30 Y20"},
        {{"--tests", "1", "--timebase", "1"}, "Y20 Z10 F30 S20 R30 Y20"}, // 1 s counts: 1, 3, 2, 3
        {{"--tests", "1", "--timebase", "1", "--zero-time", "2", "--fill", "1", "--stab", "4", "--read", "5"},
         "Y20 Z20 F10 S40 R50 Y20"},
        {{"--tests", "1", "--fill", "33", "--stab", "1", "--read", "2", "--ready", "1", "--zero-time", "0"},
         "Y1 F33 S1 R2 Y1"},
        {{"--tests", "3", "--ready", "2", "--zero-time", "1", "--fill", "1", "--stab", "1", "--read", "1"},
         "Y2 Z1 F1 S1 R1 Y2 Z1 F1 S1 R1 Y2 Z1 F1 S1 R1 Y2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        sim::TestCycle cycle(options(c.args));
        EXPECT_EQ(phaseRuns(cycle), c.runs);
    }
}

TEST(SimCycle, EndsAfterTheReadyPhaseOfTheLastTestAndStaysReady) {
    sim::TestCycle c(options({"--tests", "1", "--ready", "3", "--completion", "P"}));
    int packets = 0;
    while (!c.finished()) {
        c.next();
        ++packets;
    }
    // The ready length is counted twice, before and after the single test, which makes 96 packets.
    EXPECT_EQ(packets, 3 + 10 + 30 + 20 + 30 + 3);
    EXPECT_EQ(c.testsDone(), 1);
    // A call past the end is allowed: it still gives a ready sample with the completion code of
    // the last test.
    const sim::Sample after = c.next();
    EXPECT_EQ(after.status, 'Y');
    EXPECT_EQ(after.completion, 'P');
}

TEST(SimCycle, RunsWithoutEndWhenNoTestCountIsGiven) {
    sim::TestCycle c(
        options({"--ready", "1", "--zero-time", "0", "--fill", "1", "--stab", "1", "--read", "1"}));
    for (int i = 0; i < 10000; ++i)
        c.next();
    EXPECT_FALSE(c.finished());
    // Without a zero phase a cycle is four packets, Y F S R, so 10000 packets are 2500 cycles. The
    // last packet taken is the read packet of test 2500, so a test counts as done without waiting
    // for the ready phase behind it.
    EXPECT_EQ(c.testsDone(), 2500);
}

TEST(SimCycle, CompletionCodeIsShownInReadyAfterATestOnly) {
    sim::TestCycle c(options({"--tests", "2", "--completion", "A"}));
    while (!c.finished()) {
        const sim::Sample s = c.next();
        SCOPED_TRACE(std::string(1, s.status) + " of test " + std::to_string(s.test));
        // The ready phase before the first test has test number 0 and must show N; the one after a
        // test keeps that test's number.
        const bool afterATest = s.status == 'Y' && s.test > 0;
        EXPECT_EQ(s.completion, afterATest ? 'A' : 'N');
    }
}

TEST(SimCycle, SampleKnowsItsPlaceInThePhase) {
    sim::TestCycle c(options({"--tests", "1"}));
    int expected = 0;
    // The run opens with a ready phase, so starting from Y leaves the expected index at 0 for the
    // first packet.
    char last = 'Y';
    while (!c.finished()) {
        const sim::Sample s = c.next();
        if (s.status != last) expected = 0;
        last = s.status;
        EXPECT_EQ(s.indexInPhase, expected++);
        EXPECT_EQ(s.phaseLength, c.phaseLength(s.phase));
        EXPECT_EQ(s.status, sim::statusLetter(s.phase));
    }
}

// The flow of each phase of one test, in raw counts.
std::map<char, std::vector<int>> flowsByPhase(const sim::Options& o) {
    sim::TestCycle c(o);
    std::map<char, std::vector<int>> flows;
    while (!c.finished()) {
        const sim::Sample s = c.next();
        // The opening ready phase belongs to test 0 and is left out, so the Y list holds only the
        // packets that follow the test.
        if (s.test == 1) flows[s.status].push_back(s.flow);
    }
    return flows;
}

TEST(SimCycle, FlowRisesInFillAndSettlesOnTheLeakFlowInRead) {
    // The second set moves both scale and zero, so the limits below are written in terms of s and
    // z and not as fixed counts.
    for (auto args : {std::vector<std::string>{"--tests", "1"},
                      std::vector<std::string>{"--tests", "1", "--timebase", "1", "--flow-scale", "400",
                                               "--flow-zero", "1000"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const sim::Options o = options(args);
        const int z = o.flowZero, s = o.flowScale;
        auto f = flowsByPhase(o);
        const auto &zero = f['Z'], &fill = f['F'], &stab = f['S'], &read = f['R'], &ready = f['Y'];
        // Zero: a small drift that falls off, so the compensation has something to measure.
        EXPECT_GT(zero.front(), zero.back() + 3);
        EXPECT_NEAR(zero.back(), z + 2, 2);
        // Fill: from about zero flow up towards the peak, rising all the way (noise aside).
        EXPECT_LT(fill.front(), z + 10);
        // With scale 400 and zero 1000 the last fill value must be above 2400.
        EXPECT_GT(fill.back(), z + 3.5 * s);
        // Values five packets apart are compared because noise may make direct neighbours fall.
        for (std::size_t i = 5; i < fill.size(); i += 5)
            EXPECT_GT(fill[i], fill[i - 5]) << i;
        // Stabilisation falls back; read settles on zero + one flow scale.
        EXPECT_LT(stab.back(), stab.front() - s);
        // For scale 400 and zero 1000 this allows 1360 to 1440.
        EXPECT_NEAR(read.back(), z + s, 0.1 * s);
        // The last value and the one two packets earlier may differ by 14 counts at scale 400. The
        // index needs a read phase of at least three packets; both sets have 30.
        EXPECT_LE(std::abs(read.back() - read[read.size() - 3]), 0.03 * s + 2);
        // Ready after the test: back at zero flow.
        EXPECT_NEAR(ready.back(), z, 1);
    }
}

TEST(SimCycle, FlowStaysWithinTheFourDigitsOfItsColumn) {
    // A fill peak of zero plus 3.5 scales would be near 45000 here, so the flow has to be limited
    // to fit the column.
    auto f = flowsByPhase(options({"--tests", "1", "--flow-scale", "9999", "--flow-zero", "9999"}));
    for (auto& [status, flows] : f)
        for (int v : flows)
            EXPECT_TRUE(v >= 0 && v <= 9999) << status << " " << v;
}

TEST(SimStream, PacketsCarryTheScenarioAndTheCycle) {
    sim::StatusStream stream(
        options({"--tests",       "1",    "--version",    "372", "--part",      "12",  "--timebase",   "1",
                 "--zero-time",   "0",    "--fill",       "4",   "--stab",      "5",   "--read",       "6",
                 "--zero-select", "stab", "--flow-scale", "300", "--flow-zero", "450", "--completion", "Z"}));
    int packets = 0;
    while (!stream.finished()) {
        const sim::Piece p = stream.next();
        ++packets;
        ASSERT_EQ(p.bytes, p.packet);
        // A packet is STX, 66 characters, CR and LF. The length is asserted first because the
        // fixed positions below rely on it.
        ASSERT_EQ(p.packet.size(), 69u);
        EXPECT_EQ(p.packet.substr(67), "\r\n");
        EXPECT_EQ(p.packet.substr(1, 3), "372");
        EXPECT_EQ(p.packet.substr(4, 2), "12");
        EXPECT_EQ(p.packet[7], p.sample.status);
        EXPECT_EQ(p.packet[8], p.sample.completion);
        EXPECT_EQ(std::stoi(p.packet.substr(15, 4)), p.sample.flow);
        // Flow scale 300 and flow zero 450, each padded to four digits.
        EXPECT_EQ(p.packet.substr(19, 8), "03000450");
        // The time base digit 1, then the zero, fill, stabilisation and read counts in three
        // digits each: 000, 004, 005, 006.
        EXPECT_EQ(p.packet.substr(27, 13), "1000004005006");
        EXPECT_EQ(p.packet[57], '2');
    }
    // Time base 1 turns the counts 4, 5 and 6 into 40, 50 and 60 packets, and the zero time of 0
    // adds none.
    EXPECT_EQ(packets, 20 + 40 + 50 + 60 + 20);
}

TEST(SimStream, GarbageNeverHoldsAnStxAndLeavesEveryPacketWhole) {
    sim::StatusStream stream(options({"--tests", "2", "--garbage"}));
    std::size_t noisy = 0;
    while (!stream.finished()) {
        const sim::Piece p = stream.next();
        ASSERT_EQ(p.bytes.substr(0, p.packet.size()), p.packet);
        ASSERT_EQ(p.bytes.size(), p.packet.size() + p.noiseLength);
        EXPECT_LE(p.noiseLength, 8u);
        // The search starts at 1 to pass over the packet's own STX. Another one in the noise would
        // look like the start of a packet to a receiver.
        EXPECT_EQ(p.bytes.find('\x02', 1), std::string::npos);
        if (p.noiseLength) ++noisy;
    }
    EXPECT_GT(noisy, 100u);
}

TEST(SimStream, CutPacketsAreShortAndNeverAtTheEdgesOfAPhase) {
    sim::StatusStream stream(options({"--tests", "2", "--cut"}));
    int cut = 0;
    while (!stream.finished()) {
        const sim::Piece p = stream.next();
        const sim::Sample& s = p.sample;
        if (!p.cut) {
            EXPECT_EQ(p.bytes, p.packet);
            continue;
        }
        ++cut;
        EXPECT_GE(s.indexInPhase, 2);
        // The first two and last two packets of a phase stay whole, so a phase of 30 can have cuts
        // at indexes 2 to 27 only.
        EXPECT_LT(s.indexInPhase, s.phaseLength - 2);
        EXPECT_GE(p.bytes.size(), 2u);
        // At most 60 of the 69 characters are left, so a cut packet always lacks its CR and LF.
        EXPECT_LE(p.bytes.size(), 60u);
        EXPECT_EQ(p.packet.substr(0, p.bytes.size()), p.bytes);
    }
    EXPECT_GT(cut, 20);
}

TEST(SimStream, ReadableNamesControlCharacters) {
    // The literal is split after the STX because a hex escape takes every hex digit that follows,
    // and would swallow the 4 and the 0.
    EXPECT_EQ(sim::readable(std::string("\x02"
                                        "40\r\n\x06\x15\x18\xff",
                                        9)),
              "<STX>40<CR><LF><ACK><NAK><CAN><xFF>");
    // Built by count, since a NUL in a plain literal would end the string at length zero.
    EXPECT_EQ(sim::readable(std::string(1, '\0')), "<NUL>");
}

} // namespace
