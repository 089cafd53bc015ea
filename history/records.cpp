/*
 * Turns the comma-separated text of a history frame into the line the list shows and the entry
 * that is kept. ParseHistoryHeader takes the first frame, ParseHistoryRecord the later ones. The
 * latter throws on a record it cannot read, and UnreadableRecord then builds a line and an entry
 * from the same raw text.
 */
#include "history/records.h"

#include "history/calendar.h"
#include "paramset/text.h"
#include "platform/failure.h"
#include "platform/numbers.h"
#include "platform/workbook.h"

namespace history {

using paramset::PadRight;

HistoryEntry::HistoryEntry(std::initializer_list<std::string_view> fields) {
    std::size_t total = 0;
    for (std::string_view f : fields)
        total += f.size();
    chars_.reserve(total);
    for (std::string_view f : fields)
        push_back(f);
}

// Fields beyond kMaxFields are dropped silently. ends_ holds running end offsets: "12", "A" and ""
// give 2, 3, 3, so an empty field still has its place.
void HistoryEntry::push_back(std::string_view field) {
    if (count_ == kMaxFields) return;
    chars_.append(field);
    ends_[count_++] = static_cast<std::uint32_t>(chars_.size());
}

HistoryEntry HistoryEntry::unreadable(std::string_view received) {
    HistoryEntry e{received};
    e.unreadable_ = true;
    return e;
}

// The view points into chars_, so it must not outlive the entry or a change to it. An index past
// the last field gives an empty view.
std::string_view HistoryEntry::operator[](std::size_t i) const {
    if (i >= count_) return {};
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(chars_).substr(start, ends_[i] - start);
}

std::string ListText(std::string_view text) {
    // One rule for both: the line shows what the workbook's cell keeps.
    return platform::Workbook::cellText(std::string(text));
}

// Pads on the left, counting characters, not bytes. Text of slen characters or more is kept whole
// and pushes later columns right.
std::string Pad(std::string_view s, int slen) {
    const int spaces = slen - paramset::characterCount(s);
    std::string out;
    if (spaces >= 1) out.assign(static_cast<std::size_t>(spaces), ' ');
    out.append(s);
    return out;
}

// Gives one field more than there are separators: "a,,b" yields "a", "", "b", and an empty text
// one empty field, so element 0 exists for every input. The views point into text.
std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t p; (p = text.find(separator, start)) != std::string_view::npos; start = p + 1)
        fields.push_back(text.substr(start, p - start));
    fields.push_back(text.substr(start));
    return fields;
}

// Bit 0 is the power-up flag, bits 1 to 4 the relays. Code "5" is binary 00101: power-up, the
// relay of bit 2 On, the others Off.
Relays DecodeRelays(std::string_view code) {
    const int n = platform::toInt16(platform::strictly(code));
    auto relay = [n](int bit) { return std::string((n >> bit) & 1 ? "On" : "Off"); };
    return Relays{(n & 1) != 0, relay(1), relay(2), relay(3), relay(4)};
}

namespace {
// The bytes of the first character of a UTF-8 text.
std::size_t firstCharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t len = 1;
    // UTF-8 continuation bytes have the form 10xxxxxx; stepping over them keeps a multi-byte
    // letter whole.
    while (len < text.size() && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80)
        ++len;
    return len;
}
} // namespace

std::string ModelName(std::string_view field0) {
    const std::string_view letter = field0.substr(0, firstCharacterLength(field0));
    if (letter == "S") return "Alder";
    if (letter == "Q") return "Birch";
    if (letter == "H") return "Cedar";
    return std::string(letter);
}

// "S1234,..." gives serial 1234 and model Alder; fields after the first are ignored.
HeaderLines ParseHistoryHeader(std::string_view fields) {
    const std::string_view field0 = SplitFields(fields, ',')[0];
    const std::string model = ModelName(field0);
    const std::string serial(field0.substr(firstCharacterLength(field0)));
    return HeaderLines{ListText("SN = " + serial + "  Model: " + model), {"SN = " + serial, "Model: " + model},
                       model == "Birch" ? kRelayTitlesBirch : kRelayTitles};
}

RecordLines ParseHistoryRecord(std::string_view fields) {
    const std::vector<std::string_view> f = SplitFields(fields, ',');
    // Index 6 is the highest one read below; extra fields are ignored.
    if (f.size() < 7) throw platform::Failure(platform::FailureKind::Range, "Subscript out of range");
    RecordLines r;
    const std::string timeDate = SecsToTimeDate(f[5]);
    const std::string error = f[4] == "N" ? std::string() : "*" + std::string(f[4]);
    const Relays relays = DecodeRelays(f[6]);
    r.line.reserve(80);
    r.line += PadRight(f[0], 6);
    r.line += PadRight(f[1], 4);
    r.line += PadRight(f[2], 10);
    r.line += Pad(f[3], 8);
    r.line += Pad(error, 4);
    r.line += Pad(timeDate, 20);
    r.line += "   ";
    r.line += PadRight(relays.r2, 5);
    r.line += PadRight(relays.r3, 5);
    r.line += PadRight(relays.r4, 3);
    r.line = ListText(r.line);
    r.powerUp = relays.powerUp;
    // The entry keeps the relay code as received, while the line shows it as On and Off.
    r.entry = {f[0], f[1], f[2], f[3], error, timeDate, f[6]};
    return r;
}

RecordLines UnreadableRecord(std::string_view fields) {
    RecordLines r;
    r.line = ListText(std::string(kUnreadableLine).append(fields));
    r.entry = HistoryEntry::unreadable(fields);
    return r;
}

// Text that is no number means no limit. The test is for equality: "10" matches at record 10 only,
// "0" already at the header, and "2.5" never.
bool CountReached(std::string_view numValues, long long recCount) {
    double n = 0;
    if (!platform::passOver([&] { n = platform::strictly(numValues); })) return false;
    return n == static_cast<double>(recCount);
}

} // namespace history
