#pragma once
// Entries of lists and drop-downs chosen through accessibility (the layer's
// own, not part of its interface).
#include <functional>

class QAbstractItemView;
class QComboBox;
class QObject;
class QWidget;

namespace platform {

// A screen reader or an accessibility-driven test chooses an entry of a list
// by selecting it (the entry's toggle action, or the list's selection), where
// a mouse clicks it. Qt takes only the click as a choice. A selection that the
// list's current entry does not follow (the mouse and the keys move the
// current entry, and the selection with it) is such a choice: `chosen` runs
// with its row once the accessibility call has returned, with `context` alive.
void onAccessibleChoice(QAbstractItemView* view, QObject* context, std::function<void(int row)> chosen);

// For a drop-down: the entry so chosen closes the list, becomes the
// drop-down's, and `activated` runs its handler, as after a click on it. The
// drop-down keeps its accessible name (its caption) whatever entry it shows;
// that entry is its value and description.
void takeAccessibleChoices(QComboBox* combo);

// A drop-down made so: it takes accessible choices, and keeps the name it is
// given whatever entry it shows.
QComboBox* newDropDown(QWidget* parent);

} // namespace platform
