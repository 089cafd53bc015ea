/*
 * Runs event handlers one at a time. A handler delivered while another runs is queued and follows
 * it in order of arrival. A standard exception that leaves a handler goes to a replaceable
 * reporter, and the queue goes on.
 */
#include "platform/events.h"

#include "platform/pacing.h"

#include <QtGlobal>
#include <deque>
#include <exception>

namespace platform {
namespace {

struct GateState {
    bool running = false;
    std::deque<std::function<void()>> waiting;
    std::function<void(const char*)> reporter = [](const char* what) {
        qWarning("Unhandled failure: %s", what);
    };
};

GateState& state() {
    static GateState s;
    return s;
}

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        state().reporter(e.what());
    }
}

} // namespace

void EventGate::deliver(std::function<void()> handler) {
    GateState& s = state();
    if (s.running) {
        s.waiting.push_back(std::move(handler));
        return;
    }
    s.running = true;
    runGuarded(handler);
    // The running flag stays set while the queue drains, so a handler delivered from here is
    // appended and this loop picks it up instead of nesting.
    while (!s.waiting.empty()) {
        auto next = std::move(s.waiting.front());
        s.waiting.pop_front();
        runGuarded(next);
    }
    s.running = false;
    DisplayPacing::handlerEnded();
}

bool EventGate::busy() {
    return state().running;
}

void EventGate::runGuarded(const std::function<void()>& handler) {
    platform::runGuarded(handler);
}

void EventGate::setUnhandledReporter(std::function<void(const char*)> reporter) {
    state().reporter = std::move(reporter);
}

} // namespace platform
