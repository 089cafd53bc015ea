/*
 * Provides the checksum and the padding that the serial records and the printed report are built
 * with. Widths are counted in characters and not bytes, so a text with accented letters still
 * fills its column.
 */
#include "paramset/text.h"

#include "platform/failure.h"
#include "platform/files.h"

namespace paramset {

// The sum starts at 1, so "A" (code 65) gives 66 and an empty text gives 1.
std::int16_t CalcChecksum(std::string_view text) {
    long sum = 1;
    // The line carries one byte a character: sum the character codes as they
    // go on the line, not the bytes of the program's own text.
    for (char c : platform::toSingleByte(text)) {
        sum += static_cast<unsigned char>(c);
        if (sum > 32767) throw platform::Failure(platform::FailureKind::Overflow, "Overflow");
    }
    return static_cast<std::int16_t>(sum);
}

int characterCount(std::string_view text) {
    int n = 0;
    // UTF-8 continuation bytes have 10 as their top bits and are skipped, so a two-byte letter
    // counts once.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string ZeroPad(std::string_view text, int width) {
    std::size_t minus = text.find('-');
    if (minus == std::string_view::npos) {
        int zeros = width - characterCount(text);
        std::string out = zeros >= 1 ? std::string(static_cast<std::size_t>(zeros), '0') : std::string();
        out.append(text);
        return out;
    }
    std::string_view rest = text.substr(minus + 1);
    // The sign takes one place: "-5" at width 4 becomes "-005", and "12-5" gives the same.
    int zeros = width - characterCount(rest) - 1;
    std::string out = "-";
    if (zeros >= 1) out.append(static_cast<std::size_t>(zeros), '0');
    out.append(rest);
    return out;
}

std::string PadRight(std::string_view text, int width) {
    std::string out(text);
    int spaces = width - characterCount(text);
    if (spaces >= 1) out.append(static_cast<std::size_t>(spaces), ' ');
    return out;
}

} // namespace paramset
