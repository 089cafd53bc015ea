#pragma once
// The about box: title, version and a note on the data formats.
#include "platform/controls.h"

class QLabel;

namespace paramwin {

class frmAbout : public platform::Form {
    Q_OBJECT
public:
    frmAbout();

    platform::Label lblTitle{client()};
    platform::Label lblVersion{client()};
    platform::Label lblDescription{client()};
    platform::CommandButton cmdOK{client(), "OK"};
    QLabel* picIcon = nullptr;

    void Form_Load();
    void cmdOK_Click();
};

} // namespace paramwin
