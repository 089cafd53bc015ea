#pragma once
// The history stream's frames as Plover lists and stores them: the header
// (model letter and serial number) and one record per tested part.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace history {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06; // record taken, send the next
constexpr char CAN = 0x18; // stop sending

constexpr const char* kPowerUpLine = "QM5275 Power UP";
constexpr const char* kRelayTitles = "GP   BP   GE  ";
constexpr const char* kRelayTitlesBirch = "GP  -Rej +Rej";

// Puts spaces in front of `s` until it is `slen` characters long; a longer or
// equally long text comes back unchanged.
std::string Pad(std::string_view s, int slen);

// Splits at every separator; empty fields are kept, there is no quoting.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

struct Relays {
    bool powerUp = false;
    std::string r1, r2, r3, r4; // "On" or "Off" for bits 1 to 4
};
// The relay code as a 16-bit whole number (halves to even): bit 0 the power-up
// mark, bits 1 to 4 the relays. Failure(Conversion / Overflow) for a code that
// is not such a number.
Relays DecodeRelays(std::string_view code);

// "Alder", "Birch" or "Cedar" for the letters S, Q and H; another first
// character is itself the name (empty for an empty field).
std::string ModelName(std::string_view field0);

// The list line and the worksheet row of a record that could not be read
// name it so and keep the text it came with.
constexpr const char* kUnreadableLine = "Unreadable record: ";
constexpr const char* kUnreadableRow = "Unreadable record";

// One entry of the history store, its fields kept apart (so that any field
// text, a ";" included, reaches the workbook as it came): the header's
// "SN = " + serial number and "Model: " + model name; a record's seven fields
// with the error and the date and time as shown; or, for a record that could
// not be read, one field with the text it came with. Empty until its frame
// arrives. The fields share one text, so a long history stays small.
class HistoryEntry {
public:
    static constexpr std::size_t kMaxFields = 7;
    HistoryEntry() = default;
    // At most kMaxFields fields (further ones are not kept).
    HistoryEntry(std::initializer_list<std::string_view> fields);
    // The entry of a record that could not be read: its received text (the fields after the "1").
    static HistoryEntry unreadable(std::string_view received);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool isUnreadable() const { return unreadable_; }
    std::string_view operator[](std::size_t i) const;
    bool operator==(const HistoryEntry&) const = default;
    void push_back(std::string_view field);

private:
    std::string chars_;
    std::array<std::uint32_t, kMaxFields> ends_{};
    std::uint8_t count_ = 0;
    bool unreadable_ = false;
};

// A text as the list shows it, which is as the workbook's cell keeps it
// (platform::Workbook::cellText): each control character (C0, DEL and C1,
// which have no glyph and a CR or LF of which would cut the line) as "?", one
// character for one, so the columns stay where they are; the rest unchanged.
std::string ListText(std::string_view text);

struct HeaderLines {
    std::string line;        // "SN = 12345  Model: Birch"
    HistoryEntry entry;      // "SN = 12345", "Model: Birch"
    std::string relayTitles; // the titles over the relay columns
};
// The fields of a header frame after its "1".
HeaderLines ParseHistoryHeader(std::string_view fields);

struct RecordLines {
    std::string line;  // the ten fixed columns
    bool powerUp = false;
    HistoryEntry entry; // the seven fields, time and error as shown
};
// The fields of a record frame after its "1". Failure when a field is missing
// or the time or relay code is not a number: nothing of the record is kept.
RecordLines ParseHistoryRecord(std::string_view fields);
// A record frame that ParseHistoryRecord refused: the line that says so with
// its received text, and its store entry.
RecordLines UnreadableRecord(std::string_view fields);

// The count test after each frame: the text is a number (regional separator)
// equal to the records counted so far. A blank, a word, a fraction or a
// negative number never stops the transfer.
bool CountReached(std::string_view numValues, long long recCount);

} // namespace history
