#pragma once
// Window event handlers run from the event loop: a failure that no step
// traps ends that handler, is reported on standard error, and the program
// goes on running.
#include <QtGlobal>
#include <exception>
#include <functional>
#include <utility>

namespace acquisition {

template <class Handler> std::function<void()> guarded(Handler handler) {
    return [handler = std::move(handler)]() {
        try {
            handler();
        } catch (const std::exception& e) {
            qWarning("QM5275: a step failed and was passed over: %s", e.what());
        }
    };
}

} // namespace acquisition
