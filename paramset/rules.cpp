/*
 * Converts between scroll counts, display texts and 16-bit numbers, and works out the limits that
 * tie one field to another. RenderValue turns a count into text, using the decimals held in
 * Module1, and the ...Of functions read texts back. ComputeCompLimits is the one function here
 * that writes to Module1; the checks return the correction and leave applying it to the caller.
 * Single and double precision are mixed on purpose, since the choice decides how halves round.
 */
#include "paramset/rules.h"

#include "paramset/text.h"
#include "platform/failure.h"
#include "platform/numbers.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <cmath>

namespace paramset {
namespace {

double pow10(int n) {
    return std::pow(10.0, n);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string QuotientText(double value) {
    const char sep = platform::regionalDecimalSeparator();
    std::string text = platform::numberText(value, sep);
    if (text.find('E') == std::string::npos) return text;
    // Small quotients (many decimals) are written out in full, never in the exponent form.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // This keeps 15 significant digits: 0.00001234 has magnitude -5, so 19 decimals are written.
    // For large values the count is held at 0.
    const int decimals = std::clamp(14 - magnitude, 0, 60);
    text = platform::fixedText(value, decimals, sep);
    // Without decimals the zeros at the end belong to the whole number and must stay.
    if (decimals > 0) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == sep) text.pop_back();
    }
    return text;
}

std::string RenderValue(Rule rule, int v, const std::string& timeBase, const Module1& m) {
    const bool seconds = timeBase == "1 SEC";
    switch (rule) {
    case Rule::Time:
        return seconds ? std::to_string(v) : QuotientText(v / 10.0);
    case Rule::FastCycle:
        if (seconds) return v < 1 ? "OFF" : std::to_string(v);
        // Counts are tenths here, so anything below 1 shows as "OFF": 9 gives "OFF", 10 gives "1"
        // and 15 gives "1.5".
        return v < 10 ? "OFF" : QuotientText(v / 10.0);
    case Rule::Flow:
        return QuotientText(v / pow10(m.FlowNumDecimals));
    case Rule::Pressure:
        return QuotientText(v / pow10(m.PresNumDecimals));
    case Rule::Tenths:
        return QuotientText(v / 10.0);
    case Rule::Count:
        return std::to_string(v);
    case Rule::Delay:
        return v == 0 ? "OFF" : QuotientText(v / 10.0);
    case Rule::Step:
        // Whole division drops the last digit instead of rounding, so 57 gives "5".
        return std::to_string(v / 10);
    }
    return {};
}

std::int16_t WholeOf(std::string_view text) {
    return platform::toInt16(platform::strictlyEither(text));
}

std::int16_t WholeTimes10Of(std::string_view text) {
    return platform::toInt16(WholeOf(text) * 10.0);
}

std::int16_t TenthsOf(std::string_view text) {
    // A single times ten is a single: the product is rounded to single precision before the
    // rounding to a whole number (1.45 gives 14.5 and so 14).
    const float x = static_cast<float>(platform::strictlyEither(text));
    const float tenfold = x * 10.0f;
    return platform::toInt16(static_cast<double>(tenfold));
}

std::int16_t ScaledOf(std::string_view text, int decimals) {
    float x = static_cast<float>(platform::strictlyEither(text));
    // Unlike in TenthsOf, the product stays in double precision. 1.45 as a single is slightly
    // above 1.45, so with one decimal it gives 14.5000005 and rounds to 15, where TenthsOf gives
    // 14.
    return platform::toInt16(static_cast<double>(x) * pow10(decimals));
}

std::optional<float> FlowMaxFor(int decimals) {
    switch (decimals) {
    case 0:
        return 999.0f;
    case 1:
        return 99.9f;
    case 2:
        return 9.99f;
    default:
        return std::nullopt;
    }
}

std::optional<std::int16_t> DecimalsOf(std::string_view text) {
    if (text.empty()) return std::int16_t{0};
    try {
        return WholeOf(text);
    } catch (const platform::Failure&) {
        return std::nullopt;
    }
}

bool ComputeCompLimits(Module1& m, std::string_view flowZero, std::string_view flowFactor,
                       std::string_view tempFactor) {
    if (flowZero.empty() || flowFactor.empty() || tempFactor.empty()) return false;
    int z;
    double f;
    float t;
    // All three texts are read before Module1 is touched, so a bad one leaves the earlier limits
    // as they were.
    try {
        z = WholeOf(flowZero);
        f = platform::strictlyEither(flowFactor);
        t = static_cast<float>(platform::strictlyEither(tempFactor));
    } catch (const platform::Failure&) {
        return false;
    }
    if (f == 0) return false;
    // The instrument's arithmetic is 16-bit: a flow zero whose doubled
    // differences do not fit computes nothing.
    auto fits = [](int v) { return v >= -32768 && v <= 32767; };
    // With flow zero 2000, factor 10 and FlowMaxValue 999, pos is 4190 and neg 3800, giving limits
    // of 419 and 380. A temperature factor of 2 then gives 209.5 and 190. The int arithmetic is
    // wide enough to hold the products that fits() refuses.
    const int pos = (4095 - z) * 2;
    const int neg = (z - 100) * 2;
    if (!fits(4095 - z) || !fits(pos) || !fits(z - 100) || !fits(neg)) return false;
    float posMax = static_cast<float>(pos / f);
    float negMax = static_cast<float>(neg / f);
    // Capping comes before the division by the temperature factor, so the compensation limits
    // derive from the capped flows. Only the upper side is capped: a flow zero below 100 can make
    // the negative limit less than 0.
    if (posMax > m.FlowMaxValue) posMax = m.FlowMaxValue;
    if (negMax > m.FlowMaxValue) negMax = m.FlowMaxValue;
    m.CompPosFlowMax = posMax;
    m.CompNegFlowMax = negMax;
    if (t > 0) {
        m.CompPosMax = posMax / t;
        m.CompNegMax = negMax / t;
    } else {
        m.CompPosMax = posMax;
        m.CompNegMax = negMax;
    }
    return true;
}

std::optional<int> CompCheck(int scrollValue, float bound, int flowDecimals) {
    // The value is narrowed to single precision because the bound is a single. Compared as a
    // double, a value equal to the bound could seem to lie above it.
    float x = static_cast<float>(scrollValue / pow10(flowDecimals));
    if (!(x > bound)) return std::nullopt;
    // With one decimal, scroll value 500 reads as 50.0; against a bound of 41.9 the result is 419.
    // A negative bound ends at 0.
    double r = platform::roundHalfEven(static_cast<double>(bound) * pow10(flowDecimals));
    if (r < 0) r = 0;
    if (r > 999) r = 999;
    return static_cast<int>(r);
}

std::optional<GrossFollow> GrossCheck(std::string_view leakText, std::string_view grossText,
                                      int flowDecimals) {
    float leak, gross;
    try {
        leak = static_cast<float>(platform::strictlyEither(leakText));
        gross = static_cast<float>(platform::strictlyEither(grossText));
    } catch (const platform::Failure&) {
        return std::nullopt;
    }
    if (!(leak > gross)) return std::nullopt;
    GrossFollow follow;
    double r = platform::roundHalfEven(pow10(flowDecimals) * static_cast<double>(leak));
    // With two decimals a leak of 5.25 gives 525. With one decimal a leak of 120 gives 1200, which
    // the scroll bar cannot take, so only the text follows.
    if (r >= 0 && r <= 999) follow.scroll = static_cast<int>(r);
    return follow;
}

bool CustomerCodeAccepted(std::string_view text) {
    // The length is checked before trimming, so blanks at the ends count towards the six
    // characters.
    if (text.empty() || characterCount(text) > 6) return false;
    const QLocale& locale = platform::regionalLocale();
    const QString group = locale.groupSeparator();
    const char sep = platform::regionalDecimalSeparator();
    // Blanks at either end, then a sign, digits with grouping, one separator, an exponent.
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    std::string core(text.substr(b, e - b));
    if (!group.isEmpty()) {
        // The separator may take several bytes in UTF-8, so positions move by its size and not by
        // one.
        const std::string g = group.toStdString();
        for (std::size_t p; (p = core.find(g)) != std::string::npos;) {
            // A group separator stands between digits only.
            if (p == 0 || !isDigit(core[p - 1]) || p + g.size() >= core.size() ||
                !isDigit(core[p + g.size()]))
                return false;
            core.erase(p, g.size());
        }
    }
    try {
        platform::strictly(core, sep);
        return true;
    } catch (const platform::Failure&) {
        return false;
    }
}

} // namespace paramset
