#pragma once
// The wire encoding of the parameters: the value text each DownloadRecord
// carries, made from the parameter's display text, and the record itself.
#include "paramset/catalogue.h"
#include "paramset/editor.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paramset {

// The wire value of a row from its display text; `timeBase` is the text of
// txtTimeBase. Nothing when the text does not read as the number or clock
// the row's rule needs (an empty delay, time or clock text included).
//   choice         the word of value 0 "00000", of value 1 "00001" (Zero Selection
//                  "00002" for a text that is neither CAL nor STAB): exact words, with case
//   delay          "OFF" gives "00000", else the number times ten
//   time           "1 SEC" base: the text unchanged; any other base: times ten
//   time or OFF    "OFF" gives "00000", else as time
//   clock          its piece of "YYYY/MM/DD HH:MM"
//   other numbers  the text with "." as its decimal separator
//   any other row  the text unchanged
// Numbers go on the line as the instrument writes them, with "."; a text may
// carry "." or the regional separator.
std::optional<std::string> WireValue(const ParameterRow& row, const std::string& text,
                                     const std::string& timeBase);

// Times ten: read with "." or the regional separator (blanks around allowed),
// multiplied in single precision and written with at most 7 significant
// digits and "." (2.5 -> 25, 0.05 -> 0.5).
std::optional<std::string> TimesTen(std::string_view text);

// The value of system row `number` (0 to 25) from the editor's texts; the
// empty text for any other number and for a text that does not read.
std::string EncodeSysParam(int number, const EditorControls& ed);
// The same for part row `number` (0 to 29).
std::string EncodePartParam(int number, const EditorControls& ed);

// The width of the value field of a DownloadRecord, and of its part number.
inline constexpr int kValueWidth = 6;
inline constexpr int kPartNumberWidth = 2;
// The largest checksum its 4-digit field holds.
inline constexpr int kChecksumMax = 9999;

// Whether record `number` of a download of `set` can be sent as the editor
// stands: its text is not empty, reads as its rule needs (a number for every
// numeric row, also the ones sent unchanged), a number is in the form of the
// instrument's own replies (digits, a leading "-" only for Zero Offset, at
// most one decimal separator; the customer code digits only), and its wire
// value goes on the line one byte a character and fills at most the value
// field. False for a number without a row.
bool RecordSendable(Set set, int number, const EditorControls& ed);

// The part numbers the instrument knows.
inline constexpr int kFirstPart = 1;
inline constexpr int kLastPart = 32;
// Whether a part selector text can go into the part number field: digits of
// at most 2 characters once zero-filled, naming one of the instrument's parts.
bool PartNumberSendable(std::string_view text);

// The captions of the rows, among records 0 to `last` of a download of `set`,
// whose record cannot be sent (RecordSendable); each caption once, in wire
// order. Empty when every record can be sent.
std::vector<std::string> UnsendableParams(Set set, int last, const EditorControls& ed);

// A DownloadRecord: STX, command, the value zero-filled to 6, the part
// number zero-filled to 2 (part records; empty `part` for system records),
// the parameter number in 2 digits, the checksum of all that in 4, ETX.
// Failure(Overflow) when the checksum does not fit its 4 digits.
std::string DownloadRecord(char command, std::string_view value, std::optional<std::string_view> part,
                           int number);

// The comma fields of an upload reply body, numbered from 0; no quoting, a field may be empty.
std::vector<std::string> SplitFields(std::string_view body);

// The checksum test of an upload reply: removes from the end of `buffer` as
// many characters as the checksum field holds and compares CalcChecksum of
// the rest with the field read as a whole number. A missing or unreadable
// field counts as 0, and so does a checksum that overflows.
bool ReplyChecksumPasses(std::string& buffer, const std::optional<std::string>& checksumField);

// A field without spaces at either end.
std::string Trimmed(std::string_view field);

} // namespace paramset
