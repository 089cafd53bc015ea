#pragma once
// Delivery of serial and timer events without re-entry: while one handler
// runs (also while it waits in a modal message box), further events wait in
// order and are delivered after it returns.
#include <functional>

namespace platform {

class EventGate {
public:
    // Runs `handler` now when no handler is running, else queues it.
    static void deliver(std::function<void()> handler);
    static bool busy();
    // Called with the text of a failure that escaped a handler; the program
    // goes on. Default: a warning on standard error.
    static void setUnhandledReporter(std::function<void(const char*)> reporter);
};

} // namespace platform
