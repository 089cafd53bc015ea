// Reading a test data file back: what the readers accept and what they refuse.
#include "acquisition/test_file_reader.h"
#include "platform/files.h"

#include <gtest/gtest.h>

using namespace acquisition;

namespace {

const char* kHeader = "\"Part #1  ,Set Pressure: 100 PSI\"\r\n"
                      "1000,400,500,1.6,10\r\n"
                      "1,5,5,10,3.72,10,100\r\n"
                      "5,10.6,490,10,20,0.1\r\n"
                      "10,0.5,5,2,\"A1\"\r\n";

} // namespace

TEST(TestFileReader, WhatQM5275WritesReadsBack) {
    HistoryRing ring;
    ring.create(770);
    ring.record(0, 600, "Z");
    ring.record(1, 700, "R");
    TestDataHeader h;
    // The footer holds commas, so it comes back whole only if its quotes keep it a single field.
    h.footer = "Part #1  ,Set Pressure: 100 PSI,  Cal Leak: 10.6 SCCM";
    h.histMaxValue = "4095", h.histMinValue = "0", h.flowZeroYaxisValue = "819", h.secPerDiv = "0.50";
    h.maximumFlow = "10.5", h.version = "4.10", h.leakLimit = "0.25", h.testSeries = "LINE 2";
    const TestFileContents f = parseTestFile(formatTestDataFile(h, ring, -3), "f");
    EXPECT_EQ(f.footer, h.footer);
    EXPECT_EQ(f.top, 4095);
    EXPECT_EQ(f.bottom, 0);
    EXPECT_EQ(f.zero, 819);
    EXPECT_FLOAT_EQ(f.secPerDiv, 0.5f);
    EXPECT_EQ(f.maxFlow, "10.5");
    EXPECT_FLOAT_EQ(f.version, 4.1f);
    EXPECT_FLOAT_EQ(f.leakLimit, 0.25f);
    EXPECT_EQ(f.testSeries, "LINE 2");
    // Two samples were recorded but three come back: the ring's next, empty slot is written as
    // well, with an empty status.
    ASSERT_EQ(f.samples.size(), 3u);
    EXPECT_EQ(f.samples[1].pos, 1);
    EXPECT_EQ(f.samples[1].value, 700);
    EXPECT_EQ(f.samples[1].tempComp, -3);
    EXPECT_EQ(f.samples[1].status, "R");
    EXPECT_EQ(f.samples[2].status, "");
    FileHeader fh;
    fh.FileFooter = "kept";
    // This use leaves two fields untouched: the footer keeps "kept" and the seconds per division
    // stay 0. The temperature offset has no place of its own in the header lines and comes from
    // the samples.
    fillFileHeader(fh, f, HeaderUse::WithoutFooterAndSecPerDiv);
    EXPECT_EQ(fh.FileFooter, "kept");
    EXPECT_EQ(fh.FileSecPerDiv, 0);
    EXPECT_EQ(fh.FileTempComp, -3);
    EXPECT_EQ(fh.FileTestSeries, "LINE 2");
    // Filling the same header again with All overwrites both fields that were left out before.
    fillFileHeader(fh, f, HeaderUse::All);
    EXPECT_EQ(fh.FileFooter, h.footer);
    EXPECT_FLOAT_EQ(fh.FileSecPerDiv, 0.5f);
}

// One whole file and the number of samples it must give. The name becomes part of the test's name,
// so it may hold only letters and digits.
struct Accepted {
    const char* name;
    std::string text;
    std::size_t samples;
};

class TestFileReaderAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(TestFileReaderAccepts, ReadsTheSamples) {
    const TestFileContents f = parseTestFile(GetParam().text, "f");
    EXPECT_EQ(f.samples.size(), GetParam().samples);
    // The top of the range shows that the header was read properly too, also where lines end in a
    // bare line feed.
    EXPECT_EQ(f.top, 1000);
}

// A sample line has four fields: position, value, offset and status. In "2,700,0," the last comma
// still opens a fourth field, so the status is empty and the line valid. Blank lines are accepted
// only after the last sample.
INSTANTIATE_TEST_SUITE_P(
    Forms, TestFileReaderAccepts,
    ::testing::Values(Accepted{"HeaderOnly", kHeader, 0},
                      Accepted{"NoLeadingZeroAndRoundedWholeNumbers",
                               std::string(kHeader) + ".5,699.5,-.4,\"R\"\r\n", 1},
                      Accepted{"TextsWithoutQuotes", std::string(kHeader) + "1,700,0,R\r\n2,700,0,\r\n", 2},
                      Accepted{"LineFeedsOnly", "\"x\"\n1000,400,500,1.6,10\n1,5,5,10,3.72,10,100\n"
                                                "5,10.6,490,10,20,0.1\n10,0.5,5,2,\"A1\"\n1,700,0,\"R\"\n",
                               1},
                      Accepted{"BlankLinesAtTheEnd", std::string(kHeader) + "1,700,0,\"R\"\r\n\r\n  \r\n", 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TestFileReader, RoundsWholeNumbersHalvesToEven) {
    const TestFileContents f = parseTestFile(std::string(kHeader) + "2.5,699.5,-.5,\"R\"\r\n", "f");
    // 2.5 tells the rule apart: rounding halves up would give 3. 699.5 goes to the even 700, and
    // -.5 to 0 rather than -1.
    EXPECT_EQ(f.samples[0].pos, 2);
    EXPECT_EQ(f.samples[0].value, 700);
    EXPECT_EQ(f.samples[0].tempComp, 0);
}

TEST(TestFileReader, KeepsAtMostTheSlotsAskedForAndLooksNoFurther) {
    // With a limit of 2 the third line is never parsed; if it were, "not a sample" would raise an
    // error.
    const TestFileContents f =
        parseTestFile(std::string(kHeader) + "1,700,0,\"R\"\r\n2,700,0,\"R\"\r\nnot a sample\r\n", "f", 2);
    EXPECT_EQ(f.samples.size(), 2u);
}

// A faulty file and the part of the message that must point to the fault.
struct Refused {
    const char* name;
    std::string text;
    std::string says;
};

class TestFileReaderRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(TestFileReaderRefuses, NamesTheFileAndTheLine) {
    try {
        // The path only labels the message; the text is passed in and no file is opened.
        parseTestFile(GetParam().text, "/leak/0604A1.1");
        // Reached only when nothing was thrown, so a faulty file that is accepted fails the test.
        FAIL() << "read";
    } catch (const TestFileError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("/leak/0604A1.1"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TestFileReaderRefuses,
    ::testing::Values(Refused{"Empty", "", "ends within its first five lines"},
                      Refused{"FourLines", "\"x\"\r\n1000,400,500,1.6,10\r\n1,5,5,10,3.72,10,100\r\n5,1,1,1,1,1\r\n",
                              "ends within its first five lines"},
                      Refused{"TopNoNumber", "\"x\"\r\nabc,400,500,1.6,10\r\n1,5,5,10,3.72,10,100\r\n"
                                             "5,10.6,490,10,20,0.1\r\n10,0.5,5,2,\"A1\"\r\n",
                              "Line 2"},
                      Refused{"CommaDecimal", "\"x\"\r\n1000,400,500,1.6,10\r\n1,5,5,10,\"3,72\",10,100\r\n"
                                              "5,10.6,490,10,20,0.1\r\n10,0.5,5,2,\"A1\"\r\n",
                              "Line 3"},
                      Refused{"TopOutsideSixteenBits", "\"x\"\r\n40000,400,500,1.6,10\r\n1,5,5,10,3.72,10,100\r\n"
                                                       "5,10.6,490,10,20,0.1\r\n10,0.5,5,2,\"A1\"\r\n",
                              "Line 2"},
                      Refused{"SampleWithFiveFields", std::string(kHeader) + "1,700,0,\"R\",9\r\n", "Line 6"},
                      Refused{"EmptyLineBetweenSamples", std::string(kHeader) + "1,700,0,\"R\"\r\n\r\n2,7,0,\"R\"\r\n",
                              "Line 7"},
                      Refused{"OffsetOutsideThirtyTwoBits", std::string(kHeader) + "1,700,3000000000,\"R\"\r\n",
                              "Line 6"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TestFileReader, AMissingFileCannotBeOpened) {
    try {
        // A file that cannot be opened raises the same TestFileError as a faulty one, so a caller
        // needs one handler for both.
        readTestFile("/no/such/folder/0604A1.1");
        FAIL() << "read";
    } catch (const TestFileError& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/folder/0604A1.1 cannot be opened"), std::string::npos);
    }
}
