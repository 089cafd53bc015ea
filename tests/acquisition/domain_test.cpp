// Table tests of the plain routines: packet fields, scaling, time scale,
// history ring, testconfig.txt and test data files.
#include "acquisition/history_ring.h"
#include "acquisition/packet.h"
#include "acquisition/scaling.h"
#include "acquisition/test_data_file.h"
#include "acquisition/testconfig.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>
#include <vector>

using namespace acquisition;

TEST(PacketFields, CutRelativeToTheFirstStxAndShortenedAtTheEnd) {
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, the digits of 400 would become part of \x02.
    std::string text = "xx\x02"
                       "400";
    auto stx = findStx(text);
    ASSERT_TRUE(stx);
    EXPECT_EQ(*stx, 2u);
    // The version code is the three characters right after the STX. The text ends there, so the
    // part number comes back empty instead of failing.
    EXPECT_EQ(cutField(text, *stx, packet::VersionCode), "400");
    EXPECT_EQ(cutField(text, *stx, packet::PktPartNumber), "");
    // The part number is two columns wide, as the next test shows. With one character left after
    // 372, the field is just that character.
    EXPECT_EQ(cutField("\x02"
                       "3721",
                       0, packet::PktPartNumber),
              "1");
    EXPECT_FALSE(findStx("no start here"));
}

// Positions count line characters: a byte of the upper half, which the
// program's text holds in two bytes, is one column; the field comes back as
// the program's text.
TEST(PacketFields, PositionsCountLineCharacters) {
    // On the line this is nine characters: one before the STX, the STX itself, 372, the two of the
    // part number, then R and Y.
    const std::string received = platform::fromSingleByte("\xE9\x02"
                                                          "372\xB0"
                                                          "1RY");
    // The positions hold for the converted line, not for the received text. There the first
    // character takes two bytes, which would put the STX at 2 instead of 1.
    const std::string line = lineCharacters(received);
    auto stx = findStx(line);
    ASSERT_TRUE(stx);
    EXPECT_EQ(*stx, 1u);
    EXPECT_EQ(cutField(line, *stx, packet::VersionCode), "372");
    EXPECT_EQ(cutField(line, *stx, packet::PktPartNumber), "\u00B0"
                                                           "1");
    EXPECT_EQ(cutField(line, *stx, packet::ModeCode), "R");
    EXPECT_EQ(cutField(line, *stx, packet::TestStatus), "Y");
}

TEST(PacketFields, LenientTextOfFlowReadings) {
    // The leading digits count and leading zeros go. Text with no digit in front gives 0, so a
    // damaged reading still yields a number.
    struct Case {
        const char* field;
        const char* text;
    } cases[] = {{"0123", "123"}, {"12ab", "12"}, {"abcd", "0"}, {"", "0"}, {"0000", "0"}, {"4095", "4095"}};
    for (const Case& c : cases)
        EXPECT_EQ(lenientText(c.field), c.text) << c.field;
}

TEST(PacketFields, NewerFirmwareMarkComparesTheFirstTwoCharacters) {
    // The comparison goes by text order, not by number: A00 counts as newer because A sorts after
    // 4, and a lone 4 sorts before 40.
    struct Case {
        const char* code;
        bool newer;
    } cases[] = {{"400", true}, {"410", true}, {"399", false}, {"372", false},
                 {"4", false},  {"", false},   {"500", true},  {"A00", true}};
    for (const Case& c : cases)
        EXPECT_EQ(versionAtLeast40(c.code), c.newer) << c.code;
}

TEST(PacketFields, CycleTimeAddsTheFourCounts) {
    StatusFields f;
    f.ZeroTimeCount = "020";
    f.FillTimeCount = "200";
    f.StabTimeCount = "150";
    f.ReadTimeCount = "250";
    EXPECT_EQ(cycleTimeText(f), "620");
    // A count that is no number adds 0 and the other three still count: 200 + 150 + 250 = 600.
    f.ZeroTimeCount = "ab";
    EXPECT_EQ(cycleTimeText(f), "600");
}

// The first row works out as 490 + 10/2 x 257 = 1775 for the full-scale count and 490 - 0.2 x 1285
// = 233 for the bottom. In the second, a fifth of 12850 is 2570, which passes the zero of 490 by
// 2080: that is the bias, the top becomes 13340 + 2080 = 15420 and the bottom stays at 0.
TEST(Scaling, WorkedExamples) {
    struct Case {
        double f, s, z;
        std::int32_t temp;
        // Checked leaves the zero count out of the full-scale count (1775 - 490 = 1285). Greyed
        // gives a count of 0, so the bottom lands above the zero: 490 + 0.2 x 490 = 588.
        ZeroShiftState shift;
        std::int32_t maxRaw, bias;
        std::int16_t plotMax, plotMin;
        // True when the top does not fit 16 bits: 64740 + 12360 = 77100 is held at 32767. The last
        // row's bottom is tested with 1285 (216 - 213.8, not below 0) but computed with 1326: 216
        // - 222 = -6.
        bool cut;
    } cases[] = {
        {10, 257, 490, 0, ZeroShiftState::Unchecked, 1775, 0, 1775, 233, false},
        {100, 257, 490, 0, ZeroShiftState::Unchecked, 13340, 2080, 15420, 0, false},
        {10, 257, 490, 0, ZeroShiftState::Checked, 1285, 0, 1285, 331, false},
        {10, 257, 490, 0, ZeroShiftState::Greyed, 0, 0, 0, 588, false},
        {10, 257, 490, 10, ZeroShiftState::Unchecked, 1785, 0, 1785, 231, false},
        {500, 257, 490, 0, ZeroShiftState::Unchecked, 64740, 12360, 32767, 0, true},
        // the offset counts in the bias too
        {100, 257, 490, 100, ZeroShiftState::Unchecked, 13440, 2100, 15540, 0, false},
        // a top of exactly 32767 is not cut
        {2, 20, 32747, 0, ZeroShiftState::Unchecked, 32767, 0, 32767, 32743, false},
        // the bottom's test uses the full-scale count, its value the chart's top (with the bias)
        {10, 257, 216, 0, ZeroShiftState::Checked, 1285, 41, 1326, -6, false},
    };
    for (const Case& c : cases) {
        ScalingInputs in{c.f, c.s, c.z, c.temp, c.shift};
        EXPECT_EQ(maxRawFlowCount(in), c.maxRaw) << c.f;
        EXPECT_EQ(plotBias(in), c.bias) << c.f;
        PlotRange r = calcPlotRange(in);
        EXPECT_EQ(r.plotMax, c.plotMax) << c.f;
        EXPECT_EQ(r.plotMin, c.plotMin) << c.f;
        EXPECT_EQ(r.cut, c.cut) << c.f;
    }
}

TEST(Scaling, LeakLimitCountAndLineHeight) {
    EXPECT_EQ(leakLimitCount(490, 5, 10, 1775), 1132); // 490 + 0.5 x 1285 = 1132.5, halves to even
    // The leak limit is divided by the full-scale flow, so a flow of 0 is reported as a Failure by
    // both functions instead of giving an infinite height.
    EXPECT_THROW(leakLimitCount(490, 5, 0, 1775), platform::Failure);
    // The numbers fit a zero line one sixth of the way up the range: 400 + 600/6 = 500. Half of
    // full scale then lies half way from 500 to 1000, at 750.
    EXPECT_DOUBLE_EQ(leakLimitLineY(400, 1000, 5, 10), 750);
    EXPECT_THROW(leakLimitLineY(400, 1000, 5, 0), platform::Failure);
}

// The rows meet at whole numbers: 385 to 770 gives /10, 155 to 384 gives /5, and so on down to 0
// to 9 for X10. A fraction between two rows, such as 384.5, belongs to neither, and neither do
// values below 0 or above 770.
TEST(Scaling, TimeScaleRowsByCycleTime) {
    struct Case {
        double a;
        const char* caption; // nullptr: no row
        // The X captions draw several pixels per sample and skip none. The / captions draw one
        // pixel and skip the samples between: /10 skips 9, so one in ten is drawn.
        int pps, skip;
    } cases[] = {
        {770, "/10", 1, 9},     {385, "/10", 1, 9},     {384, "/5", 1, 4},     {155, "/5", 1, 4},
        {154, "/2", 1, 1},      {78, "/2", 1, 1},       {77, "X1", 1, 0},      {62, "X1", 1, 0},
        {39, "X1", 1, 0},       {38, "X2", 2, 0},       {16, "X2", 2, 0},      {15, "X5", 5, 0},
        {10, "X5", 5, 0},       {9, "X10", 10, 0},      {0, "X10", 10, 0},     {771, nullptr, 0, 0},
        {-1, nullptr, 0, 0},    {384.5, nullptr, 0, 0}, {9.5, nullptr, 0, 0},  {770.5, nullptr, 0, 0},
        {154.5, nullptr, 0, 0}, {77.5, nullptr, 0, 0},  {38.5, nullptr, 0, 0}, {15.5, nullptr, 0, 0}};
    for (const Case& c : cases) {
        auto row = timeScaleFor(c.a);
        if (!c.caption) {
            EXPECT_FALSE(row) << c.a;
            // There is no row to look into here, so the checks below must not be reached.
            continue;
        }
        ASSERT_TRUE(row) << c.a;
        EXPECT_EQ(row->caption, c.caption) << c.a;
        EXPECT_EQ(row->pixelsPerSample, c.pps) << c.a;
        EXPECT_EQ(row->skipSamples, c.skip) << c.a;
    }
}

// Seven steps go once round the cycle and end at X1 again. Each result is fed into the next call,
// so one wrong step also shows in those after it.
TEST(Scaling, TimeIncrementCycleFromX1WithSecondsPerDivision) {
    const char* captions[] = {"X2", "X5", "X10", "/10", "/5", "/2", "X1"};
    const char* secs[] = {"0.50", "0.20", "0.10", "10.00", "5.00", "2.00", "1.00"};
    std::string caption = "X1";
    for (int i = 0; i < 7; ++i) {
        TimeScale t = nextTimeIncrement(caption);
        EXPECT_EQ(t.caption, captions[i]);
        EXPECT_EQ(platform::fixedText(secPerDiv(770, t.pixelsPerSample, t.skipSamples), 2), secs[i]);
        caption = t.caption;
    }
    // A caption outside the cycle does not fail; it leads to /10.
    EXPECT_EQ(nextTimeIncrement("anything").caption, "/10");
    EXPECT_EQ(platform::fixedText(divisionsDisplayed(770), 1), "77.1");
    EXPECT_EQ(platform::fixedText(divisionsDisplayed(770), 0), "77");
}

TEST(HistoryRingTest, WrapsAfterSlot769) {
    HistoryRing r;
    r.create(770);
    // The ring has three slots more than the 770 it was created for. Records go to slots 0 to 769,
    // which leaves slot 770 blank for the last line of a saved file.
    EXPECT_EQ(r.slotCount(), 773);
    for (int i = 0; i < 769; ++i)
        r.record(static_cast<std::int16_t>(i), 1, "R");
    EXPECT_EQ(r.HistCount, 769);
    r.record(769, 2, "R"); // the 770th goes to slot 769
    EXPECT_EQ(r.HistValue[769], 2);
    EXPECT_EQ(r.HistIndex, 0);
    EXPECT_EQ(r.HistCount, 770);
    EXPECT_TRUE(r.HistWrapped);
    r.record(5, 3, "Y"); // the next goes to slot 0
    EXPECT_EQ(r.HistValue[0], 3);
    // The count stops at 770 once the ring is full; from then on a new record replaces the oldest
    // one.
    EXPECT_EQ(r.HistCount, 770);
    // Emptying also blanks the slots themselves, so no old sample can turn up in the line written
    // after the last record.
    r.empty();
    EXPECT_EQ(r.HistCount, 0);
    EXPECT_EQ(r.HistIndex, 0);
    EXPECT_FALSE(r.HistWrapped);
    EXPECT_EQ(r.HistValue[0], 0);
    EXPECT_EQ(r.HistStatus[769], "");
}

TEST(TestConfigFile, ParsesTheThirteenValues) {
    // Five settings stand on the first line and the eight plot colours on the second. The colours
    // are kept as text.
    TestConfig c = parseTestConfig("1,25.5,4,2,1\r\n2,3,4,5,6,7,8,9\r\n");
    EXPECT_EQ(c.valuesRead, 13);
    EXPECT_EQ(c.trendMode, 1);
    EXPECT_FLOAT_EQ(c.maximumFlow, 25.5f);
    EXPECT_EQ(c.screenClearCount, 4);
    EXPECT_EQ(c.port, 2);
    EXPECT_EQ(c.leakLimitLine, 1);
    EXPECT_EQ(c.colours[0], "2");
    EXPECT_EQ(c.colours[7], "9");
}

// A value the file does not hold, or one that is no value of its kind, takes
// its design value and is named.
TEST(TestConfigFile, TooFewOrBadValuesTakeTheirDesignValues) {
    struct Case {
        const char* text;
        // Counts the values the text holds, good or bad: the row with abc still reads 13, while
        // 3,10 reads 2 and has the other 11 replaced.
        int read;
        int mode;
        float flow;
        // A fraction is rounded here and not named as replaced (3.6 gives 4), whereas a colour of
        // 2.5 is refused and takes its design value.
        int clear;
        const char* colour0;
        const char* colour7;
        // The names come in file order. They number the colours from 1, so plot colour 1 is
        // colours[0].
        std::vector<std::string> replaced;
    } cases[] = {
        {"3,10\r\n", 2, 3, 10, 8, "14", "13",
         {"screen-clear count 8", "Comm Port 1", "leak-limit line off", "plot colour 1 code 14",
          "plot colour 2 code 0", "plot colour 3 code 8", "plot colour 4 code 9", "plot colour 5 code 10",
          "plot colour 6 code 11", "plot colour 7 code 12", "plot colour 8 code 13"}},
        {"3,12.5,8,1,0\r\n4,0,8\r\n", 8, 3, 12.5, 8, "4", "13",
         {"plot colour 4 code 9", "plot colour 5 code 10", "plot colour 6 code 11", "plot colour 7 code 12",
          "plot colour 8 code 13"}},
        {"2,abc,3.6,1,0\r\n14,0,8,9,10,11,12,13\r\n", 13, 2, 10, 4, "14", "13", {"full-scale flow 10"}},
        {"7,0,x,3,5\r\n16,-1,2.5,q,10,11,12,1\r\n", 13, 3, 10, 8, "14", "1",
         {"trend mode Automatic Test Retriggering", "full-scale flow 10", "screen-clear count 8", "Comm Port 1",
          "leak-limit line off", "plot colour 1 code 14", "plot colour 2 code 0", "plot colour 3 code 8",
          "plot colour 4 code 9"}},
        {"1,-5,8,2,1\r\n14,0,8,9,10,11,12,13\r\n", 13, 1, 10, 8, "14", "13", {"full-scale flow 10"}},
        {"1,25.5,4,2,1\r\n2,3,4,5,6,7,8,9\r\n", 13, 1, 25.5, 4, "2", "9", {}},
    };
    for (const Case& c : cases) {
        TestConfig t = parseTestConfig(c.text);
        EXPECT_EQ(t.valuesRead, c.read) << c.text;
        EXPECT_EQ(t.trendMode, c.mode) << c.text;
        EXPECT_FLOAT_EQ(t.maximumFlow, c.flow) << c.text;
        EXPECT_EQ(t.screenClearCount, c.clear) << c.text;
        EXPECT_EQ(t.colours[0], c.colour0) << c.text;
        EXPECT_EQ(t.colours[7], c.colour7) << c.text;
        EXPECT_EQ(t.replaced, c.replaced) << c.text;
    }
    TestConfig none = parseTestConfig("");
    EXPECT_EQ(none.replaced.size(), 13u);
    EXPECT_FLOAT_EQ(none.maximumFlow, 10);
}

TEST(TestConfigFile, WritesTwoLinesWithPoints) {
    TestConfigValues v;
    v.trendMode = 3;
    v.maximumFlow = 25.5;
    v.screenClearCount = 8;
    v.port = 1;
    v.leakLimitLine = 0;
    v.colours = {14, 0, 8, 9, 10, 11, 12, 13};
    // The order is the one parseTestConfig reads, so a written file can be read back.
    EXPECT_EQ(formatTestConfig(v), "3,25.5,8,1,0\r\n14,0,8,9,10,11,12,13\r\n");
}

TEST(TestDataFileFormat, HeaderAndOneLinePerSlotUpToTheCount) {
    TestDataHeader h;
    h.footer = "Part #1  ,Set Pressure: 10.0 PSI";
    h.histMaxValue = "1775";
    h.histMinValue = "233";
    h.flowZeroYaxisValue = "490";
    h.secPerDiv = "1.00";
    h.maximumFlow = "10";
    h.partNumber = "01";
    h.fillTime = "5";
    h.stabTime = "5";
    h.readTime = "10.0";
    h.version = "3.72";
    h.flowSlopeLim = "10.0";
    h.pressReference = "10.0";
    h.leakLimit = "5.0";
    h.calLeak = "10.6";
    // This field is written as a number, so a text without leading digits goes out as 0, the third
    // value of the file's fourth line.
    h.flowZero = "STAB";
    h.flowNegLimit = "10.0";
    h.pressureTol = "20";
    h.timeBase = "0.1";
    h.maxSlope = "10.0";
    h.tcFactor = "0";
    h.minFlow = ".5";
    h.zeroTime = "1";
    h.testSeries = "LINE2";
    HistoryRing r;
    r.create(770);
    r.record(0, 500, "F");
    r.record(1, 510, "S");
    // Two records give three sample lines, since the slot at the count is written too. Its
    // position of 0 is what ends the curve when the chart is drawn: positions no longer grow
    // there. The 7 goes into each sample line, the blank one included.
    std::string text = formatTestDataFile(h, r, 7);
    EXPECT_EQ(text, "\"Part #1  ,Set Pressure: 10.0 PSI\"\r\n"
                    "1775,233,490,1,10\r\n"
                    "1,5,5,10,3.72,10,10\r\n"
                    "5,10.6,0,10,20,0.1\r\n"
                    "10,0,0.5,1,\"LINE2\"\r\n"
                    "0,500,7,\"F\"\r\n"
                    "1,510,7,\"S\"\r\n"
                    "0,0,7,\"\"\r\n");
}

TEST(TestDataFileFormat, EmptyRingGivesSixLinesAndAWrappedRing771SampleLines) {
    TestDataHeader h;
    HistoryRing r;
    r.create(770);
    auto lines = [](const std::string& t) {
        int n = 0;
        for (std::size_t p = 0; (p = t.find("\r\n", p)) != std::string::npos; p += 2)
            ++n;
        return n;
    };
    // Five header lines and the blank slot 0.
    EXPECT_EQ(lines(formatTestDataFile(h, r, 0)), 6);
    // 800 records go past the 770 slots, so the ring has wrapped and its count stands at 770.
    // Slots 0 to 770 make 771 lines.
    for (int i = 0; i < 800; ++i)
        r.record(static_cast<std::int16_t>(i % 770), 9, "R");
    std::string text = formatTestDataFile(h, r, -3);
    EXPECT_EQ(lines(text), 5 + 771);
    // The text looked for is 11 characters long, so a search from 14 before the end can find it in
    // the last line alone.
    EXPECT_NE(text.find("0,0,-3,\"\"\r\n", text.size() - 14), std::string::npos);
}

// A double quote in a text (the footer's packet columns, the test series, a
// status letter) is written as an apostrophe: the field reader takes every
// field of the file where it was written.
TEST(TestDataFileFormat, DoubleQuotesInTextsAreWrittenAsApostrophes) {
    TestDataHeader h;
    h.footer = "Part #0\"  ,Set Pressure: 1\"0 PSI,  Cal Leak: \"\" SCCM";
    // The comma checks the quoting as well: the series must come back as one field, not two.
    h.testSeries = "A\"1,B";
    h.maximumFlow = "10";
    h.zeroTime = "1";
    HistoryRing r;
    r.create(770);
    r.record(0, 500, "\"");
    r.record(1, 510, "R");
    std::string text = formatTestDataFile(h, r, 7);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "\"Part #0'  ,Set Pressure: 1'0 PSI,  Cal Leak: '' SCCM\"");
    platform::FieldReader reader(text);
    std::vector<std::string> fields;
    while (!reader.atEnd())
        fields.push_back(reader.next());
    // One footer, then 5, 7, 6 and 5 header values make 24 fields, followed by three sample lines
    // of four. The test stops here on a wrong count because the indexes below rely on it.
    ASSERT_EQ(fields.size(), 1u + 5 + 7 + 6 + 5 + 3 * 4);
    EXPECT_EQ(fields[0], "Part #0'  ,Set Pressure: 1'0 PSI,  Cal Leak: '' SCCM");
    EXPECT_EQ(fields[5], "10"); // line 2 ends with the full-scale flow
    EXPECT_EQ(fields[22], "1"); // line 5: the zero time, then the test series
    EXPECT_EQ(fields[23], "A'1,B");
    const std::vector<std::string> samples(fields.begin() + 24, fields.end());
    EXPECT_EQ(samples,
              (std::vector<std::string>{"0", "500", "7", "'", "1", "510", "7", "R", "0", "0", "7", ""}));
}

TEST(SaveFileName, DatePartAndNumbering) {
    EXPECT_EQ(datePart(QDate(2026, 6, 4)), "0604");
    EXPECT_EQ(datePart(QDate(2026, 12, 25)), "1225");
    EXPECT_EQ(nextExtNumber(""), "1");
    EXPECT_EQ(nextExtNumber("1"), "2");
    EXPECT_EQ(nextExtNumber("7abc"), "8");
    // Taking a number back undoes one step of nextExtNumber. From 1 it returns to the empty text,
    // whose next number is 1 again.
    EXPECT_EQ(takenBackExtNumber("2"), "1");
    EXPECT_EQ(takenBackExtNumber("1"), "");
    EXPECT_EQ(takenBackExtNumber(""), "");
}

TEST(SaveFileName, PlainNamesOnly) {
    // An empty result means the name can be used; otherwise the text tells the problem. Both kinds
    // of slash are refused.
    EXPECT_EQ(plainNameProblem("0604LINE2.3"), "");
    EXPECT_EQ(plainNameProblem("0604.abc"), "");
    EXPECT_NE(plainNameProblem("0604A/B.1"), "");
    EXPECT_NE(plainNameProblem("0604A1.x\\y"), "");
    // The zero character is appended on its own because a string built from a plain literal would
    // end before it.
    EXPECT_NE(plainNameProblem(std::string("0604A1.", 7) + '\0'), "");
}
