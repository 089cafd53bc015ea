/*
 * Shows the program's title, version, picture and a short note in a fixed-size window that OK
 * hides. The constructor places the controls and then calls Form_Load, which fills in the title
 * and version from constants.
 */
#include "paramwin/frmabout.h"

#include "paramwin/icons.h"
#include "paramwin/program.h"

#include <QLabel>

namespace paramwin {

frmAbout::frmAbout() {
    setFixedSizeTwips(5730, 3300);
    // The client area is the label's Qt parent and deletes it, so the raw pointer needs no cleanup
    // here.
    picIcon = new QLabel(client());
    picIcon->setPixmap(instrumentPicture(48, 36));
    picIcon->setGeometry(platform::pixels(240), platform::pixels(240), 48, 36);
    picIcon->setAccessibleName(QStringLiteral("Icon"));
    lblTitle.move(1200, 240, 4200, 480);
    lblVersion.move(1200, 780, 4200, 300);
    lblDescription.move(1200, 1200, 4200, 1020);
    lblDescription.setCaption(
        "Version 2.0.0 adds support for new parameters added in QM5275 V7.3  for the Initial "
        "Flow Check option.");
    cmdOK.move(4260, 2460, 1200, 420);
    cmdOK.Click = [this] { cmdOK_Click(); };
    Form_Load();
}

void frmAbout::Form_Load() {
    const std::string title = kProgramTitle;
    setCaption("About " + title);
    lblVersion.setCaption("Version " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
                          "." + std::to_string(kVersionRevision));
    lblTitle.setCaption(title);
}

void frmAbout::cmdOK_Click() {
    Hide();
}

} // namespace paramwin
