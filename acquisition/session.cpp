/*
 * Keeps the program's shared state and builds the secondary windows on first use, handing each a
 * reference to the session. Later calls return the same window with its contents.
 */
#include "acquisition/session.h"

#include "acquisition/settings_windows.h"
#include "platform/events.h"

#include <QElapsedTimer>

namespace acquisition {

Session::Session(platform::Dialogs& d) : dialogs(d) {
    // The lambda shares ownership of the clock, which keeps it alive after the constructor ends.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    now = [clock] { return static_cast<double>(clock->nsecsElapsed()) / 1e9; };
    localNow = [] { return QDateTime::currentDateTime(); };
}

// Defined here, where the window types are complete, as destroying the unique_ptr members
// requires.
Session::~Session() = default;

platform::Dialogs& Session::messages() {
    return platform::EventGate::busy() ? static_cast<platform::Dialogs&>(nonWaiting_) : dialogs;
}

GraphSetup& Session::graphSetup() {
    if (!graphSetup_) {
        graphSetup_ = std::make_unique<GraphSetup>(*this);
        // The window is stored before it loads, so a graphSetup() call during loading finds it
        // instead of building another.
        graphSetup_->Form_Load();
    }
    return *graphSetup_;
}

QM5275SetUp& Session::setUp() {
    if (!setUp_) setUp_ = std::make_unique<QM5275SetUp>(*this);
    return *setUp_;
}

StatusForm& Session::statusForm() {
    if (!statusForm_) statusForm_ = std::make_unique<StatusForm>(*this);
    return *statusForm_;
}

SerialForm& Session::serialForm() {
    if (!serialForm_) {
        serialForm_ = std::make_unique<SerialForm>(*this);
        serialForm_->Form_Load();
    }
    return *serialForm_;
}

PenColour& Session::penColour() {
    if (!penColour_) penColour_ = std::make_unique<PenColour>(*this);
    return *penColour_;
}

About& Session::about() {
    if (!about_) about_ = std::make_unique<About>(*this);
    return *about_;
}

} // namespace acquisition
