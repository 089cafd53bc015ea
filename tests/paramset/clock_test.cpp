/*
 * Checks how an option code is split into model, date code and option bits, and how a count of
 * seconds since Jan 01,2004 00:00 becomes a date text. The model and mask functions are tested
 * alone first, then through DecodeOptionCode, which writes the displays of a BareEditor. Dates
 * depend on the regional locale, which is shared by the whole program, so a test that changes it
 * has to set it back.
 */
#include "bare_editor.h"
#include "paramset/clock.h"
#include "platform/failure.h"
#include "platform/numbers.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace paramset;

// The first letter alone picks the model, and its case counts: "s0607" is unknown where "S0607" is
// ALD.
TEST(OptionCode, ModelCodes) {
    const std::pair<const char*, const char*> cases[] = {{"S0607", "ALD"}, {"Q12341A", "BRC"}, {"H1", "CDR"},
                                                         {"s0607", "???"}, {"X9", "???"},      {"", "???"}};
    for (auto [code, model] : cases)
        EXPECT_EQ(ModelCode(code), model) << code;
}

// The mask is the hexadecimal number after the letter and four date characters: "Q12341A" leaves
// "1A". Reading stops at the first character that is no hex digit, so "1fz9" gives 0x1F. Anything
// above 0x7FFF gives 0.
TEST(OptionCode, MaskTable) {
    const std::pair<const char*, int> cases[] = {
        {"Q12341A", 0x1A}, {"S0607", 0},        {"S06071", 1},         {"S0607001F", 0x1F},
        {"S06078000", 0},  {"S0607FFFF", 0},    {"S06077FFF", 0x7FFF}, {"S06070001F", 0x1F},
        {"S0607G1", 0},    {"S06071fz9", 0x1F}, {"S060712345", 0},     {"", 0}};
    for (auto [code, mask] : cases)
        EXPECT_EQ(OptionMask(code), mask) << code;
}

TEST(OptionCode, DecodeWritesTheDisplays) {
    struct Case {
        const char* code;
        const char* model;
        const char* date;
        const char* bits[5]; // temp comp, ref failure, sys zero, cross cooler, block
    };
    // In the first case 0x1A is 16 + 8 + 2, which turns on block, cross cooler and ref failure.
    const Case cases[] = {
        {"Q12341A", "BRC", "1234", {"OFF", "ON", "OFF", "ON", "ON"}},
        {"S0607", "ALD", "0607", {"OFF", "OFF", "OFF", "OFF", "OFF"}},
        {"X9", "???", "9", {"OFF", "OFF", "OFF", "OFF", "OFF"}},
        {"", "???", "", {"OFF", "OFF", "OFF", "OFF", "OFF"}},
        {"H9999001F", "CDR", "9999", {"ON", "ON", "ON", "ON", "ON"}},
        {"H9999FFFF", "CDR", "9999", {"OFF", "OFF", "OFF", "OFF", "OFF"}},
        // One bit each: every option has its own box.
        {"S060701", "ALD", "0607", {"ON", "OFF", "OFF", "OFF", "OFF"}},
        {"S060702", "ALD", "0607", {"OFF", "ON", "OFF", "OFF", "OFF"}},
        {"S060704", "ALD", "0607", {"OFF", "OFF", "ON", "OFF", "OFF"}},
        {"S060708", "ALD", "0607", {"OFF", "OFF", "OFF", "ON", "OFF"}},
        {"S060710", "ALD", "0607", {"OFF", "OFF", "OFF", "OFF", "ON"}},
    };
    // One editor serves all cases, so a display that was not rewritten would keep the former
    // case's text. The all-ON case followed by the all-OFF one would show that.
    paramset_test::BareEditor e;
    const Tx boxes[5] = {Tx::txtOptTempComp, Tx::txtRefFailure, Tx::txtOptSysZero, Tx::txtCCooler,
                         Tx::txtBlock};
    for (const Case& c : cases) {
        e[Tx::txtOptionCode].setText("untouched");
        DecodeOptionCode(c.code, e.ed);
        EXPECT_EQ(e[Tx::txtModel].Text(), c.model) << c.code;
        EXPECT_EQ(e[Tx::txtDateCode].Text(), c.date) << c.code;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(e[boxes[i]].Text(), c.bits[i]) << c.code << " bit " << i;
        EXPECT_EQ(e[Tx::txtOptionCode].Text(), "untouched");
    }
}

TEST(InstrumentClock, WorkedExamples) {
    // 5097600 is 59 days of 86400 seconds, which reaches Feb 29 in a leap year. Halves round to
    // the even number: 3599.5 becomes 3600 and so 01:00, but 3598.5 becomes 3598 and stays at
    // 00:59.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "Jan 01,2004 00:00"},         {"2592000", "Jan 31,2004 00:00"},
        {"5097600", "Feb 29,2004 00:00"},   {"31622399", "Dec 31,2004 23:59"},
        {"100000000", "Mar 03,2007 09:46"}, {"126230400", "Jan 01,2008 00:00"},
        {"31622400", "Jan 01,2005 00:00"},  {" 59 ", "Jan 01,2004 00:00"},
        {"3599.5", "Jan 01,2004 01:00"},    {"3598.5", "Jan 01,2004 00:59"},
    };
    for (auto [n, text] : cases)
        EXPECT_EQ(SecondsToDateTime(n), text) << n;
}

TEST(InstrumentClock, EveryMonthEndStaysInItsMonth) {
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // 2004 (leap), 2005, 2006, 2007 (the year loop walks 0 to 3 times), 2008 (leap, next block).
    long yearStart = 0;
    for (int year = 2004; year <= 2008; ++year) {
        const bool leap = year % 4 == 0;
        const int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        long dayOfYear = 0;
        for (int m = 0; m < 12; ++m) {
            dayOfYear += lengths[m];
            // The last second of the month. For January 2004 it is 30 * 86400 + 86399 = 2678399,
            // and one second more must give Feb 01.
            long lastDay = yearStart + (dayOfYear - 1) * 86400 + 23 * 3600 + 59 * 60 + 59;
            char want[32];
            std::snprintf(want, sizeof want, "%s %02d,%04d 23:59", months[m], lengths[m], year);
            EXPECT_EQ(SecondsToDateTime(std::to_string(lastDay)), want);
            char next[32];
            std::snprintf(next, sizeof next, "%s 01,%04d 00:00", months[(m + 1) % 12],
                          m == 11 ? year + 1 : year);
            EXPECT_EQ(SecondsToDateTime(std::to_string(lastDay + 1)), next);
        }
        yearStart += (leap ? 366 : 365) * 86400L;
    }
}

TEST(InstrumentClock, February2005) {
    // 31622400 is the length of 2004 in seconds. Days count from 0, so day 58 of 2005 is Feb 28
    // and day 59 is already Mar 01.
    EXPECT_EQ(SecondsToDateTime(std::to_string(31622400L + 58 * 86400)), "Feb 28,2005 00:00");
    EXPECT_EQ(SecondsToDateTime(std::to_string(31622400L + 59 * 86400)), "Mar 01,2005 00:00");
}

TEST(InstrumentClock, FailsOnTextsThatNameNoDate) {
    for (const char* bad : {"", "abc", "12x", "-1"})
        EXPECT_THROW(SecondsToDateTime(bad), platform::Failure) << bad;
}

// The calendar holds to the end of 2099 (2100 is no leap year): a count past
// it is no date, not a date in 2100 or 2140 by the wrong leap years.
TEST(InstrumentClock, EndsWithTheLastSecondOf2099) {
    // The 96 years from 2004 to 2099 hold 24 leap years, so 35064 days or 3029529600 seconds; the
    // last valid count is one less.
    EXPECT_EQ(SecondsToDateTime("3029529599"), platform::monthAbbreviation(12) + " 31,2099 23:59");
    // 4294967296 is 2 to the 32nd, which would wrap to 0 in 32 bits and pass for Jan 01,2004.
    for (const char* past : {"3029529600", "4294967296", "68000000000000000", "1e300"})
        EXPECT_THROW(SecondsToDateTime(past), platform::Failure) << past;
}

TEST(InstrumentClock, RegionalMonthNamesAndSeparator) {
    platform::setRegionalLocale(QLocale(QLocale::German));
    // The month's spelling is asked from the platform, since it comes from the locale's data.
    // German also takes the comma as decimal sign, so "3599,5" rounds up to a full hour.
    const std::string month = platform::monthAbbreviation(3);
    EXPECT_EQ(SecondsToDateTime("100000000"), month + " 03,2007 09:46");
    EXPECT_EQ(SecondsToDateTime("3599,5"), platform::monthAbbreviation(1) + " 01,2004 01:00");
    // Without the reset, the English month expected on the next line and in other tests would
    // depend on the order of running.
    platform::resetRegionalLocale();
    EXPECT_EQ(ClockText({2007, 2, 21, 17, 5}), "Feb 21,2007 17:05");
}
