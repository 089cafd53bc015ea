#pragma once
// The bytes of the status stream: one packet (STX, 66 columns, CR LF) per
// sample of the test cycle, with the noise and cut packets that --garbage and
// --cut ask for.
#include "sim/cycle.h"
#include "sim/packet.h"

#include <string>

namespace sim {

// Packets per burst and time between bursts with --flood.
inline constexpr int kFloodBurst = 10;
inline constexpr double kFloodInterval = 0.002; // seconds

// Every Nth packet of a phase is a candidate for cutting with --cut.
inline constexpr int kCutEvery = 5;

struct Piece {
    Sample sample;
    std::string packet; // the whole packet with its trailer, as it would have been sent
    std::string bytes;  // what goes on the line: the packet (or its cut-off start), then any noise
    bool cut = false;
    std::size_t noiseLength = 0; // noise bytes at the end of `bytes`
};

class StatusStream {
public:
    explicit StatusStream(const Options& o);

    bool finished() const { return cycle_.finished(); }
    const TestCycle& cycle() const { return cycle_; }
    // The packet values every packet starts from (the scenario's fixed fields).
    const StatusPacket& templatePacket() const { return template_; }
    Piece next();

private:
    unsigned random();

    Options o_;
    TestCycle cycle_;
    StatusPacket template_;
    unsigned state_ = 0x1f2e3d4cu;
};

// A readable form of line bytes: control characters as <STX>, <CR>, <LF>,
// <ACK>, ...; other bytes outside printable ASCII as <xNN>.
std::string readable(const std::string& bytes);

} // namespace sim
