#pragma once
// The instrument clock as Plover shows it: whole seconds since 2004-01-01
// 00:00:00, every fourth year from 2004 a leap year (true up to 2099).
#include <cstdint>
#include <string>
#include <string_view>

namespace history {

struct InstrumentDate {
    int year, month, day, hour, minute, second;
};

// Four-year blocks, then years, then the month lengths. Failure(Range) for a
// negative count or one past Dec 31, 2099 23:59:59, which name no date.
InstrumentDate CalendarOf(std::int64_t seconds);

// "MMM dd/YY HH:MM:SS" with the regional month abbreviation, for example
// "Mar 03/07 09:46:40". Failure(Conversion) for a text that is not a number,
// Failure(Overflow) for a count past Dec 31, 2099 23:59:59 (3029529599).
std::string SecsToTimeDate(std::string_view seconds);

} // namespace history
