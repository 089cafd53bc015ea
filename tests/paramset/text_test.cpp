/*
 * Checks the text functions that records are built from. CalcChecksum adds up the bytes a text has
 * on the line, ZeroPad fills a text with zeros on the left, and PadRight fills it with blanks on
 * the right.
 */
#include "paramset/text.h"
#include "platform/failure.h"
#include "platform/files.h"

#include <gtest/gtest.h>

using namespace paramset;

// The sum starts at 1, so an empty text gives 1 and "abc" gives 1 + 97 + 98 + 99 = 295.
TEST(CalcChecksum, WorkedResults) {
    struct Case {
        std::string text;
        int sum;
        const char* sent;
    };
    const Case cases[] = {{"abc", 295, "0295"},
                          {"", 1, "0001"},
                          {"400000000", 437, "0437"},
                          {"400204811", 453, "0453"},
                          {"50015000309", 552, "0552"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CalcChecksum(c.text), c.sum) << c.text;
        EXPECT_EQ(ZeroPad(std::to_string(CalcChecksum(c.text)), 4), c.sent) << c.text;
    }
}

TEST(CalcChecksum, CountsBytesAbove127AsTheirByteValue) {
    // Read as a signed char, the byte would count as -1 and the result would be 0 instead of 1 +
    // 255.
    EXPECT_EQ(CalcChecksum(std::string(1, '\xff')), 256);
}

TEST(CalcChecksum, SumsACharacterAsTheOneByteItIsOnTheLine) {
    // "\xc2\xb5" is the program's text of the line's byte 0xB5 (a micro sign).
    EXPECT_EQ(CalcChecksum("\xc2\xb5"), 1 + 0xB5);
    EXPECT_EQ(CalcChecksum(platform::fromSingleByte("2A\xb5,")), CalcChecksum(std::string("2A\xb5,")));
}

TEST(CalcChecksum, OverflowsPast32767) {
    // 32766 from 128 x 255 + 126, so the checksum is exactly 32767.
    std::string text(128, '\xff');
    text.push_back(static_cast<char>(126));
    EXPECT_EQ(CalcChecksum(text), 32767);
    text.back() = static_cast<char>(127);
    // A try block is used because the failure's kind is checked as well as its type, which
    // EXPECT_THROW alone would not do.
    try {
        CalcChecksum(text);
        FAIL() << "no overflow";
    } catch (const platform::Failure& f) {
        EXPECT_EQ(f.kind(), platform::FailureKind::Overflow);
    }
}

TEST(ZeroPad, Table) {
    struct Case {
        const char* text;
        int width;
        const char* result;
    };
    // If the text has a "-", the sign goes first, the text behind it is padded and anything before
    // it is dropped: "12-3" at width 6 becomes "-" plus "00003".
    const Case cases[] = {
        {"5", 2, "05"},         {"12", 2, "12"},       {"123", 2, "123"},    {"", 2, "00"},
        {"12.5", 6, "0012.5"},  {"abc", 6, "000abc"},  {"-25", 6, "-00025"}, {"-", 3, "-00"},
        {"-1234", 3, "-1234"},  {"12-3", 6, "-00003"}, {"7", 0, "7"},        {"7", -3, "7"},
        {"2048", 6, "002048"},  {"", 6, "000000"},     {"1", 1, "1"},        {"x-", 2, "-0"},
        {"1-2-3", 6, "-002-3"}, // the first "-" is the sign; a later one is text
    };
    for (const Case& c : cases) {
        std::string before = c.text;
        EXPECT_EQ(ZeroPad(before, c.width), c.result) << '"' << c.text << "\" " << c.width;
        EXPECT_EQ(before, c.text);
    }
}

TEST(PadRight, Table) {
    struct Case {
        const char* text;
        int width;
        const char* result;
    };
    const Case cases[] = {{"abc", 6, "abc   "},  {"abcdef", 3, "abcdef"}, {"", 2, "  "},
                          {"abc", 3, "abc"},     {"abc", -1, "abc"},      {"05", 6, "05    "},
                          {"abcde", 6, "abcde "}};
    for (const Case& c : cases)
        EXPECT_EQ(PadRight(c.text, c.width), c.result) << c.text << " " << c.width;
}

TEST(PadRight, CountsCharactersNotBytes) {
    // Three characters in four bytes need two blanks for width 5; counting bytes would add one.
    EXPECT_EQ(PadRight("M\xC3\xA4r", 5), "M\xC3\xA4r  ");
}
