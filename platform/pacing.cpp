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
    QPointer<QTimer> latest;
    bool showing = false;
};

PacingState& state() {
    static PacingState s;
    return s;
}

void showFrame() {
    PacingState& s = state();
    if (s.latest) s.latest->stop();
    s.lastFrame.start();
    s.showing = true;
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

// The timer that shows what waits when no handler ends in time.
void armLatest() {
    PacingState& s = state();
    if (!s.latest) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        s.latest = new QTimer(app);
        s.latest->setSingleShot(true);
        QObject::connect(s.latest, &QTimer::timeout, [] {
            if (!state().waiting.empty()) showFrame();
        });
    }
    if (s.latest->isActive()) return;
    const qint64 since = s.lastFrame.isValid() ? s.lastFrame.elapsed() : DisplayPacing::kLatestMs;
    s.latest->start(static_cast<int>(std::max<qint64>(DisplayPacing::kLatestMs - since, 0)));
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
    armLatest();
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
