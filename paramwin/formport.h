/*
 * Declares a window of five port buttons, OK and Cancel that works directly on the program's
 * shared settings object.
 */
#pragma once
// The port dialog: chooses the serial port number the next requests use.
#include "paramset/module1.h"
#include "platform/controls.h"

namespace paramwin {

class FormPort : public platform::Form {
    Q_OBJECT
public:
    explicit FormPort(paramset::Module1& module1);

    platform::OptionButton optComm1{client(), "COMM 1"};
    platform::OptionButton optComm2{client(), "COMM 2"};
    platform::OptionButton optComm3{client(), "COMM 3"};
    platform::OptionButton optComm4{client(), "COMM 4"};
    platform::OptionButton optComm5{client(), "COMM 5"};
    platform::CommandButton cmdOK{client(), "OK"};
    platform::CommandButton cmdCancel{client(), "Cancel"};

    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Held by reference: the Module1 passed in must outlive this window, and a port accepted here
    // is at once visible to its other users.
    paramset::Module1& m_;
};

} // namespace paramwin
