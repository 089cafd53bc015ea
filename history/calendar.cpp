#include "history/calendar.h"

#include "platform/failure.h"
#include "platform/numbers.h"

#include <cstdio>

namespace history {

namespace {

constexpr std::int32_t kDay = 86400;
constexpr std::int32_t kFourYears = 1461 * kDay; // one leap year and three common years

bool leap(int year) {
    return year % 4 == 0;
}
std::int32_t yearSeconds(int year) {
    return (leap(year) ? 366 : 365) * kDay;
}

} // namespace

InstrumentDate CalendarOf(std::int32_t seconds) {
    if (seconds < 0) throw platform::Failure(platform::FailureKind::Range, "Invalid procedure call or argument");
    InstrumentDate t{};
    t.year = 2004 + 4 * (seconds / kFourYears);
    std::int32_t rest = seconds % kFourYears;
    while (rest >= yearSeconds(t.year)) {
        rest -= yearSeconds(t.year);
        ++t.year;
    }
    int dayOfYear = rest / kDay;
    const int secondOfDay = rest % kDay;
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
    const InstrumentDate t = CalendarOf(platform::toInt32(platform::strictly(seconds)));
    char digits[32];
    std::snprintf(digits, sizeof digits, " %02d/%02d %02d:%02d:%02d", t.day, t.year % 100, t.hour, t.minute,
                  t.second);
    return platform::monthAbbreviation(t.month) + digits;
}

} // namespace history
