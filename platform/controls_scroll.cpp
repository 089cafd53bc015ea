// Scroll bars.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/events.h"
#include "platform/failure.h"

#include <QScrollBar>
#include <algorithm>

namespace platform {

// ---------------------------------------------------------------- ScrollBar

ScrollBar::ScrollBar(QWidget* parent, Qt::Orientation orientation)
    : Control(new QScrollBar(orientation, parent)) {
    bar_ = static_cast<QScrollBar*>(widget());
    syncWidget();
    keep(QObject::connect(bar_, &QScrollBar::valueChanged, bar_, guarded([this](int v) {
                              if (!bar_->signalsBlocked()) userMoved(v);
                          })));
}

// Pushes the fields into the widget with its signals blocked, so a clamp inside setRange can't
// come back through userMoved and overwrite value_. Qt wants an ordered range, so min 100 and max
// 0 become 0 to 100 with the bar drawn inverted; the value itself is not converted.
void ScrollBar::syncWidget() {
    QSignalBlocker block(bar_);
    bool reversed = min_ > max_;
    bar_->setInvertedAppearance(reversed);
    bar_->setRange(std::min(min_, max_), std::max(min_, max_));
    bar_->setSingleStep(small_);
    bar_->setPageStep(large_);
    // Set after the range, because Qt clamps a value to the range in force.
    bar_->setValue(value_);
}

// value_ is stored before Change runs, so the handler reads the new position.
void ScrollBar::userMoved(int widgetValue) {
    if (widgetValue == value_) return;
    value_ = widgetValue;
    if (Change) Change();
}

// A value outside the limits, taken in either order, throws before anything changes.
void ScrollBar::setValue(int value) {
    if (value < std::min(min_, max_) || value > std::max(min_, max_))
        throw Failure(FailureKind::Range, "Invalid property value");
    if (value == value_) return;
    value_ = value;
    syncWidget();
    if (Change) Change();
}

// Moving a limit clamps the value instead of throwing: with value 5 and max 100, setMin(20) gives
// 20 and fires Change once.
void ScrollBar::setMin(int min) {
    min_ = min;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    int old = value_;
    value_ = std::clamp(value_, lo, hi);
    syncWidget();
    if (value_ != old && Change) Change();
}

void ScrollBar::setMax(int max) {
    max_ = max;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    int old = value_;
    value_ = std::clamp(value_, lo, hi);
    syncWidget();
    if (value_ != old && Change) Change();
}

void ScrollBar::setSmallChange(int step) {
    if (step < 1) throw Failure(FailureKind::Range, "Invalid property value");
    small_ = step;
    syncWidget();
}

void ScrollBar::setLargeChange(int step) {
    if (step < 1) throw Failure(FailureKind::Range, "Invalid property value");
    large_ = step;
    syncWidget();
}

} // namespace platform
