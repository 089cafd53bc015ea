/*
 * Locates a packet's STX in a received line, checks that the packet is whole and cuts its fields
 * out by column, with helpers that turn field text into numbers. Finding, checking and cutting
 * share one offset, so they must run on the same text from lineCharacters.
 */
#include "acquisition/packet.h"

#include "platform/files.h"
#include "platform/numbers.h"

namespace acquisition {

std::string lineCharacters(std::string_view received) {
    return platform::toSingleByte(received);
}

std::optional<std::size_t> findStx(std::string_view line) {
    std::size_t p = line.find(packet::STX);
    if (p == std::string_view::npos) return std::nullopt;
    return p;
}

bool wholePacketAt(std::string_view line, std::size_t stx) {
    std::size_t next = line.find(packet::STX, stx + 1);
    // With the STX at 5 and the next one at 72 the length is 67 and the packet is whole; with the
    // next at 71 it is 66 and fails.
    std::size_t end = next == std::string_view::npos ? line.size() : next;
    return end - stx >= packet::kPacketLength;
}

std::string cutField(std::string_view line, std::size_t stx, FieldPos f) {
    std::size_t start = stx + f.pos;
    if (start >= line.size()) return {};
    return platform::fromSingleByte(line.substr(start, f.len));
}

std::string lenientText(std::string_view field) {
    return platform::numberText(platform::leniently(field), '.');
}

bool versionAtLeast40(std::string_view versionCode) {
    return versionCode.substr(0, 2).compare("40") >= 0;
}

std::string cycleTimeText(const StatusFields& f) {
    double sum = platform::leniently(f.ZeroTimeCount) + platform::leniently(f.FillTimeCount) +
                 platform::leniently(f.StabTimeCount) + platform::leniently(f.ReadTimeCount);
    return platform::numberText(sum, '.');
}

} // namespace acquisition
