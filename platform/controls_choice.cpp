// Entries of lists and drop-downs chosen through accessibility.
#include "platform/controls_choice.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPointer>

namespace platform {
namespace {

const char* const kNamedDropDown = "platformNamedDropDown";

// A drop-down keeps the name the window gives it (its caption) whatever entry
// it shows, so a screen reader finds it by that caption at every turn; the
// entry it shows is its value and its description, and the list's selected
// entry. Without a name of its own it reads as the entry it shows. Its list is
// its child, opened and closed by its press and show-menu actions.
class DropDownAccessible : public QAccessibleWidget {
public:
    explicit DropDownAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        const QString shown = combo()->currentText();
        switch (t) {
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty() ? shown : widget()->accessibleName();
        case QAccessible::Value:
            return shown;
        case QAccessible::Description:
            return widget()->accessibleName().isEmpty() ? QAccessibleWidget::text(t) : shown;
        default:
            return QAccessibleWidget::text(t);
        }
    }
    int childCount() const override { return list() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? list() : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child == list() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        st.expandable = true;
        st.expanded = combo()->view()->isVisible();
        return st;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (!combo()->isEnabled()) return;
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    QAccessibleInterface* list() const { return QAccessible::queryAccessibleInterface(combo()->view()); }
};

QAccessibleInterface* dropDownAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox") && object->property(kNamedDropDown).toBool())
        return new DropDownAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

} // namespace

void onAccessibleChoice(QAbstractItemView* view, QObject* context, std::function<void(int row)> chosen) {
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection) return;
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, context,
                     [view, context, chosen](const QItemSelection& selected, const QItemSelection&) {
                         if (selected.indexes().size() != 1) return;
                         const int row = selected.indexes().front().row();
                         if (row == view->currentIndex().row()) return; // moved by the mouse or the keys
                         QPointer<QObject> alive(context);
                         QMetaObject::invokeMethod(
                             context,
                             [alive, chosen, row] {
                                 if (alive) chosen(row);
                             },
                             Qt::QueuedConnection);
                     });
}

QComboBox* newDropDown(QWidget* parent) {
    // In place before Qt first asks for the drop-down's interface, and kept
    // from the first one it makes.
    QAccessible::installFactory(dropDownAccessible); // once: Qt keeps each factory once
    auto* combo = new QComboBox;
    combo->setProperty(kNamedDropDown, true);
    combo->setParent(parent);
    takeAccessibleChoices(combo);
    return combo;
}

void takeAccessibleChoices(QComboBox* combo) {
    QAbstractItemView* view = combo->view();
    onAccessibleChoice(view, combo, [combo, view](int row) {
        if (row >= combo->count()) return;
        combo->hidePopup();
        combo->setCurrentIndex(row);
        // The list's current entry follows, as after a click.
        view->selectionModel()->setCurrentIndex(combo->model()->index(row, combo->modelColumn()),
                                                QItemSelectionModel::NoUpdate);
        emit combo->activated(row);
    });
}

} // namespace platform
