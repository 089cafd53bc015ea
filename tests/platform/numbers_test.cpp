// Number and text conversions, by tables of cases, also under a regional
// setting with a decimal comma.
#include "platform/failure.h"
#include "platform/numbers.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Feeds tables of texts and numbers to the platform's conversions and compares the results with
// fixed answers, with printf's output or with Qt's locale data. Reading comes in a lenient form,
// which yields a number for whatever it gets, and strict forms, which throw a Failure whose kind
// tells bad text from overflow. The regional setting is state shared by the whole process: tests
// that override it put it back before they end, since others rely on the point as default
// separator. Tables that name their separator do not depend on that setting.
struct LenientCase {
    const char* text;
    double value;
};

class Lenient : public ::testing::TestWithParam<LenientCase> {};

TEST_P(Lenient, TakesTheLeadingNumericPart) {
    EXPECT_DOUBLE_EQ(leniently(GetParam().text), GetParam().value) << GetParam().text;
}

// The longest numeric start counts and the rest is ignored. "2E-2z" stops at the z and gives 0.02,
// while "5e" has no digits after its exponent mark, so the mark is dropped and 5 remains. A
// leading zero does not mean octal: "0050" is 50. Without a digit the result is 0, not a failure.
INSTANTIATE_TEST_SUITE_P(
    Table, Lenient,
    ::testing::Values(LenientCase{"0123", 123}, LenientCase{"12ab", 12}, LenientCase{"abcd", 0},
                      LenientCase{"", 0}, LenientCase{"   42", 42}, LenientCase{"-7.5x", -7.5},
                      LenientCase{"+3", 3}, LenientCase{"1.5.6", 1.5}, LenientCase{".25", 0.25},
                      LenientCase{"1e3", 1000}, LenientCase{"2E-2z", 0.02}, LenientCase{"5e", 5},
                      LenientCase{"-", 0}, LenientCase{"1,5", 1}, LenientCase{"\t9\r\n", 9},
                      LenientCase{"0050", 50}, LenientCase{"  -0012.50  ", -12.5}));

TEST(LenientRegional, AlwaysReadsThePoint) {
    setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(leniently("1.5"), 1.5);
    // The comma ends the number even where it is the regional separator, so only the 1 is read.
    EXPECT_DOUBLE_EQ(leniently("1,5"), 1);
    // A failed EXPECT does not leave the test, so this reset is still reached; an ASSERT above it
    // could return early and leave the German setting to later tests.
    resetRegionalLocale();
}

struct StrictCase {
    const char* text;
    char separator;
    double value; // NaN: a failure
};

class Strict : public ::testing::TestWithParam<StrictCase> {};

TEST_P(Strict, TakesTheWholeTextOrFails) {
    const StrictCase& c = GetParam();
    // NaN is unequal even to itself, so the marker for an expected failure has to be found with
    // isnan; comparing with kFails would never match.
    if (std::isnan(c.value)) {
        try {
            (void)strictly(c.text, c.separator);
            ADD_FAILURE() << "took '" << c.text << "'";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Conversion) << c.text;
        }
    } else {
        EXPECT_DOUBLE_EQ(strictly(c.text, c.separator), c.value) << c.text;
    }
}

constexpr double kFails = std::numeric_limits<double>::quiet_NaN();

// Blanks around the number are allowed, blanks inside it ("1 2") are not. Digits on one side of
// the separator are enough (".5", "5."), but a separator alone fails. The last two cases show that
// only the given separator counts: the other one is refused, not skipped.
INSTANTIATE_TEST_SUITE_P(Table, Strict,
                         ::testing::Values(StrictCase{"12.5", '.', 12.5}, StrictCase{"  12.5  ", '.', 12.5},
                                           StrictCase{"050", '.', 50}, StrictCase{"-3", '.', -3},
                                           StrictCase{"+3", '.', 3}, StrictCase{"1E3", '.', 1000},
                                           StrictCase{".5", '.', 0.5}, StrictCase{"5.", '.', 5},
                                           StrictCase{"", '.', kFails}, StrictCase{"   ", '.', kFails},
                                           StrictCase{"12ab", '.', kFails}, StrictCase{"abc", '.', kFails},
                                           StrictCase{"1 2", '.', kFails}, StrictCase{"-", '.', kFails},
                                           StrictCase{".", '.', kFails}, StrictCase{"1.2.3", '.', kFails},
                                           StrictCase{"12,5", ',', 12.5}, StrictCase{" -0,25 ", ',', -0.25},
                                           StrictCase{"12.5", ',', kFails}, StrictCase{"12,5", '.', kFails}));

TEST(StrictRegional, UsesTheRegionalSeparator) {
    setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(regionalDecimalSeparator(), ',');
    EXPECT_DOUBLE_EQ(strictly("2,5"), 2.5);
    // The point groups thousands in German, yet it is refused here and not passed over, which
    // would turn 2.5 into 25.
    EXPECT_THROW((void)strictly("2.5"), Failure);
    resetRegionalLocale();
    EXPECT_EQ(regionalDecimalSeparator(), '.');
    EXPECT_DOUBLE_EQ(strictly("2.5"), 2.5);
    EXPECT_THROW((void)strictly("2,5"), Failure);
}

// Numbers the instrument or another PC wrote ("." always) read under a decimal
// comma as well as the regional form, never a mixture.
TEST(StrictEither, TakesThePointOrTheRegionalSeparator) {
    setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(strictlyEither("0.10"), 0.1);
    EXPECT_DOUBLE_EQ(strictlyEither("0,5"), 0.5);
    EXPECT_DOUBLE_EQ(strictlyEither(" -12 "), -12);
    // "1.000,5" fails although it is a proper German number: grouping is not accepted, and a text
    // may hold one kind of separator, once.
    for (const char* bad : {"1.000,5", "1,5.2", "1..5", "", "x"})
        EXPECT_THROW((void)strictlyEither(bad), Failure) << bad;
    resetRegionalLocale();
    EXPECT_DOUBLE_EQ(strictlyEither("2.5"), 2.5);
    // After the reset the regional separator is the point itself, so both accepted forms are the
    // same and the comma fails. Passing ',' explicitly, as below, admits it again without touching
    // the setting.
    EXPECT_THROW((void)strictlyEither("2,5"), Failure);
    EXPECT_DOUBLE_EQ(strictlyEither("2,5", ','), 2.5);
    EXPECT_EQ(withDecimalSeparator("0,5", ',', '.'), "0.5");
}

TEST(StrictOverflow, AHugeNumberIsAnOverflow) {
    // The text is well formed, but the largest double is about 1.8e308; hence Overflow and not
    // Conversion.
    try {
        (void)strictly("1e400", '.');
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::Overflow);
    }
}

struct RoundCase {
    double value;
    int expected;
};

TEST(WholeNumbers, RoundHalvesToEven) {
    // Only an exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, but 2.5001 gives
    // 3. The range applies to the rounded value, so -32768.5 becomes -32768 and still fits 16
    // bits.
    const RoundCase cases[] = {{0.5, 0},         {1.5, 2},           {2.5, 2},    {3.5, 4},    {-0.5, 0},
                               {-1.5, -2},       {-2.5, -2},         {2.4999, 2}, {2.5001, 3}, {-2.6, -3},
                               {32767.4, 32767}, {-32768.5, -32768}, {0, 0}};
    for (const RoundCase& c : cases) {
        EXPECT_EQ(toInt16(c.value), c.expected) << c.value;
        EXPECT_EQ(toInt32(c.value), c.expected) << c.value;
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(toInt32(2147483647.4), 2147483647);
    // The lowest int is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    EXPECT_EQ(toInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(toInt32(100000.5), 100000);
}

TEST(WholeNumbers, OutsideTheRangeIsAnOverflow) {
    // 32767.5 is a tie that goes to the even 32768, one too many; -32768.6 rounds to -32769. NaN
    // and infinity have no whole number and count as overflow too.
    for (double v : {32767.5, 32768.0, -32768.6, -40000.0, 1e10, std::nan(""), HUGE_VAL}) {
        try {
            (void)toInt16(v);
            ADD_FAILURE() << v;
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Overflow) << v;
        }
    }
    for (double v : {2147483647.5, -2147483648.6, 1e12, std::nan("")})
        EXPECT_THROW((void)toInt32(v), Failure) << v;
    EXPECT_EQ(toInt32(32768.0), 32768);
}

struct TextCase {
    double value;
    const char* text;
};

TEST(NumberText, ShortestWithFifteenSignificantDigits) {
    // Fifteen digits hide the noise of binary arithmetic: 0.1 + 0.2 is 0.30000000000000004 as a
    // double, and 33 * 0.1 is slightly above 3.3. Negative zero loses its sign.
    const TextCase cases[] = {{0, "0"},
                              {-0.0, "0"},
                              {5, "5"},
                              {-5, "-5"},
                              {0.5, "0.5"},
                              {-0.25, "-0.25"},
                              {0.1 + 0.2, "0.3"},
                              {1.0 / 3.0, "0.333333333333333"},
                              {2.0 / 3.0, "0.666666666666667"},
                              {123456789012345.0, "123456789012345"},
                              {3.3, "3.3"},
                              {33 * 0.1, "3.3"},
                              {12.5, "12.5"},
                              {100, "100"},
                              {1e20, "1E+20"},
                              {1.5e-20, "1.5E-20"}};
    for (const TextCase& c : cases)
        EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(NumberText, SingleHasSevenDigits) {
    // 0.1f is about 0.100000001490116, so fifteen digits would show the error of the single; seven
    // do not.
    const std::pair<float, const char*> cases[] = {{0.1f, "0.1"},           {1.0f / 3.0f, "0.3333333"},
                                                   {12345.67f, "12345.67"}, {3.3f, "3.3"},
                                                   {-2.5f, "-2.5"},         {0, "0"}};
    for (auto [v, t] : cases)
        EXPECT_EQ(singleText(v), t) << v;
}

TEST(NumberText, RegionalSeparator) {
    EXPECT_EQ(numberText(12.5, ','), "12,5");
    EXPECT_EQ(numberText(-0.125, ','), "-0,125");
    EXPECT_EQ(numberText(1e20, ','), "1E+20");
    EXPECT_EQ(singleText(2.5f, ','), "2,5");
    EXPECT_EQ(fixedText(0.5, 2, ','), "0,50");
}

TEST(FixedText, ExactlyNDecimalsWithALeadingZero) {
    // 0.25 is exact in binary, so -0.25 with one decimal is a true tie and goes to the even digit,
    // "-0.2".
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{0.5, 2, "0.50"}, {12, 1, "12.0"},  {-0.25, 1, "-0.2"},     {3.14159, 3, "3.142"},
                 {7, 0, "7"},      {0.04, 1, "0.0"}, {1234.5, 2, "1234.50"}, {-3, 2, "-3.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(fixedText(c.value, c.decimals), c.text) << c.value;
    // Long results are never cut.
    const std::string big = fixedText(1e308, 120);
    // 1e308 has 309 digits before the point, then come the point and 120 decimals.
    EXPECT_EQ(big.size(), 309u + 1u + 120u);
    EXPECT_EQ(big.substr(big.size() - 3), "000");
    // A negative count of decimals works as 0, and the tie 2.5 goes to 2.
    EXPECT_EQ(fixedText(2.5, -1), "2");
}

// The texts are those of printf's "%.15g", "%.7g" and "%.*f" (with E for e),
// over values of every magnitude, sign and rounding edge.
TEST(NumberText, WritesWhatPrintfWrites) {
    // The fixed seed repeats the same values on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(5275);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-30, 30);
    auto printf_ = [](const char* format, int digits, double v) {
        char buf[512];
        std::snprintf(buf, sizeof buf, format, digits, v);
        std::string s(buf);
        for (char& c : s)
            if (c == 'e') c = 'E';
        return s;
    };
    // The list holds the edges where the form changes: 999999999999999.5 rounds up to sixteen
    // digits and turns into "1E+15", and 0.0001 is still written plainly while 1e-5 takes an
    // exponent.
    std::vector<double> values = {0.05, 0.15, 0.25,   2.5,        -2.5, 0.125, 999999999999999.5, 1e15,
                                  1e16, 1e-5, 0.0001, 123456.789, -0.0, 1e300, -1e-300,           5e-324};
    for (int i = 0; i < 20000; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    for (double v : values) {
        // Zero is "0" whatever its sign (printf writes "-0").
        if (v != 0) {
            EXPECT_EQ(numberText(v), printf_("%.*g", 15, v)) << v;
        }
        // The test is on the converted value, because doubles such as 5e-324 become zero as a
        // float.
        if (static_cast<float>(v) != 0) {
            EXPECT_EQ(singleText(static_cast<float>(v)), printf_("%.*g", 7, static_cast<float>(v))) << v;
        }
        // Zero is not left out here: for -0.0 printf writes "-0", and fixedText has to keep that
        // sign, unlike numberText.
        if (std::fabs(v) < 1e20) {
            for (int d : {0, 1, 2, 3, 6})
                EXPECT_EQ(fixedText(v, d), printf_("%.*f", d, v)) << v << " " << d;
        }
    }
}

TEST(RegionalSettings, MonthsAndLongFormatsFollowTheLocale) {
    setRegionalLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(monthAbbreviation(m), months[m - 1]);
    EXPECT_EQ(longDateFormat(),
              QLocale(QLocale::English, QLocale::UnitedStates).dateFormat(QLocale::LongFormat).toStdString());
    EXPECT_EQ(longTimeFormat(), "h:mm:ss AP"); // without the time zone Qt adds
    // Each call replaces the override before it, so the single reset at the end is enough.
    setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(longTimeFormat(), "HH:mm:ss");
    setRegionalLocale(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(regionalDecimalSeparator(), ',');
    EXPECT_EQ(monthAbbreviation(2), "févr"); // the regional abbreviation without its period
    EXPECT_NE(monthAbbreviation(2), "Feb");
    EXPECT_EQ(longTimeFormat(), "HH:mm:ss");
    resetRegionalLocale();
    // Without an override the system's settings hold (the tests run in English).
    EXPECT_EQ(monthAbbreviation(1), QLocale::system().monthName(1, QLocale::ShortFormat).toStdString());
}

TEST(PassOver, AFailingStepEndsOnlyThatStep) {
    std::vector<int> ran;
    // passOver keeps the exception from leaving and reports it as false. The 1 stays in the list
    // because nothing done before the failure is undone; 99 would appear only if the step went on
    // after it.
    EXPECT_FALSE(passOver([&] {
        ran.push_back(1);
        (void)strictly("x", '.');
        ran.push_back(99);
    }));
    EXPECT_TRUE(passOver([&] { ran.push_back(2); }));
    EXPECT_FALSE(passOver([&] { (void)toInt16(1e9); }));
    // Any standard failure of a step, not only the platform's own.
    EXPECT_FALSE(passOver([&] { (void)std::string("ab").at(5); }));
    EXPECT_FALSE(passOver([&] { throw std::runtime_error("disk"); }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

} // namespace
