// Tab controls, status bars and toolbars.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/events.h"
#include "platform/failure.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <map>

namespace platform {
namespace {

// The tabs of a tab control as assistive technology sees them: a tab that is
// unavailable says so and offers no action (Qt's own tabs do neither, and
// their "Press" chooses an unavailable tab).
class TabBarOfControl : public QTabBar {
public:
    using QTabBar::QTabBar;
};

// setTabBar is protected in QTabWidget, so a subclass has to call it, and Qt requires the call
// before the first tab is added. The bar's own type is what tabBarAccessible later looks for.
class TabWidgetOfControl : public QTabWidget {
public:
    explicit TabWidgetOfControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new TabBarOfControl(this)); }
};

// Describes one tab by its bar and index, because a tab is no QObject of its own. The QPointer
// turns null when the bar is destroyed, so an interface still held by a client reports itself
// invalid through isValid.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // The name goes through plainCaption, as the page's accessible name does in the TabControl
    // constructor, so tab and page read alike.
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return plainCaption(s(bar_->tabText(index_)));
        if (t == QAccessible::Description) return bar_->tabToolTip(index_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        QRect r = bar_->tabRect(index_);
        // tabRect is in the bar's coordinates, while accessibility expects screen coordinates.
        // With the bar at (300, 200) on the screen, a tab at (80, 0) is reported at (380, 200),
        // its size unchanged.
        r.moveTopLeft(bar_->mapToGlobal(r.topLeft()));
        return r;
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        st.selectable = true;
        st.focusable = true;
        st.selected = bar_->currentIndex() == index_;
        // The keyboard focus belongs to the bar as a whole, so only the selected tab can report
        // it.
        st.focused = st.selected && bar_->hasFocus();
        st.disabled = !available();
        st.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast to the action base matters: with two base classes that part of the object lies
        // at another address, and a plain this returned as void* would be read wrongly.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        return available() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        // Availability is tested again here, since the tab may have been disabled after
        // actionNames was read. Changing the index makes the tab widget emit currentChanged, so
        // TabControl handles it like a choice by mouse.
        if (action == pressAction() && available()) bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // isValid comes first so that a destroyed bar is never dereferenced. A disabled bar makes all
    // its tabs unavailable.
    bool available() const { return isValid() && bar_->isEnabled() && bar_->isTabEnabled(index_); }
    QPointer<QTabBar> bar_;
    int index_;
};

// Offers the tabs as children made on demand. It keeps their ids rather than pointers, and removes
// the registered interfaces in its destructor.
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override {
        for (const auto& tab : tabs_)
            QAccessible::deleteAccessibleInterface(tab.second);
    }

    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= bar()->count()) return nullptr;
        auto it = tabs_.find(index);
        // A second request for an index finds the stored id and returns the same object, which is
        // what lets indexOfChild compare pointers.
        if (it == tabs_.end())
            it = tabs_.emplace(index, QAccessible::registerAccessibleInterface(new TabAccessible(bar(), index))).first;
        return QAccessible::accessibleInterface(it->second);
    }
    // Finds only tabs that child() has already handed out; anything else gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, id] : tabs_)
            if (QAccessible::accessibleInterface(id) == child) return index;
        return -1;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
    mutable std::map<int, QAccessible::Id> tabs_;
};

// Qt offers a factory the class names from an object's meta-object chain. TabBarOfControl has no
// Q_OBJECT, so it appears as QTabBar and only the dynamic_cast tells it from other tab bars.
// Returning null leaves those to Qt's other factories.
QAccessibleInterface* tabBarAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("QTabBar"))
        if (auto* bar = dynamic_cast<TabBarOfControl*>(object)) return new TabBarAccessible(bar);
    return nullptr;
}

QTabWidget* newTabWidget(QWidget* parent) {
    QAccessible::installFactory(tabBarAccessible); // once: Qt keeps each factory once
    return new TabWidgetOfControl(parent);
}

} // namespace

// ---------------------------------------------------------------- TabControl

TabControl::TabControl(QWidget* parent, const std::vector<std::string>& captions)
    : Control(newTabWidget(parent)) {
    tabs_ = static_cast<QTabWidget*>(widget());
    // Adding the first tab already emits currentChanged, so the pages are added before the signal
    // is connected: building the control runs no handler, and current_ stays 0.
    for (const auto& c : captions) {
        auto* page = new QWidget;
        page->setAccessibleName(plainCaption(c));
        tabs_->addTab(page, q(c));
    }
    keep(QObject::connect(tabs_, &QTabWidget::currentChanged, tabs_, guarded([this](int index) {
                              if (tabs_->signalsBlocked()) return;
                              if (!tabs_->isTabEnabled(index)) {
                                  // An unavailable tab is never chosen (whatever
                                  // route picked it): the current tab comes
                                  // straight back.
                                  QSignalBlocker block(tabs_);
                                  // current_ still holds the tab from before the refused choice,
                                  // as it is assigned only further down. The blocker keeps this
                                  // step back from running the handler again.
                                  tabs_->setCurrentIndex(current_);
                                  return;
                              }
                              int previous = current_;
                              // Updated before Click runs, so Tab() already answers the new tab
                              // inside the handler. Going from tab 0 to tab 2 sets current_ to 2
                              // and runs Click(0).
                              current_ = index;
                              if (previous != index && Click) Click(previous);
                          })));
}

// An index outside the tabs gives a null pointer, not a Failure.
QWidget* TabControl::page(int index) const {
    return tabs_->widget(index);
}
int TabControl::Tab() const {
    return current_;
}
void TabControl::setTab(int index) {
    // This test precedes the comparison with current_, so setting the current tab again also
    // throws if that tab is unavailable.
    if (index < 0 || index >= tabs_->count() || !tabs_->isTabEnabled(index))
        throw Failure(FailureKind::Range, "Invalid property value");
    if (index == current_) return;
    int previous = current_;
    {
        // Blocked so that the connected handler does not run Click as well. The block ends before
        // Click below, so a tab change made in there signals normally.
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
    // Qt moves to another tab when the current one is disabled. This goes back to it, so changing
    // availability never changes Tab() or runs Click.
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
    // The width hint is ignored, so wide panels do not force the window to be wider.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (int i = 0; i < panels; ++i) {
        auto* label = new QLabel(bar);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // What the panel shows is its accessible name (see setPanelText); what it is, its description.
        label->setAccessibleDescription(QStringLiteral("Status panel %1").arg(i + 1));
        // Text such as "<b>" appears literally instead of being read as markup.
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
        // Whole pixels only: the default 1440 twips give 96, so three default panels start at 0,
        // 96 and 192. A width of 1450 also gives 96, and anything under 15 gives 0.
        int w = pixels(widths_[i]);
        panels_[i]->setGeometry(x, 1, w, kPanelHeight - 2);
        x += w;
    }
}

std::string StatusBar::PanelText(int panel) const {
    // Checked before the subtraction, because panel 0 would otherwise turn into a huge unsigned
    // index.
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
    // The twips are stored as given, so PanelWidthTwips returns 1450 even though 96 pixels are
    // drawn. Laying out again shifts every panel to the right of this one.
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
    // Adding a key again makes it refer to the newer button; the earlier one stays on the bar and
    // still reports the same key.
    buttons_[key] = a;
    // The key is captured by copy because the caller's string may be gone by the time of a click.
    // ButtonClick is read at each click, so it can be set after the buttons are added.
    keep(QObject::connect(a, &QAction::triggered, bar_, guarded([this, key] {
                              if (ButtonClick) ButtonClick(key);
                          })));
}

void Toolbar::addSeparator() {
    bar_->addSeparator();
}

// Never returns null for an unknown key but throws, so the callers use the result unchecked.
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
    // trigger emits the same signal as a click, so ButtonClick is reached through the handler
    // connected in addButton. A disabled button does nothing, while an unknown key throws.
    if (a->isEnabled()) a->trigger();
}

} // namespace platform
