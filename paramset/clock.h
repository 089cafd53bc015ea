#pragma once
// The option code and the instrument clock.
#include "paramset/editor.h"

#include <optional>
#include <string>
#include <string_view>

namespace paramset {

// "ALD" for S, "BRC" for Q, "CDR" for H, "???" for anything else.
std::string ModelCode(std::string_view code);

// The option mask: the leading hexadecimal digits from character 6 on; 0 when
// there are none or the number exceeds 7FFF.
int OptionMask(std::string_view code);

// Writes txtModel, txtDateCode, then the five option displays ("ON" / "OFF").
void DecodeOptionCode(const std::string& code, const EditorControls& ed);

// The last second the instrument's calendar names, Dec 31, 2099 23:59:59
// (every fourth year a leap year holds to 2099; 2100 is none).
inline constexpr double kLastClockSecond = 3029529599.0;

// An InstrumentTime (seconds since 2004-01-01 00:00:00) as "MMM DD,YYYY HH:MM".
// The count is 64-bit: the clock runs to 2099 (3029529540 is Dec 31,2099 23:59).
// Failure(Conversion) for a text that is not a number; Failure(Range) for a
// negative count and Failure(Overflow) for one past kLastClockSecond, which name no date.
std::string SecondsToDateTime(std::string_view seconds);

struct DateTime {
    int year, month, day, hour, minute;
};
// The month's name in the clock text: the regional abbreviation where all
// twelve of the language are one word of characters that files and the line
// carry as one byte each, else the English three letters (Jan to Dec).
std::string ClockMonthName(int month);
// "MMM DD,YYYY HH:MM" with ClockMonthName.
std::string ClockText(const DateTime& t);
// The same with the English three letters (Jan to Dec) whatever the regional
// settings: the form a parameter file keeps, which every installation reads.
std::string EnglishClockText(const DateTime& t);
// Reads a clock text back under the regional settings: the month by its
// regional abbreviation (with or without a closing period, blanks within it
// allowed), its full name or its English three-letter name, in any letter
// case; blanks around the text allowed. Nothing for a text that names no date and time of the instrument's
// calendar (a day past the month's end, hour 24, minute 60, ...).
std::optional<DateTime> ReadClockText(std::string_view text);
// The PC's local date and time now.
DateTime Now();

} // namespace paramset
