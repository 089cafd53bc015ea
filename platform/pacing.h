#pragma once
// The pace of a live display. A control that shows a value of a stream (a
// box the line's handler writes at every packet, the trend chart it draws
// on) can be made live: what a serial or timer handler changes on it reaches
// the screen in frames at least 450 ms apart (at the instrument's ten packets
// a second, one frame for every fifth packet: two a second). A frame of the
// screen costs far more than the packet that changed it, and nobody reads a
// number that changes ten times a second. The frame comes as a handler ends
// once 450 ms have passed since the last one, so it costs no wake-up of its
// own; when no handler comes, a timer shows what waits 0.6 s after the last
// frame.
// What the program changes outside those handlers (a user's command) is shown
// at once, as on every other control.
#include <functional>

namespace platform {

class DisplayPacing {
public:
    // The shortest time between two frames of the live controls, and the
    // longest a change waits for a handler to end before a timer shows it.
    static constexpr int kFrameMs = 450;
    static constexpr int kLatestMs = 600;

    // Whether a change made now waits for the pace (a serial or timer handler runs).
    static bool pacing();
    // `show` brings the control `owner` up to date on the screen; it runs at the
    // next frame (a later call for the same owner replaces it).
    static void defer(const void* owner, std::function<void()> show);
    // The control is gone, or brought up to date by other means: nothing waits for it.
    static void forget(const void* owner);
    // A handler ended: the frame comes now when it is due.
    static void handlerEnded();
    // Whether something waits for the next frame (for tests).
    static bool waiting();
};

} // namespace platform
