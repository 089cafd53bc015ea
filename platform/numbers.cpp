/*
 * Converts between text and numbers and supplies regional formats. Reading goes through
 * numericPrefix, which measures how much of the text is a number, and parsePrefix, which converts
 * that part: the lenient form turns a missing number or an overflow into 0, while the strict forms
 * throw. Writing goes through std::to_chars, which ignores the C locale, and the separator is
 * swapped in afterwards. The regional functions ask regionalLocale(), where an override set by
 * setRegionalLocale() comes before the system's locale.
 */
#include "platform/numbers.h"

#include "platform/failure.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <optional>

namespace platform {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the numeric prefix of `s` (sign, digits, one separator, exponent);
// `digits` tells whether a mantissa digit was seen.
std::size_t numericPrefix(std::string_view s, char sep, bool& digits) {
    std::size_t i = 0;
    digits = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && isDigit(s[i]))
        ++i, digits = true;
    if (i < s.size() && s[i] == sep) {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, digits = true;
    }
    // A sign or separator alone is no number: "-." has moved i to 2, yet gives 0.
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is scanned with its own index and kept only if a digit follows: "12e+"
        // gives 2, "12e+3" gives 5.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

double parsePrefix(std::string_view s, char sep) {
    std::string t(s);
    // std::from_chars takes a leading minus but rejects a plus, so "+5" has to become "5" first.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    for (char& c : t)
        if (c == sep) c = '.';
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range) throw Failure(FailureKind::Overflow, "Overflow");
    if (r.ec != std::errc()) throw Failure(FailureKind::Conversion, "Type mismatch");
    return v;
}

std::optional<QLocale>& overrideLocale() {
    static std::optional<QLocale> locale;
    return locale;
}

std::string withSeparator(std::string s, char sep) {
    if (sep != '.')
        for (char& c : s)
            if (c == '.') c = sep;
    return s;
}

// As printf's "%.*g" writes it (to_chars promises the same text, without
// printf's cost), the exponent with a capital E.
std::string shortest(double value, int digits, char sep) {
    // Negative zero equals 0 as well, so it comes out as "0" and not "-0".
    if (value == 0) return "0";
    char buf[64];
    // General format turns to an exponent below 1E-4 or once the decimal exponent reaches
    // `digits`: with 15, 1e14 is written out in full and 1e15 becomes "1E+15".
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    std::string s(buf, r.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return withSeparator(std::move(s), sep);
}

} // namespace

double leniently(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    std::string_view rest = text.substr(start);
    bool digits = false;
    std::size_t n = numericPrefix(rest, '.', digits);
    if (n == 0) return 0;
    try {
        return parsePrefix(rest.substr(0, n), '.');
    } catch (const Failure&) {
        return 0;
    }
}

double strictly(std::string_view text) {
    return strictly(text, regionalDecimalSeparator());
}

double strictly(std::string_view text, char decimalSeparator) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    std::string_view core = text.substr(b, e - b);
    bool digits = false;
    std::size_t n = numericPrefix(core, decimalSeparator, digits);
    // An empty core has length 0 and so equals its prefix; the test for 0 is what refuses it.
    // "12ab" fails the second test, with 2 of 4 characters taken.
    if (n == 0 || n != core.size()) throw Failure(FailureKind::Conversion, "Type mismatch");
    return parsePrefix(core, decimalSeparator);
}

double strictlyEither(std::string_view text) {
    return strictlyEither(text, regionalDecimalSeparator());
}

double strictlyEither(std::string_view text, char other) {
    // A text holding both characters is read with ".", so "1.234,5" stops at the comma and is
    // refused rather than taken for a grouped number.
    const bool otherOnly = other != '.' && text.find(other) != std::string_view::npos &&
                           text.find('.') == std::string_view::npos;
    return strictly(text, otherOnly ? other : '.');
}

std::string withDecimalSeparator(std::string_view text, char from, char to) {
    std::string out(text);
    if (from != to)
        for (char& c : out)
            if (c == from) c = to;
    return out;
}

double roundHalfEven(double value) {
    // Follows the floating-point rounding mode, by default to nearest with ties to even: 2.5 gives
    // 2, 3.5 gives 4.
    return std::nearbyint(value);
}

std::int16_t toInt16(double value) {
    double r = roundHalfEven(value);
    // The range is checked after rounding: 32767.4 passes as 32767, 32767.5 becomes 32768 and
    // overflows. The negated form also refuses NaN, for which both comparisons are false.
    if (!(r >= -32768.0 && r <= 32767.0)) throw Failure(FailureKind::Overflow, "Overflow");
    return static_cast<std::int16_t>(r);
}

std::int32_t toInt32(double value) {
    double r = roundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw Failure(FailureKind::Overflow, "Overflow");
    return static_cast<std::int32_t>(r);
}

std::string numberText(double value, char decimalSeparator) {
    return shortest(value, 15, decimalSeparator);
}

std::string singleText(float value, char decimalSeparator) {
    // Widening is exact, so 0.1f arrives as about 0.10000000149; seven digits bring back "0.1".
    return shortest(static_cast<double>(value), 7, decimalSeparator);
}

std::string fixedText(double value, int decimals, char decimalSeparator) {
    const int d = decimals < 0 ? 0 : decimals;
    // "%.*f": a value near the double range has some 310 digits before the point.
    std::string out(static_cast<std::size_t>(d) + 330, '\0');
    const auto r = std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, d);
    out.resize(static_cast<std::size_t>(r.ptr - out.data()));
    return withSeparator(std::move(out), decimalSeparator);
}

const QLocale& regionalLocale() {
    auto& o = overrideLocale();
    if (o) return *o;
    // Read once, at the first call without an override, and kept for the life of the process.
    static const QLocale system = QLocale::system();
    return system;
}

void setRegionalLocale(const QLocale& locale) {
    overrideLocale() = locale;
}
void resetRegionalLocale() {
    overrideLocale().reset();
}

char regionalDecimalSeparator() {
    QString d = regionalLocale().decimalPoint();
    return d.isEmpty() ? '.' : d.at(0).toLatin1();
}

std::string monthAbbreviation(int month) {
    const QLocale& locale = regionalLocale();
    // English settings of every country name the months with three letters
    // (Qt's data gives "Sept" in Britain, "June" and "July" in Australia).
    static const char* const english[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (locale.language() == QLocale::English && month >= 1 && month <= 12) return english[month - 1];
    // Other languages keep their own abbreviation, without its closing period ("Jan.", "févr.").
    QString name = locale.monthName(month, QLocale::ShortFormat);
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name.toStdString();
}

std::string longDateFormat() {
    return regionalLocale().dateFormat(QLocale::LongFormat).toStdString();
}
std::string longTimeFormat() {
    // The regional long time as the old platform knew it: hours, minutes,
    // seconds and the AM/PM marker, without the time zone that Qt's long
    // format adds (its "t" fields, and the blank before them).
    const QString f = regionalLocale().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        // A doubled quote flips the flag twice and changes nothing. Inside quotes a "t" is literal
        // text and stays.
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            // With "HH:mm:ss tttt" the first "t" takes the blank out of the result and the others
            // find none, leaving "HH:mm:ss".
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            continue;
        }
        out.append(c);
    }
    return out.trimmed().toStdString();
}

} // namespace platform
