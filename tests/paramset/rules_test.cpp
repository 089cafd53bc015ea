/*
 * Checks how stored counts become display texts, how texts become counts again, and how the
 * compensation, gross limit and customer code rules decide. RenderValue takes the decimal places
 * from a Module1, ComputeCompLimits writes four bounds into one, and CompCheck then uses such a
 * bound to correct a setting. Reading and writing numbers depends on the regional locale, which is
 * shared state, so a test that changes it must restore it before it ends.
 */
#include "paramset/rules.h"
#include "platform/failure.h"
#include "platform/numbers.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace paramset;

namespace {
Module1 withDecimals(int flow, int pres) {
    Module1 m;
    m.FlowNumDecimals = static_cast<std::int16_t>(flow);
    m.PresNumDecimals = static_cast<std::int16_t>(pres);
    return m;
}
// The destructor restores the locale, so a failed ASSERT that returns early cannot leave the comma
// active for later tests.
struct CommaLocale {
    CommaLocale() { platform::setRegionalLocale(QLocale(QLocale::German)); }
    ~CommaLocale() { platform::resetRegionalLocale(); }
};
} // namespace

TEST(DisplayRules, Table) {
    struct Case {
        Rule rule;
        int v;
        const char* timeBase;
        int flowDec, presDec;
        const char* text;
    };
    // Flow and Pressure divide by ten to the power of their own decimal count: 5 with two flow
    // decimals is 5 / 100 = 0.05. The time base must be exactly "1 SEC" to mean whole seconds; " 1
    // SEC" and "1 sec" still divide by ten. FastCycle shows OFF for a quotient below 1 (9 is 0.9),
    // while Delay shows it for 0 alone and renders 1 as 0.1. Step drops the fraction, so 19 gives
    // 1.
    const Case cases[] = {
        {Rule::Flow, 5, "", 2, 0, "0.05"},
        {Rule::Flow, 100, "", 2, 0, "1"},
        {Rule::Flow, 0, "", 2, 0, "0"},
        {Rule::Flow, 125, "", 1, 0, "12.5"},
        {Rule::Pressure, 999, "", 0, 1, "99.9"},
        {Rule::Pressure, 999, "", 1, 0, "999"},
        {Rule::FastCycle, 0, "0.1 SEC", 0, 0, "OFF"},
        {Rule::FastCycle, 9, "0.1 SEC", 0, 0, "OFF"},
        {Rule::FastCycle, 10, "0.1 SEC", 0, 0, "1"},
        {Rule::FastCycle, 15, "0.1 SEC", 0, 0, "1.5"},
        {Rule::FastCycle, 0, "1 SEC", 0, 0, "OFF"},
        {Rule::FastCycle, 1, "1 SEC", 0, 0, "1"},
        {Rule::FastCycle, 5, "", 0, 0, "OFF"},
        {Rule::FastCycle, 5, "1 sec", 0, 0, "OFF"},
        {Rule::Delay, 0, "", 0, 0, "OFF"},
        {Rule::Delay, 1, "", 0, 0, "0.1"},
        {Rule::Delay, 999, "", 0, 0, "99.9"},
        {Rule::Step, 25, "", 0, 0, "2"},
        {Rule::Step, 19, "", 0, 0, "1"},
        {Rule::Step, 9, "", 0, 0, "0"},
        {Rule::Count, -500, "", 0, 0, "-500"},
        {Rule::Tenths, 9999, "", 0, 0, "999.9"},
        {Rule::Tenths, 200, "", 0, 0, "20"},
        {Rule::Time, 50, "0.1 SEC", 0, 0, "5"},
        {Rule::Time, 50, "1 SEC", 0, 0, "50"},
        {Rule::Time, 25, "", 0, 0, "2.5"},
        {Rule::Time, 8, " 1 SEC", 0, 0, "0.8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderValue(c.rule, c.v, c.timeBase, withDecimals(c.flowDec, c.presDec)), c.text)
            << static_cast<int>(c.rule) << " " << c.v << " '" << c.timeBase << "'";
}

TEST(DisplayRules, ManyDecimalsAreWrittenOut) {
    EXPECT_EQ(RenderValue(Rule::Flow, 5, "", withDecimals(5, 0)), "0.00005");
    EXPECT_EQ(RenderValue(Rule::Flow, -123, "", withDecimals(7, 0)), "-0.0000123");
    EXPECT_EQ(QuotientText(1e20), "100000000000000000000");
}

TEST(DisplayRules, RegionalComma) {
    CommaLocale comma;
    EXPECT_EQ(RenderValue(Rule::Flow, 125, "", withDecimals(1, 0)), "12,5");
    EXPECT_EQ(RenderValue(Rule::Delay, 25, "", withDecimals(0, 0)), "2,5");
    EXPECT_EQ(RenderValue(Rule::Flow, 5, "", withDecimals(2, 0)), "0,05");
    EXPECT_EQ(TenthsOf("2,5"), 25);
    // The instrument's own form reads under every regional setting; a mixture reads under none.
    EXPECT_EQ(TenthsOf("2.5"), 25);
    EXPECT_EQ(ScaledOf("0.10", 2), 10);
    // German uses the point for grouping, yet a text holding both separators is refused instead of
    // being read as 1002.5.
    EXPECT_THROW(TenthsOf("1.002,5"), platform::Failure);
}

// WholeTimes10Of multiplies after rounding and so loses a fraction, whereas TenthsOf and ScaledOf
// multiply first and keep it: "1.50" gives 15.
TEST(Conversions, FileTextsToCounts) {
    EXPECT_EQ(WholeTimes10Of("2"), 20);
    EXPECT_EQ(WholeTimes10Of("3"), 30);
    EXPECT_EQ(WholeTimes10Of("2.5"), 20); // rounded to a whole number first, halves to even
    EXPECT_EQ(WholeTimes10Of("3.5"), 40);
    EXPECT_EQ(WholeOf("2.5"), 2);
    EXPECT_EQ(WholeOf("3.5"), 4);
    EXPECT_EQ(TenthsOf("1.50"), 15);
    EXPECT_EQ(TenthsOf("0.3"), 3);
    EXPECT_EQ(ScaledOf("9.99", 2), 999);
    EXPECT_EQ(ScaledOf("0.05", 2), 5);
    EXPECT_EQ(ScaledOf("12.5", 1), 125);
    EXPECT_THROW(WholeOf(""), platform::Failure);
    EXPECT_THROW(WholeOf("abc"), platform::Failure);
    // 4000 itself fits 16 bits, but the product 40000 passes 32767, so the result is range-checked
    // as well.
    EXPECT_THROW(WholeTimes10Of("4000"), platform::Failure);
    EXPECT_THROW(WholeOf("40000"), platform::Failure);
}

TEST(Conversions, TenthsMultiplyInSingleFlowAndPressureInDouble) {
    // 1.45 as a single is 1.45000005; ten times that is 14.5000005 in double precision but
    // exactly 14.5 in single precision, which rounds to the even 14.
    struct Case {
        const char* text;
        int tenths, scaledOne;
    };
    // "0.05" splits the same way: 0.500000007 in double rounds up to 1, while the single product
    // is exactly 0.5 and goes to the even 0.
    const Case cases[] = {{"1.45", 14, 15}, {"2.45", 24, 25}, {"0.05", 0, 1}, {"1.5", 15, 15}, {"0.3", 3, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(TenthsOf(c.text), c.tenths) << c.text;
        EXPECT_EQ(ScaledOf(c.text, 1), c.scaledOne) << c.text;
    }
}

// The positive bound is (4095 - flow zero) * 2 / flow factor and the negative one (flow zero -
// 100) * 2 / flow factor: 7210 / 25.7 = 280.54 and 780 / 25.7 = 30.35 here. Both are limited to
// FlowMaxValue. A temperature factor of 0 means no division, so CompPosMax and CompNegMax then
// equal the flow bounds.
TEST(CompLimits, WorkedExamples) {
    Module1 m = withDecimals(1, 0);
    m.FlowMaxValue = *FlowMaxFor(1);
    ASSERT_TRUE(ComputeCompLimits(m, "490", "25.7", "0"));
    EXPECT_FLOAT_EQ(m.CompPosFlowMax, 99.9f); // 280.54 limited
    EXPECT_FLOAT_EQ(m.CompNegFlowMax, 30.350195f);
    EXPECT_FLOAT_EQ(m.CompPosMax, 99.9f);
    EXPECT_FLOAT_EQ(m.CompNegMax, 30.350195f);
    ASSERT_TRUE(ComputeCompLimits(m, "490", "25.7", "2.5"));
    EXPECT_FLOAT_EQ(m.CompPosMax, 39.96f);
    EXPECT_FLOAT_EQ(m.CompNegMax, 12.140078f);
    // Below FlowMaxValue the quotient itself: (4095 - 490) * 2 / 257 with 0 decimals' 999.
    Module1 wide = withDecimals(0, 0);
    wide.FlowMaxValue = 999;
    ASSERT_TRUE(ComputeCompLimits(wide, "490", "25.7", "0"));
    EXPECT_FLOAT_EQ(wide.CompPosFlowMax, 280.54474f);
    // A factor between 0 and 1 lifts the bound above FlowMaxValue.
    ASSERT_TRUE(ComputeCompLimits(m, "490", "25.7", "0.5"));
    // The limit is applied before the division and not again after it: 99.9 / 0.5 = 199.8.
    EXPECT_FLOAT_EQ(m.CompPosMax, 199.8f);
}

// These results need EXPECT_EQ, because EXPECT_FLOAT_EQ accepts a distance of four units in the
// last place and the single and double results differ by one.
TEST(CompLimits, ArithmeticOfTheInstrument) {
    // The flow factor is a double and the quotient is stored as a single: 780 / 25.7 is
    // 30.3501949 as a single; a single flow factor would give 30.350193.
    Module1 m = withDecimals(1, 0);
    m.FlowMaxValue = 99.9f;
    ASSERT_TRUE(ComputeCompLimits(m, "490", "25.7", "0"));
    EXPECT_EQ(m.CompNegFlowMax, 30.3501949f);
    // The division by the temperature factor is a single one: 7990 / 8.2 = 974.390259 as a
    // single, divided by 1.1 in single precision is 885.809326 (885.809265 in double).
    Module1 wide = withDecimals(0, 0);
    wide.FlowMaxValue = 999;
    ASSERT_TRUE(ComputeCompLimits(wide, "100", "8.2", "1.1"));
    EXPECT_EQ(wide.CompPosFlowMax, 974.390259f);
    EXPECT_EQ(wide.CompPosMax, 885.809326f);
    // The negative side is limited to FlowMaxValue too: (4000 - 100) * 2 / 25.7 = 303.5.
    ASSERT_TRUE(ComputeCompLimits(m, "4000", "25.7", "0"));
    EXPECT_FLOAT_EQ(m.CompNegFlowMax, 99.9f);
    EXPECT_FLOAT_EQ(m.CompPosFlowMax, 7.3929963f);
    // The flow zero is read as the nearest whole number, halves to even: 489.5 is 490.
    Module1 half = withDecimals(1, 0);
    half.FlowMaxValue = 99.9f;
    ASSERT_TRUE(ComputeCompLimits(half, "489.5", "25.7", "0"));
    EXPECT_EQ(half.CompNegFlowMax, 30.3501949f);
}

// A flow zero below 100 makes the negative bound negative: (50 - 100) * 2 / 25.7 = -3.89. No count
// from 0 up can satisfy it, so CompCheck answers 0, even for 0 itself.
TEST(CompLimits, NegativeBoundForSmallFlowZero) {
    Module1 m = withDecimals(1, 0);
    m.FlowMaxValue = 99.9f;
    ASSERT_TRUE(ComputeCompLimits(m, "50", "25.7", "0"));
    EXPECT_LT(m.CompNegMax, 0);
    EXPECT_EQ(CompCheck(1, m.CompNegMax, 1), 0);
    EXPECT_EQ(CompCheck(0, m.CompNegMax, 1), 0); // the same value again: runs nothing
}

TEST(CompLimits, TextsThatComputeNothingLeaveTheEarlierValues) {
    struct Case {
        const char* z;
        const char* f;
        const char* t;
    };
    // The doubled difference must stay within 32767: 4095 + 12289 and 16484 - 100 are both 16384,
    // which doubles to 32768. A blank temperature factor stops the calculation, although "0" is
    // valid.
    const Case cases[] = {
        {"", "25.7", "0"},       {"490", "", "0"},       {"490", "25.7", ""},     // blank
        {"abc", "25.7", "0"},    {"490", "x", "0"},      {"490", "25.7", "warm"}, // no number
        {"490", "0", "0"},       {"490", "0.0", "2.5"},                           // flow factor 0
        {"-12289", "25.7", "0"}, {"16484", "25.7", "0"}, {"40000", "25.7", "0"},  // 16-bit overflow
    };
    for (const Case& c : cases) {
        Module1 m = withDecimals(1, 0);
        m.FlowMaxValue = 99.9f;
        m.CompPosFlowMax = 1, m.CompNegFlowMax = 2, m.CompPosMax = 3, m.CompNegMax = 4;
        EXPECT_FALSE(ComputeCompLimits(m, c.z, c.f, c.t)) << c.z << " " << c.f << " " << c.t;
        EXPECT_EQ(m.CompPosFlowMax, 1);
        EXPECT_EQ(m.CompNegFlowMax, 2);
        EXPECT_EQ(m.CompPosMax, 3);
        EXPECT_EQ(m.CompNegMax, 4);
    }
    // The edges of the 16-bit range still compute.
    Module1 m = withDecimals(1, 0);
    m.FlowMaxValue = 99.9f;
    EXPECT_TRUE(ComputeCompLimits(m, "-12288", "25.7", "0"));
    EXPECT_TRUE(ComputeCompLimits(m, "16483", "25.7", "0"));
}

// CompCheck returns a replacement only if the count, read with its decimals, is greater than the
// bound. 350 is 35.0, above 30.35, so the answer is the bound as a count, 303.50195 rounded to
// 304. Rounding up can leave the new value still above the bound, so a caller that applies the
// result repeatedly must stop once the value no longer changes.
TEST(CompCheck, Chain350To304) {
    const float bound = 30.350195f;
    EXPECT_EQ(CompCheck(350, bound, 1), 304);
    EXPECT_EQ(CompCheck(304, bound, 1), 304); // 30.4 > 30.35: the same value again ends the chain
    EXPECT_EQ(CompCheck(303, bound, 1), std::nullopt);
    EXPECT_EQ(CompCheck(999, 99.9f, 1), std::nullopt); // equal is allowed
    EXPECT_EQ(CompCheck(999, 5000.0f, 1), std::nullopt);
    EXPECT_EQ(CompCheck(10, -3.0f, 1), 0);
    EXPECT_EQ(CompCheck(999, 199.8f, 2), std::nullopt); // 9.99 within
    EXPECT_EQ(CompCheck(999, 1.5f, 0), 2);              // 1.5 -> 2, halves to even
    EXPECT_EQ(CompCheck(999, 2.5f, 0), 2);
}

// The first text is the leak limit and the second the gross limit. A result comes back only if the
// leak limit is strictly greater, so equal or blank texts yield none.
TEST(GrossLimit, FollowsTheLeakLimitUpwards) {
    auto r = GrossCheck("12.5", "11", 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->scroll, 125);
    EXPECT_FALSE(GrossCheck("12.5", "12.5", 1));
    EXPECT_FALSE(GrossCheck("10", "11", 1));
    EXPECT_FALSE(GrossCheck("12.5", "", 1));
    EXPECT_FALSE(GrossCheck("", "3", 1));
    // Scaled beyond 0..999: the text follows, the scroll bar keeps its value.
    r = GrossCheck("150", "11", 1);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->scroll);
    // The scaled leak limit is rounded to the nearest whole number; 0 and 999 are within range.
    const std::pair<const char*, int> follows[] = {{"99.9", 999}, {"0", 0}, {"0.7", 7}, {"12.56", 126}};
    for (auto [leak, scroll] : follows) {
        // A gross limit of -1 lies below every leak text in the table, "0" included, so each call
        // must return a result.
        r = GrossCheck(leak, "-1", 1);
        ASSERT_TRUE(r) << leak;
        EXPECT_EQ(r->scroll, scroll) << leak;
    }
}

TEST(CustomerCode, WhatStays) {
    // A readable number is enough here, so a sign, blanks, an exponent or grouping pass. Sending
    // is stricter: RecordSendable refuses "1e5" in txtCustCode.
    const std::pair<const char*, bool> cases[] = {
        {"123456", true}, {"1234567", false}, {"12a", false}, {"", false},     {"0", true},
        {" 12 ", true},   {"-12", true},      {"1.5", true},  {"1,234", true}, {"1e3", true},
        {"1.2.3", false}, {",12", false},     {"abc", false}, {"999999", true}};
    for (auto [text, stays] : cases)
        EXPECT_EQ(CustomerCodeAccepted(text), stays) << '"' << text << '"';
}

TEST(CustomerCode, CommaLocale) {
    CommaLocale comma;
    EXPECT_TRUE(CustomerCodeAccepted("1,5"));
    EXPECT_TRUE(CustomerCodeAccepted("1.234"));
    EXPECT_FALSE(CustomerCodeAccepted("1,2,3"));
}

TEST(Decimals, Texts) {
    EXPECT_EQ(DecimalsOf(""), 0);
    EXPECT_EQ(DecimalsOf("1"), 1);
    EXPECT_EQ(DecimalsOf("5"), 5);
    EXPECT_EQ(DecimalsOf("abc"), std::nullopt);
    EXPECT_EQ(DecimalsOf("99999"), std::nullopt);
    EXPECT_FLOAT_EQ(*FlowMaxFor(0), 999.0f);
    EXPECT_FLOAT_EQ(*FlowMaxFor(1), 99.9f);
    EXPECT_FLOAT_EQ(*FlowMaxFor(2), 9.99f);
    // DecimalsOf reads "5" without complaint, yet no maximum exists for it, so the result of
    // FlowMaxFor must be tested before it is used.
    EXPECT_FALSE(FlowMaxFor(5));
}
