// The status packet's fixed columns, field by field.
#include "sim/packet.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Many numbers are shorter than their columns, so the zero filling shows: 45 in three columns must
// read "045". Adjacent fields hold different values, which makes an exchange of two neighbours
// visible. The three factors and leak values are text and already have their full four characters.
sim::StatusPacket distinctValues() {
    sim::StatusPacket p;
    p.VersionCode = 372;
    p.PktPartNumber = 7;
    p.ModeCode = 'C';
    p.TestStatus = 'S';
    p.CompletionCode = 'P';
    p.PktPressReference = 45;
    p.FlowReading = 123;
    p.PktFlowScale = 257;
    p.PktFlowZero = 490;
    p.TimeBaseCode = '1';
    p.ZeroTimeCount = 5;
    p.FillTimeCount = 33;
    p.StabTimeCount = 120;
    p.ReadTimeCount = 999;
    p.PktMaxSlope = 7;
    p.PktMinFlow = 12;
    p.PktTCFactor = "0.75";
    p.PktLeakLimit = "4.50";
    p.PktCalLeak = "2.25";
    p.ZeroSelectCode = '2';
    p.PktFlowSlopeLim = 21;
    p.PktFlowNegLimit = 9;
    p.PktPressureTol = 3;
    return p;
}

// One row of the expected layout: name for the trace, first column, width and the exact text
// there.
struct Column {
    const char* field;
    std::size_t pos;
    std::size_t len;
    const char* text;
};

// Positions count from the STX (0).
const Column kColumns[] = {
    {"VersionCode", 1, 3, "372"},        {"PktPartNumber", 4, 2, "07"},     {"ModeCode", 6, 1, "C"},
    {"TestStatus", 7, 1, "S"},           {"CompletionCode", 8, 1, "P"},     {"(not read)", 9, 3, "000"},
    {"PktPressReference", 12, 3, "045"}, {"FlowReading", 15, 4, "0123"},    {"PktFlowScale", 19, 4, "0257"},
    {"PktFlowZero", 23, 4, "0490"},      {"TimeBaseCode", 27, 1, "1"},      {"ZeroTimeCount", 28, 3, "005"},
    {"FillTimeCount", 31, 3, "033"},     {"StabTimeCount", 34, 3, "120"},   {"ReadTimeCount", 37, 3, "999"},
    {"PktMaxSlope", 40, 2, "07"},        {"PktMinFlow", 42, 3, "012"},      {"PktTCFactor", 45, 4, "0.75"},
    {"PktLeakLimit", 49, 4, "4.50"},     {"PktCalLeak", 53, 4, "2.25"},     {"ZeroSelectCode", 57, 1, "2"},
    {"(not read)", 58, 1, "0"},          {"PktFlowSlopeLim", 59, 3, "021"}, {"PktFlowNegLimit", 62, 3, "009"},
    {"PktPressureTol", 65, 2, "03"},
};

TEST(SimPacket, EveryFieldStandsInItsColumns) {
    const std::string packet = sim::formatStatusPacket(distinctValues());
    ASSERT_EQ(packet.size(), sim::kPacketLength);
    EXPECT_EQ(packet[0], '\x02');
    std::size_t next = 1;
    // The table is checked together with the packet. Each field must begin where the one before
    // ended, as VersionCode at 1 with 3 columns leads to 4, so a row that is missing or too wide
    // fails even if its text happens to match.
    for (const Column& c : kColumns) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.pos, next) << "columns leave a gap or overlap";
        EXPECT_EQ(packet.substr(c.pos, c.len), c.text);
        next = c.pos + c.len;
    }
    // The last field is 65 + 2 = 67, the packet's own length, so no byte lies outside the table.
    EXPECT_EQ(next, 67u);
}

TEST(SimPacket, DefaultsFillTheLayoutWithPrintableText) {
    const std::string packet = sim::formatStatusPacket(sim::StatusPacket{});
    ASSERT_EQ(packet.size(), 67u);
    // Starts at 1 because the STX at 0 is a control character and would fail the range.
    for (std::size_t i = 1; i < packet.size(); ++i)
        EXPECT_TRUE(packet[i] >= 0x20 && packet[i] < 0x7f) << i;
    EXPECT_EQ(packet.substr(1, 8), "40001RYN");
    // formatStatusPacket leaves out the trailer; the two lengths together must give the length on
    // the line.
    EXPECT_EQ(std::string(sim::kPacketTrailer).size() + packet.size(), sim::kLinePacketLength);
}

// A number must not be negative or have more digits than its columns, and a text must have exactly
// four characters: "0.5" is refused and not padded. The lambdas capture nothing, which lets them
// convert to plain function pointers in the table.
TEST(SimPacket, ValuesThatDoNotFitTheirColumnsAreRefused) {
    const std::vector<std::pair<const char*, void (*)(sim::StatusPacket&)>> cases = {
        {"version 1000", [](sim::StatusPacket& p) { p.VersionCode = 1000; }},
        {"negative flow", [](sim::StatusPacket& p) { p.FlowReading = -1; }},
        {"flow 10000", [](sim::StatusPacket& p) { p.FlowReading = 10000; }},
        {"part 100", [](sim::StatusPacket& p) { p.PktPartNumber = 100; }},
        {"short TC factor", [](sim::StatusPacket& p) { p.PktTCFactor = "0.5"; }},
        {"long leak limit", [](sim::StatusPacket& p) { p.PktLeakLimit = "10.00"; }},
        {"control letter", [](sim::StatusPacket& p) { p.TestStatus = '\x02'; }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        // A fresh default packet for each row keeps the spoiled field the only one that can cause
        // the exception.
        sim::StatusPacket p;
        spoil(p);
        EXPECT_THROW(sim::formatStatusPacket(p), std::invalid_argument);
    }
}

} // namespace
