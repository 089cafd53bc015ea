#pragma once
// The editor's arithmetic: how scroll values become display texts, how texts
// read back into counts, and the cross-field limits. Plain functions; the
// main window's handlers call them.
#include "paramset/catalogue.h"
#include "paramset/module1.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace paramset {

// The quotient text: at most 15 significant digits, no trailing zeros, the
// regional decimal separator (12.5, 0.05, 12).
std::string QuotientText(double value);

// The display text of scroll value v by a rule; `timeBase` is the text of txtTimeBase.
std::string RenderValue(Rule rule, int v, const std::string& timeBase, const Module1& m);

// Conversions of texts written with "." (the instrument's form) or with the
// regional decimal separator; Failure(Conversion) for a text that is no
// number, Failure(Overflow) outside -32768..32767.
std::int16_t WholeOf(std::string_view text);                // rounded, halves to even
std::int16_t WholeTimes10Of(std::string_view text);         // whole, then times 10
std::int16_t TenthsOf(std::string_view text);               // a single times 10 (a single product), rounded
std::int16_t ScaledOf(std::string_view text, int decimals); // a single times 10^decimals in double, rounded

// FlowMaxValue for a number of flow decimals; nothing for another number.
std::optional<float> FlowMaxFor(int decimals);

// The numbers of decimals from a text: blank gives 0; a text that is not a
// 16-bit whole number gives nothing (the earlier value stays).
std::optional<std::int16_t> DecimalsOf(std::string_view text);

// The compensation limits from the flow zero, flow factor and temperature
// factor texts. Returns false and changes nothing when a text is blank or is
// no number, when the flow factor is 0, or when the 16-bit arithmetic on the
// flow zero would overflow.
bool ComputeCompLimits(Module1& m, std::string_view flowZero, std::string_view flowFactor,
                       std::string_view tempFactor);

// The Comp Pos / Comp Neg check: the new scroll value when the value read
// against `bound` lies above it (brought within 0..999), else nothing.
std::optional<int> CompCheck(int scrollValue, float bound, int flowDecimals);

// The gross limit check on the two texts. Nothing: no change. Otherwise the
// gross limit takes the leak limit's text, and `scroll` is its new scroll value
// when that lies within 0..999.
struct GrossFollow {
    std::optional<int> scroll;
};
std::optional<GrossFollow> GrossCheck(std::string_view leakText, std::string_view grossText,
                                      int flowDecimals);

// Whether a typed customer code stays: a number under the regional settings
// (blanks, sign, digit grouping, one decimal separator, exponent) of at most
// six characters.
bool CustomerCodeAccepted(std::string_view text);

} // namespace paramset
