#pragma once
// Delivery of serial and timer events without re-entry: while one handler
// runs (also while it waits in a modal message box), further events wait in
// order and are delivered after it returns.
#include <functional>
#include <type_traits>

namespace platform {

class EventGate {
public:
    // Runs `handler` now when no handler is running, else queues it.
    static void deliver(std::function<void()> handler);
    static bool busy();
    // Runs a handler that a user action started (a click, a key, a menu
    // choice), outside the gate: a failure that escapes it goes to the
    // unhandled reporter and the program goes on.
    static void runGuarded(const std::function<void()>& handler);
    // Called with the text of a failure that escaped a handler; the program
    // goes on. Default: a warning on standard error.
    static void setUnhandledReporter(std::function<void(const char*)> reporter);
};

// Wraps a slot so that a failure escaping the program's handler never
// unwinds through Qt (which would end the program): it goes to the
// unhandled reporter and the program goes on.
template <class F> auto guarded(F f) {
    return [f](auto&&... args) {
        EventGate::runGuarded([&] {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
                f(args...);
            else
                f();
        });
    };
}

} // namespace platform
