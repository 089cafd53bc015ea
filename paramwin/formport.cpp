/*
 * Lets the user pick one of five serial ports and keeps the choice in the shared Module1. Showing
 * the window sets the buttons from the stored number, and OK writes the selected one back.
 */
#include "paramwin/formport.h"

#include <QShowEvent>

namespace paramwin {

FormPort::FormPort(paramset::Module1& module1) : m_(module1) {
    setCaption("Select Comm Port");
    setFixedSizeTwips(3300, 3300);
    platform::OptionButton* options[] = {&optComm1, &optComm2, &optComm3, &optComm4, &optComm5};
    for (int i = 0; i < 5; ++i)
        options[i]->move(360, 240 + i * 360, 1500, 300);
    cmdOK.move(2040, 240, 1000, 420);
    cmdCancel.move(2040, 840, 1000, 420);
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void FormPort::showEvent(QShowEvent* event) {
    platform::Form::showEvent(event);
    // Spontaneous show events come from the window system, such as on a restore; skipping them
    // keeps a choice not yet confirmed.
    if (!event->spontaneous()) Form_Activate();
}

void FormPort::Form_Activate() {
    platform::OptionButton* options[] = {&optComm1, &optComm2, &optComm3, &optComm4, &optComm5};
    if (m_.CommPort >= 1 && m_.CommPort <= 5) {
        options[m_.CommPort - 1]->setValue(true);
    } else {
        optComm1.setValue(true);
        // A number outside 1 to 5 is replaced at once, so it stays 1 even after Cancel.
        m_.CommPort = 1;
    }
}

void FormPort::cmdOK_Click() {
    const platform::OptionButton* options[] = {&optComm1, &optComm2, &optComm3, &optComm4, &optComm5};
    for (int i = 0; i < 5; ++i) {
        if (options[i]->Value()) {
            m_.CommPort = static_cast<std::int16_t>(i + 1);
            break;
        }
    }
    Hide();
}

void FormPort::cmdCancel_Click() {
    Hide();
}

} // namespace paramwin
