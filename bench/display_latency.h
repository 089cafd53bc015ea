#pragma once
// The display latency of QM5275 while plotting, measured inside the driven
// program: from a packet's arrival (its receive event's handler starts) to
// the frame that shows what the packet changed (the window's repaint after
// which the chart has painted the area the packet drew in and the "Real Time
// (secs)" and position boxes and the plot footer show the texts the program holds).
// A packet that changed none of them (the chart between tests) has no
// latency. A visible change is a frame after which the chart or one of those
// texts looks different than after the frame before.
#include "acquisition/leak_main_form.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace bench {

class DisplayLatency : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    explicit DisplayLatency(acquisition::LeakMainForm& main) : main_(main) {
        main.LeftRightScreen.widget()->installEventFilter(this);
        auto handler = main.MSComm1.OnComm;
        main.MSComm1.OnComm = [this, handler] {
            const Clock::time_point arrived = Clock::now();
            if (handler) handler();
            packetHandled(arrived);
        };
    }

    // From now on, latencies and visible changes are counted.
    void startCounting() {
        counting_ = true;
        countStart_ = Clock::now();
        latencies_.clear();
        changes_ = 0;
    }

    // A repaint of a window has ended (see Application below).
    void frameEnded() {
        const Texts now = shownTexts();
        const bool chartIdle = main_.LeftRightScreen.pendingArea().isEmpty();
        if (counting_ && (now != lastShown_ || chartPaints_ != lastChartPaints_)) ++changes_;
        lastShown_ = now;
        lastChartPaints_ = chartPaints_;
        // The newest change whose texts are on the screen: it and those before it are shown
        // (the live controls of a frame are shown together).
        auto shown =
            std::find_if(waiting_.rbegin(), waiting_.rend(), [&](const Change& c) { return c.texts == now; });
        if (shown == waiting_.rend()) return;
        // Its segment, if it drew one, is painted.
        if (shown->drawn && !(chartIdle && chartPaints_ > shown->chartPaints)) return;
        const Clock::time_point at = Clock::now();
        auto end = shown.base();
        for (auto c = waiting_.begin(); c != end; ++c)
            if (counting_ && c->arrived >= countStart_)
                latencies_.push_back(std::chrono::duration<double, std::milli>(at - c->arrived).count());
        waiting_.erase(waiting_.begin(), end);
    }

    // "latency_median_ms M latency_max_ms X shown N waiting W visible_changes_per_s V"
    std::string report() const {
        std::vector<double> l = latencies_;
        std::sort(l.begin(), l.end());
        const double seconds = std::chrono::duration<double>(Clock::now() - countStart_).count();
        char out[200];
        std::snprintf(
            out, sizeof out,
            "latency_median_ms %.1f latency_max_ms %.1f shown %zu waiting %zu visible_changes_per_s %.2f",
            l.empty() ? -1.0 : l[l.size() / 2], l.empty() ? -1.0 : l.back(), l.size(), waiting_.size(),
            seconds > 0 ? static_cast<double>(changes_) / seconds : 0.0);
        return out;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++chartPaints_;
        return false;
    }

private:
    struct Texts {
        QString time, position, footer;
        bool operator==(const Texts&) const = default;
    };
    struct Change {
        Clock::time_point arrived;
        Texts texts;
        bool drawn;       // in the picture's visible area
        long chartPaints; // the picture's paints until then
    };

    Texts heldTexts() const {
        return {QString::fromStdString(main_.Text2.Text()), QString::fromStdString(main_.Text3.Text()),
                QString::fromStdString(main_.PlotFooter.Caption())};
    }
    Texts shownTexts() const {
        return {static_cast<QLineEdit*>(main_.Text2.widget())->text(),
                static_cast<QLineEdit*>(main_.Text3.widget())->text(),
                static_cast<QLabel*>(main_.PlotFooter.widget())->text()};
    }

    void packetHandled(Clock::time_point arrived) {
        Texts held = heldTexts();
        const bool drawn = !main_.LeftRightScreen.pendingArea().isEmpty();
        if (!drawn && !waiting_.empty() && held == waiting_.back().texts) return;
        if (!drawn && waiting_.empty() && held == lastShown_) return;
        waiting_.push_back({arrived, std::move(held), drawn, chartPaints_});
    }

    acquisition::LeakMainForm& main_;
    std::deque<Change> waiting_; // waiting to be shown, oldest first
    std::vector<double> latencies_;
    Texts lastShown_;
    long chartPaints_ = 0, lastChartPaints_ = 0;
    long changes_ = 0;
    bool counting_ = false;
    Clock::time_point countStart_;
};

// The application of the driven program: tells the latency when a repaint of
// a window (Qt's update request, or an expose) has been handled.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void()> frameEnded;

    bool notify(QObject* receiver, QEvent* e) override {
        const QEvent::Type type = e->type();
        const bool done = QApplication::notify(receiver, e);
        if ((type == QEvent::UpdateRequest || type == QEvent::Expose) && frameEnded) frameEnded();
        return done;
    }
};

} // namespace bench
