#pragma once
// The instrument's side of the request protocols: what it answers to each
// frame and control character the PC sends (parameter uploads and downloads,
// mode query and change, parts list, history), and how its answers go on the
// line (delay, noise before the STX, a frame cut into several writes).
#include "sim/frame.h"
#include "sim/instrument.h"

#include <string>
#include <utility>
#include <vector>

namespace sim {

// Time between the writes of a frame cut with --split.
inline constexpr int kSplitGapMs = 20;

// One answer: a frame or a single control character, due `delayMs` after
// what asked for it.
struct Outgoing {
    std::string bytes;
    bool frame = false;
    int delayMs = 0;
};

class RequestHandler {
public:
    explicit RequestHandler(const ProtocolOptions& o);

    // The answers to one item from the PC, in order (none for stray bytes,
    // a NAK or CAN from the PC, or under --silent).
    std::vector<Outgoing> handle(const Incoming& in);
    // Why the last refused item was refused (for --echo); empty when it was not.
    const std::string& note() const { return note_; }
    const Instrument& instrument() const { return instrument_; }

private:
    std::vector<Outgoing> download(const std::string& body);
    std::vector<Outgoing> nak(const std::string& why);
    Outgoing answer(std::string bytes, bool frame, int extraMs = 0) const;

    ProtocolOptions o_;
    Instrument instrument_;
    std::string note_;

    struct Download {
        bool active = false;
        char command = 0;
        int part = 0;
        int next = 0;
        std::array<std::string, kPartRows> rows; // system downloads use the first 26
    } dl_;

    bool historyActive_ = false;
    int historyNext_ = 1;
};

// The writes that carry one answer: (milliseconds after the answer is due,
// bytes). A frame gets its noise in front and is cut into --split writes.
class Shaper {
public:
    explicit Shaper(const ProtocolOptions& o) : split_(o.split), noise_(o.noise) {}
    std::vector<std::pair<int, std::string>> shape(const Outgoing& out);

private:
    unsigned random();

    int split_;
    bool noise_;
    unsigned state_ = 0x2c1b3a49u;
};

} // namespace sim
