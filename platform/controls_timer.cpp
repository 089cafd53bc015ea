// Timers whose ticks pass through the event gate.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/events.h"
#include "platform/failure.h"

#include <QTimer>
#include <memory>

namespace platform {

// ---------------------------------------------------------------- Timer

Timer::Timer() : timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        if (pending_) return; // one tick waits at most
        pending_ = true;
        auto alive = std::weak_ptr<bool>(alive_);
        const unsigned generation = generation_;
        EventGate::deliver([this, alive, generation] {
            if (alive.expired()) return;
            // A tick that waited while the timer was stopped or restarted
            // belongs to an interval that no longer runs.
            if (generation != generation_) return;
            pending_ = false;
            if (enabled_ && interval_ > 0 && Tick) Tick();
        });
    });
}

Timer::~Timer() {
    alive_.reset();
    delete timer_;
}

void Timer::setInterval(int ms) {
    if (ms < 0) throw Failure(FailureKind::Range, "Invalid property value");
    interval_ = ms;
    restart();
}

void Timer::setEnabled(bool on) {
    enabled_ = on;
    restart();
}

void Timer::restart() {
    timer_->stop();
    pending_ = false;
    ++generation_;
    if (enabled_ && interval_ > 0) timer_->start(interval_);
}

} // namespace platform
