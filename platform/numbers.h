#pragma once
// Number and text conversions with the old platform's rules.
#include <cstdint>
#include <string>
#include <string_view>

class QLocale;

namespace platform {

// Lenient conversion: blanks before the number are skipped, then the leading
// numeric part (sign, digits, one "." and an exponent) is taken; no numeric
// part gives 0. "0123" -> 123, "12ab" -> 12, "abc" -> 0. Always "." as decimal point.
double leniently(std::string_view text);

// Strict conversion: the whole text, blanks around it allowed, must be one
// decimal number written with the given decimal separator; an empty or
// non-numeric text throws Failure(Conversion). The one-argument form uses the
// regional decimal separator.
double strictly(std::string_view text);
double strictly(std::string_view text, char decimalSeparator);
// Strict conversion that takes either decimal separator: "." or `other` (the
// regional one in the one-argument form), at most one of them, so a number
// the instrument or another PC wrote reads the same under every regional
// setting ("0.5" and, under a decimal comma, "0,5").
double strictlyEither(std::string_view text);
double strictlyEither(std::string_view text, char other);
// The text with `from` as its decimal separator in place of "." (or the
// other way round): every occurrence of one character becomes the other.
std::string withDecimalSeparator(std::string_view text, char from, char to);

// Whole numbers: rounded to the nearest, halves to even; outside the type's
// range throws Failure(Overflow).
std::int16_t toInt16(double value);
std::int32_t toInt32(double value);
// Half-to-even rounding without a range check.
double roundHalfEven(double value);

// Shortest decimal text with at most 15 significant digits (7 for single
// precision), no trailing zeros, a leading "0" before the separator, "-" for
// negatives; very large or small magnitudes use the "1E+20" form.
std::string numberText(double value, char decimalSeparator = '.');
std::string singleText(float value, char decimalSeparator = '.');

// Exactly `decimals` decimal places, a leading zero: fixedText(0.5, 2) = "0.50".
std::string fixedText(double value, int decimals, char decimalSeparator = '.');

// Regional settings. They come from QLocale::system() unless a test has set
// other ones with setRegionalLocale().
const QLocale& regionalLocale();
void setRegionalLocale(const QLocale& locale);
void resetRegionalLocale();
char regionalDecimalSeparator();
// Month abbreviation of month 1..12 in the regional language: Jan to Dec under
// every English locale, else the regional abbreviation without a trailing
// period (German "Jan", "Sept", French "févr").
std::string monthAbbreviation(int month);
// Long date and time formats of the regional settings.
std::string longDateFormat();
std::string longTimeFormat();

} // namespace platform
