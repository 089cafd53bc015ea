// Tab controls, status bars and toolbars.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/events.h"
#include "platform/failure.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>

namespace platform {

// ---------------------------------------------------------------- TabControl

TabControl::TabControl(QWidget* parent, const std::vector<std::string>& captions)
    : Control(new QTabWidget(parent)) {
    tabs_ = static_cast<QTabWidget*>(widget());
    for (const auto& c : captions) {
        auto* page = new QWidget;
        page->setAccessibleName(plainCaption(c));
        tabs_->addTab(page, q(c));
    }
    keep(QObject::connect(tabs_, &QTabWidget::currentChanged, tabs_, guarded([this](int index) {
                              if (tabs_->signalsBlocked()) return;
                              if (!tabs_->isTabEnabled(index)) {
                                  // An unavailable tab is never chosen: the tab
                                  // bar's accessibility action picks it all the
                                  // same, so the current tab comes straight back.
                                  QSignalBlocker block(tabs_);
                                  tabs_->setCurrentIndex(current_);
                                  return;
                              }
                              int previous = current_;
                              current_ = index;
                              if (previous != index && Click) Click(previous);
                          })));
}

QWidget* TabControl::page(int index) const {
    return tabs_->widget(index);
}
int TabControl::Tab() const {
    return current_;
}
void TabControl::setTab(int index) {
    if (index < 0 || index >= tabs_->count() || !tabs_->isTabEnabled(index))
        throw Failure(FailureKind::Range, "Invalid property value");
    if (index == current_) return;
    int previous = current_;
    {
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(index);
    }
    current_ = index;
    if (Click) Click(previous);
}
bool TabControl::TabEnabled(int index) const {
    return tabs_->isTabEnabled(index);
}
void TabControl::setTabEnabled(int index, bool on) {
    QSignalBlocker block(tabs_);
    tabs_->setTabEnabled(index, on);
    tabs_->setCurrentIndex(current_);
}
std::string TabControl::TabCaption(int index) const {
    return s(tabs_->tabText(index));
}

// ---------------------------------------------------------------- StatusBar

StatusBar::StatusBar(Form& form, int panels) : Control(new QWidget(&form)) {
    QWidget* bar = widget();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setAccessibleName(QStringLiteral("Status bar"));
    bar->setFixedHeight(kPanelHeight);
    bar->setMinimumWidth(0);
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (int i = 0; i < panels; ++i) {
        auto* label = new QLabel(bar);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // What the panel shows is its accessible name (see setPanelText); what it is, its description.
        label->setAccessibleDescription(QStringLiteral("Status panel %1").arg(i + 1));
        label->setTextFormat(Qt::PlainText);
        label->show();
        panels_.push_back(label);
        widths_.push_back(kDefaultPanelWidth);
    }
    layoutPanels();
    form.addBottomBar(bar);
}

// The panels lie end to end from the left edge, each at its own width; what
// does not fit in the bar is cut off at its right edge, and a panel never
// grows with its text.
void StatusBar::layoutPanels() {
    int x = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        int w = pixels(widths_[i]);
        panels_[i]->setGeometry(x, 1, w, kPanelHeight - 2);
        x += w;
    }
}

std::string StatusBar::PanelText(int panel) const {
    if (panel < 1 || panel > PanelCount()) throw Failure(FailureKind::Range, "Index out of bounds");
    return s(panels_[static_cast<std::size_t>(panel - 1)]->text());
}
void StatusBar::setPanelText(int panel, const std::string& text) {
    if (panel < 1 || panel > PanelCount()) throw Failure(FailureKind::Range, "Index out of bounds");
    QLabel* label = panels_[static_cast<std::size_t>(panel - 1)];
    label->setText(q(text));
    label->setAccessibleName(q(text));
}
int StatusBar::PanelWidthTwips(int panel) const {
    if (panel < 1 || panel > PanelCount()) throw Failure(FailureKind::Range, "Index out of bounds");
    return widths_[static_cast<std::size_t>(panel - 1)];
}
void StatusBar::setPanelWidthTwips(int panel, int width) {
    if (panel < 1 || panel > PanelCount()) throw Failure(FailureKind::Range, "Index out of bounds");
    if (width < 0) throw Failure(FailureKind::Range, "Invalid property value");
    widths_[static_cast<std::size_t>(panel - 1)] = width;
    layoutPanels();
}

// ---------------------------------------------------------------- Toolbar

Toolbar::Toolbar(Form& form) : Control(new QToolBar(&form)) {
    bar_ = static_cast<QToolBar*>(widget());
    bar_->setMovable(false);
    bar_->setIconSize(QSize(16, 16));
    bar_->setAccessibleName(QStringLiteral("Toolbar"));
    form.addTopBar(bar_);
}

void Toolbar::addButton(const std::string& key, const QIcon& icon, const std::string& toolTip) {
    QAction* a = bar_->addAction(icon, q(toolTip));
    a->setToolTip(q(toolTip));
    a->setObjectName(q(key));
    buttons_[key] = a;
    keep(QObject::connect(a, &QAction::triggered, bar_, guarded([this, key] {
                              if (ButtonClick) ButtonClick(key);
                          })));
}

void Toolbar::addSeparator() {
    bar_->addSeparator();
}

QAction* Toolbar::find(const std::string& key) const {
    auto it = buttons_.find(key);
    if (it == buttons_.end()) throw Failure(FailureKind::Range, "Element not found: " + key);
    return it->second;
}
bool Toolbar::ButtonEnabled(const std::string& key) const {
    return find(key)->isEnabled();
}
void Toolbar::setButtonEnabled(const std::string& key, bool on) {
    find(key)->setEnabled(on);
}
void Toolbar::press(const std::string& key) {
    QAction* a = find(key);
    if (a->isEnabled()) a->trigger();
}

} // namespace platform
