// A drop-down's entries chosen through accessibility.
#include "platform/controls_choice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPointer>

namespace platform {

// A screen reader or an accessibility-driven test chooses an entry by
// selecting it in the drop-down's list (the entry's toggle action or the
// list's selection), where a mouse clicks it and a keyboard presses Enter.
// Qt takes only the click and the key as a choice; so a selection that the
// list's current entry does not follow (the mouse and the keys move the
// current entry, and the selection with it) is taken as the choice of that
// entry, just as a click on it would be: the list closes, the entry becomes
// the drop-down's, and `activated` runs its handler, after the accessibility
// call has returned.
void takeAccessibleChoices(QComboBox* combo) {
    QAbstractItemView* view = combo->view();
    auto connectTo = [combo, view] {
        QItemSelectionModel* selection = view->selectionModel();
        if (!selection) return;
        QObject::connect(selection, &QItemSelectionModel::selectionChanged, combo,
                         [combo, view](const QItemSelection& selected, const QItemSelection&) {
                             if (selected.indexes().size() != 1) return;
                             const int row = selected.indexes().front().row();
                             if (row == view->currentIndex().row()) return; // moved by the mouse or the keys
                             QPointer<QComboBox> guard(combo);
                             QMetaObject::invokeMethod(
                                 combo,
                                 [guard, row] {
                                     if (!guard || row >= guard->count()) return;
                                     guard->hidePopup();
                                     guard->setCurrentIndex(row);
                                     emit guard->activated(row);
                                 },
                                 Qt::QueuedConnection);
                         });
    };
    connectTo();
}

} // namespace platform
