#include "sim/cycle.h"

#include <algorithm>
#include <cmath>

namespace sim {

char statusLetter(Phase p) {
    switch (p) {
    case Phase::Ready:
        return 'Y';
    case Phase::Zero:
        return 'Z';
    case Phase::Fill:
        return 'F';
    case Phase::Stab:
        return 'S';
    case Phase::Read:
        return 'R';
    }
    return 'Y';
}

TestCycle::TestCycle(const Options& o) : o_(o) {
    level_ = o_.flowZero;
    enter(Phase::Ready);
}

int TestCycle::phaseLength(Phase p) const {
    const int per = packetsPerCount(o_.timeBase);
    switch (p) {
    case Phase::Ready:
        return o_.ready;
    case Phase::Zero:
        return o_.zeroTime * per;
    case Phase::Fill:
        return o_.fillTime * per;
    case Phase::Stab:
        return o_.stabTime * per;
    case Phase::Read:
        return o_.readTime * per;
    }
    return 0;
}

// The flow follows each phase's target: near zero flow in ready, a small
// drift falling off in zero, rising towards a peak while the part fills,
// falling back while it settles, settling on the leak flow in read.
void TestCycle::enter(Phase p) {
    phase_ = p;
    index_ = 0;
    const double z = o_.flowZero;
    const double s = o_.flowScale;
    const double len = std::max(1, phaseLength(p));
    // Close to the target (95 %) by the end of the phase.
    pull_ = 1.0 - std::exp(-3.0 / len);
    switch (p) {
    case Phase::Ready:
        target_ = z;
        pull_ = 0.5;
        break;
    case Phase::Zero:
        level_ = z + 8;
        target_ = z + 2;
        break;
    case Phase::Fill:
        target_ = z + 4 * s;
        break;
    case Phase::Stab:
        target_ = z + 1.5 * s;
        break;
    case Phase::Read:
        target_ = z + s;
        break;
    }
}

int TestCycle::noise() {
    // xorshift: the same run every time, -1, 0 or +1 counts.
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    return static_cast<int>(noiseState_ % 3) - 1;
}

Sample TestCycle::next() {
    Sample s;
    s.phase = phase_;
    s.status = statusLetter(phase_);
    s.completion = completion_;
    s.test = test_;
    s.indexInPhase = index_;
    s.phaseLength = phaseLength(phase_);
    const int n = noise();
    s.flow = std::clamp(static_cast<int>(std::lround(level_)) + (phase_ == Phase::Ready ? 0 : n), 0, 9999);
    level_ += (target_ - level_) * pull_;

    if (++index_ < s.phaseLength) return s;
    switch (phase_) {
    case Phase::Ready:
        if (o_.tests > 0 && testsDone_ >= o_.tests) {
            finished_ = true;
            index_ = 0;
            break;
        }
        ++test_;
        completion_ = 'N';
        enter(o_.zeroTime > 0 ? Phase::Zero : Phase::Fill);
        break;
    case Phase::Zero:
        enter(Phase::Fill);
        break;
    case Phase::Fill:
        enter(Phase::Stab);
        break;
    case Phase::Stab:
        enter(Phase::Read);
        break;
    case Phase::Read:
        ++testsDone_;
        completion_ = o_.completion;
        enter(Phase::Ready);
        break;
    }
    return s;
}

} // namespace sim
