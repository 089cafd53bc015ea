/*
 * Decodes the option code into its displays and converts clock times between a count of seconds, a
 * DateTime and the text "MMM DD,YYYY HH:MM". Writing and reading share the English month table,
 * and reading also accepts regional names. Text that doesn't fit the form gives an empty result,
 * while a count of seconds outside the calendar raises a Failure.
 */
#include "paramset/clock.h"

#include "platform/controls.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace paramset {

std::string ModelCode(std::string_view code) {
    if (code.empty()) return "???";
    switch (code[0]) {
    case 'S':
        return "ALD";
    case 'Q':
        return "BRC";
    case 'H':
        return "CDR";
    default:
        return "???";
    }
}

// Reads hex digits from the sixth character up to the first that is not one. For "Q123413" they
// are "13", which is 19 or binary 10011: bits 0, 1 and 4 are set, so temperature compensation,
// reference failure and block test show ON and the other two OFF.
int OptionMask(std::string_view code) {
    if (code.size() <= 5) return 0;
    long mask = 0;
    bool any = false;
    for (std::size_t i = 5; i < code.size(); ++i) {
        char c = code[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        any = true;
        mask = mask * 16 + digit;
        // Tested after every digit, so the running value stays small however long the code is. A
        // value above 7FFF counts as no options at all, not as its lower bits.
        if (mask > 0x7FFF) return 0;
    }
    return any ? static_cast<int>(mask) : 0;
}

void DecodeOptionCode(const std::string& code, const EditorControls& ed) {
    int mask = OptionMask(code);
    platform::passOver([&] { ed[Tx::txtModel].setText(ModelCode(code)); });
    // The size test keeps substr from throwing on an empty code. A code shorter than five
    // characters shows as much of the date as it has.
    platform::passOver(
        [&] { ed[Tx::txtDateCode].setText(code.size() > 1 ? code.substr(1, 4) : std::string()); });
    const Tx bits[5] = {Tx::txtOptTempComp, Tx::txtRefFailure, Tx::txtOptSysZero, Tx::txtCCooler,
                        Tx::txtBlock};
    for (int bit = 0; bit < 5; ++bit)
        platform::passOver([&] { ed[bits[bit]].setText((mask >> bit) & 1 ? "ON" : "OFF"); });
}

namespace {

const char* const kEnglishMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Whether a month name can stand in the clock text: one word whose every
// character the file and the line carry as one byte.
bool carriedWhole(const std::string& name) {
    // A blank would split the name. The conversion to single bytes and back must return the same
    // text, which shows that no character was lost.
    return !name.empty() && name.find_first_of(" \t") == std::string::npos &&
           platform::fromSingleByte(platform::toSingleByte(name)) == name;
}

} // namespace

std::string ClockMonthName(int month) {
    // The regional names only when all twelve can be read back: a language
    // whose names hold a blank ("thg 3") or characters beyond one byte ("3月")
    // keeps the clock in English.
    static const auto regionalFits = [] {
        for (int m = 1; m <= 12; ++m)
            if (!carriedWhole(platform::monthAbbreviation(m))) return false;
        return true;
    };
    if (month < 1 || month > 12) return {};
    // One unfit name among the twelve puts every month in English, so the language doesn't change
    // from month to month.
    return regionalFits() ? platform::monthAbbreviation(month) : kEnglishMonths[month - 1];
}

namespace {

std::string clockText(const std::string& month, const DateTime& t) {
    char rest[32];
    // Day, hour and minute are padded to two digits: March 5, 2024 at 9:07 becomes "Mar 05,2024
    // 09:07".
    std::snprintf(rest, sizeof rest, " %02d,%04d %02d:%02d", t.day, t.year, t.hour, t.minute);
    return month + rest;
}

} // namespace

std::string ClockText(const DateTime& t) {
    return clockText(ClockMonthName(t.month), t);
}

std::string EnglishClockText(const DateTime& t) {
    return clockText(t.month >= 1 && t.month <= 12 ? kEnglishMonths[t.month - 1] : "", t);
}

DateTime Now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

// Counts from January 1, 2004, 00:00; leftover seconds are dropped. For 40000000, taking off the
// 31622400 seconds of 2004 leaves 8377600 in 2005, which is 96 days and 83200 seconds. January,
// February and March use up 90 days, so the result is April 7, 2005, 23:06.
std::string SecondsToDateTime(std::string_view seconds) {
    const double count = platform::roundHalfEven(platform::strictly(seconds));
    if (count < 0)
        throw platform::Failure(platform::FailureKind::Range, "Invalid procedure call or argument");
    // 2100 is no leap year: past Dec 31, 2099 23:59:59 the calendar names no date.
    if (count > kLastClockSecond) throw platform::Failure(platform::FailureKind::Overflow, "Overflow");
    const std::int64_t n = static_cast<std::int64_t>(count);
    // Every block begins with a leap year, as 2004 does. Taking out whole blocks first leaves at
    // most three turns for the year loop below.
    constexpr std::int64_t kBlock = 126230400; // 1461 days: one leap year and three common years
    const std::int64_t q = n / kBlock;
    std::int64_t year = 2004 + 4 * q;
    std::int64_t r = n - q * kBlock;
    auto yearLength = [](std::int64_t y) {
        // Division by 4 is enough here, because the range checked above ends before 2100.
        return y % 4 == 0 ? std::int64_t{31622400} : std::int64_t{31536000};
    };
    while (r >= yearLength(year)) {
        r -= yearLength(year);
        ++year;
    }
    std::int64_t d = r / 86400;
    const std::int64_t s = r % 86400;
    const int lengths[12] = {31, year % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 1;
    // d counts from 0, so a value equal to the month's length already belongs to the next month;
    // the 1 is added when the date is made.
    while (month < 12 && d >= lengths[month - 1]) {
        d -= lengths[month - 1];
        ++month;
    }
    return ClockText(DateTime{static_cast<int>(year), month, static_cast<int>(d) + 1,
                              static_cast<int>(s / 3600), static_cast<int>((s % 3600) / 60)});
}

namespace {

QString withoutPeriod(QString name) {
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

// The month 1..12 that `name` names, or 0.
int monthNamed(const QString& name) {
    const QLocale& locale = platform::regionalLocale();
    const QString bare = withoutPeriod(name);
    for (int m = 1; m <= 12; ++m) {
        // English names are tried next to the regional ones, so a clock text written in English
        // can be read under any regional setting. Case is ignored, as are periods at the end of
        // the given name.
        const QString names[] = {QString::fromStdString(platform::monthAbbreviation(m)),
                                 withoutPeriod(locale.monthName(m, QLocale::ShortFormat)),
                                 locale.monthName(m, QLocale::LongFormat),
                                 QString::fromLatin1(kEnglishMonths[m - 1])};
        for (const QString& n : names)
            if (!n.isEmpty() && bare.compare(n, Qt::CaseInsensitive) == 0) return m;
    }
    return 0;
}

// Reads min to max decimal digits at `pos`.
std::optional<int> digitsAt(const std::string& t, std::size_t& pos, int min, int max) {
    // Stops after max digits even if more follow; the separator the caller expects next then fails
    // to match.
    int n = 0, value = 0;
    while (pos < t.size() && n < max && t[pos] >= '0' && t[pos] <= '9') {
        value = value * 10 + (t[pos] - '0');
        ++pos;
        ++n;
    }
    if (n < min) return std::nullopt;
    return value;
}

bool expect(const std::string& t, std::size_t& pos, char c) {
    if (pos >= t.size() || t[pos] != c) return false;
    ++pos;
    return true;
}

} // namespace

// Works outward from the comma to find the day and the month name, then reads the rest strictly
// from left to right. Outer blanks are ignored, and "Mar 5,2024 9:07" is accepted although
// ClockText would pad the day and hour.
std::optional<DateTime> ReadClockText(std::string_view text) {
    const QString whole = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    // The month name may hold blanks of its own ("thg 3"): it is all before
    // the blanks that precede the day, the digits before the comma.
    const qsizetype comma = whole.indexOf(QLatin1Char(','));
    if (comma <= 0) return std::nullopt;
    qsizetype dayStart = comma;
    while (dayStart > 0 && whole.at(dayStart - 1).isDigit())
        --dayStart;
    qsizetype blank = dayStart;
    while (blank > 0 && whole.at(blank - 1) == QLatin1Char(' '))
        --blank;
    // Needs both a month name and at least one blank between it and the day.
    if (blank == dayStart || blank == 0) return std::nullopt;
    const int month = monthNamed(whole.left(blank));
    if (month == 0) return std::nullopt;
    // isDigit above also accepts digits of other scripts; digitsAt takes only 0 to 9 and so
    // refuses them.
    const std::string rest = whole.mid(blank).toStdString();
    std::size_t pos = 0;
    while (pos < rest.size() && rest[pos] == ' ')
        ++pos;
    const std::optional<int> day = digitsAt(rest, pos, 1, 2);
    if (!day || !expect(rest, pos, ',')) return std::nullopt;
    const std::optional<int> year = digitsAt(rest, pos, 4, 4);
    if (!year || !expect(rest, pos, ' ')) return std::nullopt;
    while (pos < rest.size() && rest[pos] == ' ')
        ++pos;
    const std::optional<int> hour = digitsAt(rest, pos, 1, 2);
    if (!hour || !expect(rest, pos, ':')) return std::nullopt;
    const std::optional<int> minute = digitsAt(rest, pos, 2, 2);
    // Anything left after the minutes, such as seconds, makes the text unreadable.
    if (!minute || pos != rest.size()) return std::nullopt;
    const int lengths[12] = {31, *year % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (*day < 1 || *day > lengths[month - 1] || *hour > 23 || *minute > 59) return std::nullopt;
    return DateTime{*year, month, *day, *hour, *minute};
}

} // namespace paramset
