#include "history/calendar.h"

#include "platform/failure.h"
#include "platform/numbers.h"

#include <cstdio>

namespace history {

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kFourYears = 1461 * kDay; // one leap year and three common years
// The last second the calendar names, Dec 31, 2099 23:59:59: 2100 is no leap
// year, so the four-year rule holds no further.
constexpr std::int64_t kLastSecond = 24 * kFourYears - 1;

bool leap(int year) {
    return year % 4 == 0;
}
std::int64_t yearSeconds(std::int64_t year) {
    return (leap(year) ? 366 : 365) * kDay;
}

} // namespace

InstrumentDate CalendarOf(std::int64_t seconds) {
    if (seconds < 0 || seconds > kLastSecond)
        throw platform::Failure(platform::FailureKind::Range, "Invalid procedure call or argument");
    std::int64_t year = 2004 + 4 * (seconds / kFourYears);
    std::int64_t rest = seconds % kFourYears;
    while (rest >= yearSeconds(year)) {
        rest -= yearSeconds(year);
        ++year;
    }
    InstrumentDate t{};
    t.year = static_cast<int>(year);
    int dayOfYear = static_cast<int>(rest / kDay);
    const int secondOfDay = static_cast<int>(rest % kDay);
    const int monthDays[12] = {31, leap(t.year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    t.month = 1;
    while (t.month < 12 && dayOfYear >= monthDays[t.month - 1]) {
        dayOfYear -= monthDays[t.month - 1];
        ++t.month;
    }
    t.day = dayOfYear + 1;
    t.hour = secondOfDay / 3600;
    t.minute = secondOfDay % 3600 / 60;
    t.second = secondOfDay % 60;
    return t;
}

std::string SecsToTimeDate(std::string_view seconds) {
    // The clock runs to the end of 2099, past the 32-bit range (Jan 19,
    // 2072); a later count names no date of this calendar.
    const double count = platform::roundHalfEven(platform::strictly(seconds));
    if (count < 0) throw platform::Failure(platform::FailureKind::Range, "Invalid procedure call or argument");
    if (!(count <= static_cast<double>(kLastSecond)))
        throw platform::Failure(platform::FailureKind::Overflow, "Overflow");
    const InstrumentDate t = CalendarOf(static_cast<std::int64_t>(count));
    char digits[32];
    std::snprintf(digits, sizeof digits, " %02d/%02d %02d:%02d:%02d", t.day, t.year % 100, t.hour, t.minute,
                  t.second);
    return platform::monthAbbreviation(t.month) + digits;
}

} // namespace history
