// Entries of lists and drop-downs chosen through accessibility.
#include "platform/controls_choice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPointer>

namespace platform {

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
