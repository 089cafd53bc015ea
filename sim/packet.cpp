/*
 * Builds the fixed-column status packet by appending one field after another to a string. The
 * helpers enforce each field's width, so the order of the calls alone puts a value at its
 * position; a value that does not fit throws, and the caller gets no partial packet.
 */
#include "sim/packet.h"

#include <stdexcept>

namespace sim {
namespace {

// Pads with zeros on the left: 7 in three columns becomes 007, while 1000 throws. A negative value
// is turned into an empty text so that the same test refuses it.
void number(std::string& out, const char* name, int value, std::size_t width) {
    std::string digits = value < 0 ? std::string() : std::to_string(value);
    if (digits.empty() || digits.size() > width)
        throw std::invalid_argument(std::string(name) + " " + std::to_string(value) + " does not fit " +
                                    std::to_string(width) + " digits");
    out.append(width - digits.size(), '0');
    out += digits;
}

void text(std::string& out, const char* name, const std::string& value, std::size_t width) {
    if (value.size() != width)
        throw std::invalid_argument(std::string(name) + " '" + value + "' is not " + std::to_string(width) +
                                    " characters");
    out += value;
}

// Refusing control characters keeps a second STX out of the packet.
void letter(std::string& out, const char* name, char c) {
    if (c < 0x20 || c > 0x7e)
        throw std::invalid_argument(std::string(name) + " is not a printable character");
    out += c;
}

} // namespace

// The widths after the STX add up to 66. With the default values the packet begins, after the STX,
// 400 01 R Y N 000 100 0490, without the spaces.
std::string formatStatusPacket(const StatusPacket& p) {
    std::string out;
    out.reserve(kPacketLength);
    out += kSTX;
    number(out, "VersionCode", p.VersionCode, 3);
    number(out, "PktPartNumber", p.PktPartNumber, 2);
    letter(out, "ModeCode", p.ModeCode);
    letter(out, "TestStatus", p.TestStatus);
    letter(out, "CompletionCode", p.CompletionCode);
    out += "000";
    number(out, "PktPressReference", p.PktPressReference, 3);
    number(out, "FlowReading", p.FlowReading, 4);
    number(out, "PktFlowScale", p.PktFlowScale, 4);
    number(out, "PktFlowZero", p.PktFlowZero, 4);
    letter(out, "TimeBaseCode", p.TimeBaseCode);
    number(out, "ZeroTimeCount", p.ZeroTimeCount, 3);
    number(out, "FillTimeCount", p.FillTimeCount, 3);
    number(out, "StabTimeCount", p.StabTimeCount, 3);
    number(out, "ReadTimeCount", p.ReadTimeCount, 3);
    number(out, "PktMaxSlope", p.PktMaxSlope, 2);
    number(out, "PktMinFlow", p.PktMinFlow, 3);
    text(out, "PktTCFactor", p.PktTCFactor, 4);
    text(out, "PktLeakLimit", p.PktLeakLimit, 4);
    text(out, "PktCalLeak", p.PktCalLeak, 4);
    letter(out, "ZeroSelectCode", p.ZeroSelectCode);
    out += '0';
    number(out, "PktFlowSlopeLim", p.PktFlowSlopeLim, 3);
    number(out, "PktFlowNegLimit", p.PktFlowNegLimit, 3);
    number(out, "PktPressureTol", p.PktPressureTol, 2);
    return out;
}

} // namespace sim
