#pragma once
// The frame checksum and the fixed-width fields of the serial protocol and
// the printed report.
#include <cstdint>
#include <string>
#include <string_view>

namespace paramset {

// 1 plus the sum of the character codes of the text, one byte a character as
// it goes on the line. Failure(Overflow) when the
// result would exceed 32767.
std::int16_t CalcChecksum(std::string_view text);

// Fills with "0" on the left up to `width`; the first "-" anywhere is the sign:
// what stands before it is dropped and "-" goes in front (it counts in the
// width). Never cuts a longer text.
std::string ZeroPad(std::string_view text, int width);

// Appends spaces up to `width` characters; never cuts a longer text.
std::string PadRight(std::string_view text, int width);

// The number of characters of a UTF-8 text.
int characterCount(std::string_view text);

} // namespace paramset
