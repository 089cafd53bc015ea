#pragma once
// Settings of the connection to the display, made before the QApplication is.

namespace platform {

// On X, window contents go to the server over the connection rather than
// through shared memory: with shared memory every repaint waits for the server
// to have read the one before (a round trip per frame), which cost a window
// showing a live stream more than all the rest of its work. A choice the user
// made in the environment stands.
void prepareDisplay();

} // namespace platform
