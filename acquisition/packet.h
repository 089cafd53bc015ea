#pragma once
// The instrument's status packet: STX followed by 66 characters holding 23
// fixed-column fields. Positions count line characters from the STX
// (position 0): one byte on the line is one character, whatever a byte
// becomes in the program's text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace acquisition {

// The 23 fields of the last decoded packet, as text exactly as received
// (FlowReading and PktFlowScale hold the text of their lenient numbers).
struct StatusFields {
    std::string VersionCode, PktPartNumber, ModeCode, TestStatus, CompletionCode, PktPressReference,
        FlowReading, PktFlowScale, PktFlowZero, TimeBaseCode, ZeroTimeCount, FillTimeCount, StabTimeCount,
        ReadTimeCount, PktMaxSlope, PktMinFlow, PktTCFactor, PktLeakLimit, PktCalLeak, ZeroSelectCode,
        PktFlowSlopeLim, PktFlowNegLimit, PktPressureTol;
};

// Where a field stands in the packet.
struct FieldPos {
    std::size_t pos;
    std::size_t len;
};

namespace packet {
constexpr FieldPos VersionCode{1, 3}, PktPartNumber{4, 2}, ModeCode{6, 1}, TestStatus{7, 1},
    CompletionCode{8, 1}, PktPressReference{12, 3}, FlowReading{15, 4}, PktFlowScale{19, 4},
    PktFlowZero{23, 4}, TimeBaseCode{27, 1}, ZeroTimeCount{28, 3}, FillTimeCount{31, 3}, StabTimeCount{34, 3},
    ReadTimeCount{37, 3}, PktMaxSlope{40, 2}, PktMinFlow{42, 3}, PktTCFactor{45, 4}, PktLeakLimit{49, 4},
    PktCalLeak{53, 4}, ZeroSelectCode{57, 1}, PktFlowSlopeLim{59, 3}, PktFlowNegLimit{62, 3},
    PktPressureTol{65, 2};
constexpr char STX = '\x02';
// Characters from the STX to the last field.
constexpr std::size_t kPacketLength = 67;
} // namespace packet

// The received text as the line carried it, one byte a character: the serial
// control hands the program UTF-8 text in which each line byte is one
// Latin-1 character (platform::toSingleByte). The STX and the fields are
// found in this text.
std::string lineCharacters(std::string_view received);

// The position of the first STX in the line's characters, or nothing.
std::optional<std::size_t> findStx(std::string_view line);

// True when the packet at the STX at `stx` is whole: at least a packet's
// characters stand before the next STX or the end of the text. A packet the
// line cut short would be decoded with the next packet's characters in its
// fields, so it is no sample.
bool wholePacketAt(std::string_view line, std::size_t stx);

// The field at `f` relative to the STX at `stx` of the line's characters,
// as the program's text; shortened or empty where the line ends early.
std::string cutField(std::string_view line, std::size_t stx, FieldPos f);

// The text of a field's lenient number ("0123" -> "123", "12ab" -> "12").
std::string lenientText(std::string_view field);

// The first two characters of the version code compared by character codes
// with "40": the newer firmware's mark (with a zero time above 0).
bool versionAtLeast40(std::string_view versionCode);

// CycleTime: the sum of the lenient numbers of the four time counts, as text.
std::string cycleTimeText(const StatusFields& f);

} // namespace acquisition
