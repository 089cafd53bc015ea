#pragma once
// Kestrel's artwork, drawn in code: the four toolbar pictures and the picture
// on the System Parameters tab.
#include <QIcon>
#include <QPixmap>
#include <string>

namespace paramwin {

// "open", "save", "print" or "mode": a 16 x 16 picture.
QIcon toolbarIcon(const std::string& key);
// The instrument, for the System Parameters tab and the about box.
QPixmap instrumentPicture(int width, int height);

} // namespace paramwin
