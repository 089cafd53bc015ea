#pragma once
// The request to end that the system sends a program at a logout or a
// shutdown (SIGTERM): delivered to the user-interface thread as an ordinary
// event, so the program can leave as its own Exit command does.
#include <functional>

namespace platform {

// From now on SIGTERM runs `handler` from the event loop (once per signal)
// instead of ending the process at once. One handler per process; a later
// call replaces it. Needs a QCoreApplication.
void onTerminationRequest(std::function<void()> handler);

} // namespace platform
