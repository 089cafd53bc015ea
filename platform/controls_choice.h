#pragma once
// Drop-downs (the layer's own, not part of its interface).
class QComboBox;

namespace platform {

// Takes an entry that accessibility selects in the drop-down's list (the
// entry's action or the list's selection) as the user's choice of it, as a
// click on it would be.
void takeAccessibleChoices(QComboBox* combo);

} // namespace platform
