/*
 * Collects the screen updates of live controls and runs them together as frames. defer() keeps one
 * callback per owner and arms a timer; the frame comes from handlerEnded() if it is due by then,
 * otherwise from that timer. The state is one shared PacingState without a lock, so the calls
 * belong on a single thread.
 */
#include "platform/pacing.h"

#include "platform/events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct PacingState {
    std::vector<std::pair<const void*, std::function<void()>>> waiting;
    QElapsedTimer lastFrame; // invalid until the first frame
    // The application owns the timer; QPointer turns null when it is destroyed, so armTimer() can
    // make another.
    QPointer<QTimer> timer;
    bool showing = false;
};

PacingState& state() {
    static PacingState s;
    return s;
}

void showFrame() {
    PacingState& s = state();
    if (s.timer) s.timer->stop();
    s.lastFrame.start();
    // While this is set pacing() answers false, so a callback that asks is told not to wait.
    s.showing = true;
    // The list is moved out first: a callback may call defer(), which would otherwise grow the
    // vector being iterated. Its entry waits for the next frame.
    auto waiting = std::move(s.waiting);
    s.waiting.clear();
    for (auto& [owner, show] : waiting)
        show();
    s.showing = false;
}

bool due() {
    const PacingState& s = state();
    return !s.lastFrame.isValid() || s.lastFrame.elapsed() >= DisplayPacing::kFrameMs;
}

// The timer that shows what waits when no handler ends before the frame is
// due (packets closer than a frame, or a handler that waits for a message box).
void armTimer() {
    PacingState& s = state();
    if (!s.timer) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        s.timer = new QTimer(app);
        s.timer->setSingleShot(true);
        s.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(s.timer, &QTimer::timeout, [] {
            if (!state().waiting.empty()) showFrame();
        });
    }
    if (s.timer->isActive()) return;
    // With the last frame 15 ms ago the timer runs 25 ms; with none yet, or an overdue one, 0.
    const qint64 since = s.lastFrame.isValid() ? s.lastFrame.elapsed() : DisplayPacing::kFrameMs;
    s.timer->start(static_cast<int>(std::max<qint64>(DisplayPacing::kFrameMs - since, 0)));
}

} // namespace

bool DisplayPacing::pacing() {
    return EventGate::busy() && !state().showing;
}

void DisplayPacing::defer(const void* owner, std::function<void()> show) {
    PacingState& s = state();
    for (auto& [o, f] : s.waiting)
        if (o == owner) {
            f = std::move(show);
            return;
        }
    s.waiting.emplace_back(owner, std::move(show));
    armTimer();
}

void DisplayPacing::forget(const void* owner) {
    auto& w = state().waiting;
    std::erase_if(w, [owner](const auto& entry) { return entry.first == owner; });
}

void DisplayPacing::handlerEnded() {
    if (!state().waiting.empty() && due()) showFrame();
}

bool DisplayPacing::waiting() {
    return !state().waiting.empty();
}

} // namespace platform
