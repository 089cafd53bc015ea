/*
 * Turns the editor's texts into the values and framed records of the serial protocol, and takes
 * replies apart. A parameter number leads through the catalogue to its row and text box, and
 * WireValue converts the text according to the row's kind. Encoding gives an empty string for what
 * it cannot convert, and padding would turn that into zeros, so RecordSendable or UnsendableParams
 * should be asked before records are built. DownloadRecord then pads, adds the checksum and frames
 * the result.
 */
#include "paramset/wire.h"

#include "paramset/clock.h"
#include "paramset/rules.h"
#include "paramset/text.h"
#include "platform/controls.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cstdio>

namespace paramset {
namespace {

std::string choiceValue(const ParameterRow& row, const std::string& text) {
    // The last choice is the fallback for a text that matches none of the others, so its own word
    // is not compared. The row must have at least one choice, or this subtraction wraps round.
    const std::size_t last = row.choices.size() - 1;
    for (std::size_t i = 0; i < last; ++i)
        if (text == row.choices[i].word) return "0000" + std::to_string(i);
    return "0000" + std::to_string(last);
}

// A number as the instrument writes it: "." as its decimal separator, whatever the regional one.
std::string instrumentNumber(std::string_view text) {
    return platform::withDecimalSeparator(text, platform::regionalDecimalSeparator(), '.');
}

std::optional<std::string> timeValue(const std::string& text, const std::string& timeBase) {
    // In this time base the text goes out as it is; in any other it is sent in tenths, so "2.5"
    // becomes "25".
    if (timeBase == "1 SEC") return instrumentNumber(text);
    return TimesTen(text);
}

std::optional<std::string> clockPiece(const std::string& text, int piece) {
    const std::optional<DateTime> t = ReadClockText(text);
    if (!t) return std::nullopt;
    char laid[40];
    // Fixed widths put every piece at a known place: in "2004/03/07 09:05" piece 1 is "03" and
    // piece 4 is "05".
    std::snprintf(laid, sizeof laid, "%04d/%02d/%02d %02d:%02d", t->year, t->month, t->day, t->hour,
                  t->minute);
    // Year characters 1 to 4, month 6 and 7, day 9 and 10, hour 12 and 13, minute 15 and 16.
    const std::string all(laid);
    const std::size_t start[5] = {0, 5, 8, 11, 14};
    return all.substr(start[piece], piece == 0 ? 4 : 2);
}

std::string encode(Set set, int number, const EditorControls& ed) {
    const ParameterRow* row = rowOfWire(set, number);
    // An unknown number gives the same empty string as a text that cannot be converted.
    if (!row) return {};
    return WireValue(*row, ed[row->box].Text(), ed[Tx::txtTimeBase].Text()).value_or(std::string());
}

// Whether the text must read as a number: a time in either base, a delay
// that is not "OFF", and the numeric rows that are sent unchanged.
bool needsNumber(const ParameterRow& row, const std::string& text) {
    if (row.kind == Kind::Delay || row.kind == Kind::TimeOrOff) return text != "OFF";
    return holdsNumber(row.kind);
}

bool readsAsNumber(std::string_view text) {
    try {
        (void)platform::strictlyEither(text);
        return true;
    } catch (const platform::Failure&) {
        return false;
    }
}

// Whether the text goes on the line one byte a character and, zero-filled, fills at most `width`.
bool fitsField(std::string_view text, int width) {
    const std::string line = platform::toSingleByte(text);
    // Converting to single bytes and back shows whether a character was lost on the way. The width
    // is checked after filling because ZeroPad never cuts.
    return platform::fromSingleByte(line) == text && characterCount(ZeroPad(text, width)) <= width;
}

// The form of the instrument's own numbers: digits, a leading "-" only where
// the row may be negative, at most one "." where decimals are allowed. No
// blanks, no "+", no exponent.
bool inInstrumentForm(std::string_view v, bool negative, bool decimals) {
    std::size_t i = 0;
    if (negative && !v.empty() && v[0] == '-') ++i;
    int digits = 0, points = 0;
    for (; i < v.size(); ++i) {
        if (v[i] >= '0' && v[i] <= '9')
            ++digits;
        else if (v[i] == '.' && decimals)
            ++points;
        else
            return false;
    }
    // A lone "-" or "." has no digit and is refused, as is "1.2.3"; ".5" passes.
    return digits > 0 && points <= 1;
}

bool mayBeNegative(const ParameterRow& row) {
    // A row without a scroll range is taken as never negative.
    return row.scroll && row.scroll->min < 0;
}

// The checks run from cheap to strict: there is a text, it converts, it has the right form, and it
// fits the field.
bool rowSendable(const ParameterRow& row, const std::string& text, const std::string& timeBase) {
    if (text.empty()) return false;
    const std::optional<std::string> value = WireValue(row, text, timeBase);
    if (!value) return false;
    if (needsNumber(row, text)) {
        // The text as typed or shown, and what goes on the line, both in the instrument's form.
        const bool negative = mayBeNegative(row);
        // Checking the converted value alone is not enough: a text with blanks or an exponent may
        // read as a number and convert to a well-formed value, yet it is refused here.
        if (!readsAsNumber(text) || !inInstrumentForm(instrumentNumber(text), negative, true) ||
            !inInstrumentForm(*value, negative, true))
            return false;
    }
    // Codes are sent unchanged, so they are held to digits only, without sign or point.
    if (row.kind == Kind::Code && !inInstrumentForm(*value, false, false)) return false;
    return fitsField(*value, kValueWidth);
}

} // namespace

std::optional<std::string> TimesTen(std::string_view text) {
    try {
        const float x = static_cast<float>(platform::strictlyEither(text));
        // The product is kept in single precision, as in TenthsOf, and is written with "." under
        // any regional setting.
        const float tenfold = x * 10.0f;
        return platform::singleText(tenfold, '.');
    } catch (const platform::Failure&) {
        return std::nullopt;
    }
}

std::optional<std::string> WireValue(const ParameterRow& row, const std::string& text,
                                     const std::string& timeBase) {
    // The result is not yet padded to the record's width. Nothing comes back only when a text that
    // must be multiplied by ten is no number or a clock text cannot be read.
    switch (row.kind) {
    case Kind::Choice:
        return choiceValue(row, text);
    case Kind::Delay:
        if (text == "OFF") return std::string("00000");
        return TimesTen(text);
    case Kind::Time:
        return timeValue(text, timeBase);
    case Kind::TimeOrOff:
        if (text == "OFF") return std::string("00000");
        return timeValue(text, timeBase);
    case Kind::Clock:
        return clockPiece(text, row.clockPiece);
    case Kind::Flow:
    case Kind::Pressure:
    case Kind::Tenths:
    case Kind::Whole:
        return instrumentNumber(text);
    default:
        return text;
    }
}

std::string EncodeSysParam(int number, const EditorControls& ed) {
    return encode(Set::System, number, ed);
}

std::string EncodePartParam(int number, const EditorControls& ed) {
    return encode(Set::Part, number, ed);
}

bool RecordSendable(Set set, int number, const EditorControls& ed) {
    const ParameterRow* row = rowOfWire(set, number);
    return row && rowSendable(*row, ed[row->box].Text(), ed[Tx::txtTimeBase].Text());
}

bool PartNumberSendable(std::string_view text) {
    if (!fitsField(text, kPartNumberWidth)) return false;
    const std::string padded = ZeroPad(text, kPartNumberWidth);
    // This must come before std::stoi, which would throw on a text without digits and would ignore
    // letters after them.
    if (!inInstrumentForm(padded, false, false)) return false;
    const int part = std::stoi(padded);
    return part >= kFirstPart && part <= kLastPart;
}

std::vector<std::string> UnsendableParams(Set set, int last, const EditorControls& ed) {
    std::vector<std::string> captions;
    for (int number = 0; number <= last; ++number) {
        const ParameterRow* row = rowOfWire(set, number);
        // Numbers without a catalogue row are passed over here, although RecordSendable answers
        // false for them.
        if (!row || RecordSendable(set, number, ed)) continue;
        // Neighbouring rows with one caption are named once. Only the last caption is compared, so
        // the same one further apart would appear again.
        if (captions.empty() || captions.back() != row->caption) captions.emplace_back(row->caption);
    }
    return captions;
}

std::string DownloadRecord(char command, std::string_view value, std::optional<std::string_view> part,
                           int number) {
    // The body is the command, six characters of value, two of part number if given, and two of
    // parameter number. Command "A", value "5", no part and number 3 give "A00000503", whose sum
    // is 1 + 65 + 392 = 458, sent as "0458". STX and ETX are not part of the sum.
    std::string body(1, command);
    body += ZeroPad(value, 6);
    if (part) body += ZeroPad(*part, 2);
    body += ZeroPad(std::to_string(number), 2);
    const std::int16_t sum = CalcChecksum(body);
    // The limit is checked before padding, because ZeroPad would let a longer sum through and
    // shift the end of the frame.
    if (sum > kChecksumMax) throw platform::Failure(platform::FailureKind::Overflow, "Overflow");
    const std::string checksum = ZeroPad(std::to_string(sum), 4);
    return "\x02" + body + checksum + "\x03";
}

std::vector<std::string> SplitFields(std::string_view body) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = body.find(',', start);
        // Empty fields are kept so that positions hold: "a,,b" gives three fields, and an empty
        // body gives one empty field.
        fields.emplace_back(
            body.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

bool ReplyChecksumPasses(std::string& buffer, const std::optional<std::string>& checksumField) {
    int received = 0;
    if (checksumField) platform::passOver([&] { received = WholeOf(*checksumField); });
    const std::size_t cut = checksumField ? std::min(checksumField->size(), buffer.size()) : 0;
    // The checksum is taken to be the last field and is cut off before the sum is computed. The
    // caller's buffer stays shortened whatever the result. The min above keeps the position from
    // going below 0.
    buffer.erase(buffer.size() - cut);
    int computed = 0;
    platform::passOver([&] { computed = CalcChecksum(buffer); });
    return computed == received;
}

std::string Trimmed(std::string_view field) {
    const std::size_t b = field.find_first_not_of(' ');
    // A field of blanks only has no first character to cut from and gives an empty text. Tabs and
    // line ends are not trimmed.
    if (b == std::string_view::npos) return {};
    const std::size_t e = field.find_last_not_of(' ');
    return std::string(field.substr(b, e - b + 1));
}

} // namespace paramset
