// Menus and menu items.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/events.h"
#include "platform/failure.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace platform {
namespace {

// Closes the menus still open (a choice made by a screen reader leaves them so).
void closeOpenMenus() {
    for (int i = 0; i < 8; ++i) {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!open) return;
        open->close();
    }
}

} // namespace

// ---------------------------------------------------------------- Menus

Menu::Menu(QMenuBar* bar, const std::string& caption) : menu_(bar->addMenu(q(caption))) {}
Menu::Menu(Menu& parent, const std::string& caption) : menu_(parent.menu_->addMenu(q(caption))) {}
void Menu::addSeparator() {
    menu_->addSeparator();
}
bool Menu::Enabled() const {
    return menu_->menuAction()->isEnabled();
}
void Menu::setEnabled(bool on) {
    menu_->menuAction()->setEnabled(on);
}

MenuItem::MenuItem(Menu& menu, const std::string& caption) : action_(menu.menu()->addAction(q(caption))) {
    // Only a checked item shows a check mark (no empty box beside the others).
    action_->setCheckable(false);
    run_ = guarded([this] {
        // The check mark is the program's to set, never the click's.
        if (action_->isCheckable()) {
            QSignalBlocker block(action_);
            action_->setChecked(true);
        }
        if (Click) Click();
    });
    // The item's handler runs once the choice has returned to the event loop,
    // as a command button's click does: a screen reader's "press" on the item
    // comes back at once (a box the handler shows would otherwise hold the
    // caller's request until it is answered), and the menu the item was
    // chosen in is closed first, as after a click on it.
    QObject::connect(action_, &QAction::triggered, action_, [this] {
        QMetaObject::invokeMethod(
            action_,
            [this] {
                closeOpenMenus();
                if (action_->isEnabled()) run_();
            },
            Qt::QueuedConnection);
    });
}
std::string MenuItem::Caption() const {
    return s(action_->text());
}
void MenuItem::setCaption(const std::string& caption) {
    action_->setText(q(caption));
}
bool MenuItem::Checked() const {
    return action_->isCheckable() && action_->isChecked();
}
void MenuItem::setChecked(bool on) {
    QSignalBlocker block(action_);
    action_->setCheckable(on);
    action_->setChecked(on);
}
bool MenuItem::Enabled() const {
    return action_->isEnabled();
}
void MenuItem::setEnabled(bool on) {
    action_->setEnabled(on);
}
bool MenuItem::Visible() const {
    return action_->isVisible();
}
void MenuItem::setVisible(bool on) {
    action_->setVisible(on);
}
void MenuItem::trigger() {
    if (action_->isEnabled()) run_();
}

} // namespace platform
