#include "history/calendar.h"

#include "platform/failure.h"
#include "platform/numbers.h"

#include <cstdio>

namespace history {

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kFourYears = 1461 * kDay; // one leap year and three common years

bool leap(int year) {
    return year % 4 == 0;
}
std::int64_t yearSeconds(std::int64_t year) {
    return (leap(year) ? 366 : 365) * kDay;
}

} // namespace

InstrumentDate CalendarOf(std::int64_t seconds) {
    if (seconds < 0) throw platform::Failure(platform::FailureKind::Range, "Invalid procedure call or argument");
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
    // The clock runs to 2099, past the 32-bit range (Jan 19, 2072), so the
    // count is read as a 64-bit whole number.
    const double count = platform::roundHalfEven(platform::strictly(seconds));
    if (!(count < 9.2e18)) throw platform::Failure(platform::FailureKind::Overflow, "Overflow");
    const InstrumentDate t = CalendarOf(static_cast<std::int64_t>(count));
    char digits[32];
    std::snprintf(digits, sizeof digits, " %02d/%02d %02d:%02d:%02d", t.day, t.year % 100, t.hour, t.minute,
                  t.second);
    return platform::monthAbbreviation(t.month) + digits;
}

} // namespace history
