#pragma once
// The pace of a live display. A control that shows a value of a stream (a
// box the line's handler writes at every packet, the trend chart it draws
// on) can be made live: what a serial or timer handler changes on it reaches
// the screen as that handler ends, in frames at least 40 ms apart. At the
// instrument's ten packets a second every packet has a frame of its own, so
// the trace grows point by point and the boxes follow the instrument; only
// packets closer than 40 ms (more than 25 a second) share a frame, and then
// a timer shows what waits 40 ms after the last frame when no handler ends
// in time. A change is so on the screen well within 100 ms of its packet.
// What the program changes outside those handlers (a user's command) is shown
// at once, as on every other control.
#include <functional>

namespace platform {

class DisplayPacing {
public:
    // The shortest time between two frames of the live controls (at most 25
    // frames a second), and the longest a change waits for its frame.
    static constexpr int kFrameMs = 40;

    // Whether a change made now waits for the pace (a serial or timer handler runs).
    static bool pacing();
    // `show` brings the control `owner` up to date on the screen; it runs at the
    // next frame (a later call for the same owner replaces it).
    static void defer(const void* owner, std::function<void()> show);
    // The control is gone, or brought up to date by other means: nothing waits for it.
    static void forget(const void* owner);
    // A handler ended: the frame comes now unless the last one is younger than kFrameMs.
    static void handlerEnded();
    // Whether something waits for the next frame (for tests).
    static bool waiting();
};

} // namespace platform
