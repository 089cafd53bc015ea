#pragma once
// The instrument's test cycle as a sequence of packets: ready (Y), zero (Z,
// only with a zero time above 0), fill (F), stabilisation (S), read (R), then
// ready again with the completion code; repeated for every test.
#include "sim/options.h"

namespace sim {

enum class Phase { Ready, Zero, Fill, Stab, Read };

char statusLetter(Phase p);

// One packet's worth of the cycle.
struct Sample {
    Phase phase = Phase::Ready;
    char status = 'Y';
    char completion = 'N';
    int flow = 0;         // raw counts
    int test = 0;         // the test this packet belongs to (1, 2, ...); 0 in the first ready phase
    int indexInPhase = 0; // 0 for the first packet of a phase
    int phaseLength = 0;  // packets in this phase
};

class TestCycle {
public:
    explicit TestCycle(const Options& o);

    // True once the ready phase after the last of --tests N tests has been sent.
    bool finished() const { return finished_; }
    int testsDone() const { return testsDone_; }
    // Packets a phase lasts: its count times packetsPerCount (ready: the --ready count).
    int phaseLength(Phase p) const;
    // The next packet; after finished() it keeps returning ready packets.
    Sample next();

private:
    void enter(Phase p);
    int noise();

    Options o_;
    Phase phase_ = Phase::Ready;
    int index_ = 0;
    int test_ = 0;
    int testsDone_ = 0;
    bool finished_ = false;
    char completion_ = 'N';
    double level_ = 0;
    double target_ = 0;
    double pull_ = 0; // part of the distance to the target covered per packet
    unsigned noiseState_ = 0x5275u;
};

} // namespace sim
