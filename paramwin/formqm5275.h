#pragma once
// The operating-mode and part-number window. It has no serial control of its
// own: its requests go out through the main window's port and watchdog, and
// the main window's receive handler hands it the "8" and "A" replies.
#include "paramset/editor.h"
#include "paramset/module1.h"
#include "paramwin/exchange.h"
#include "paramwin/mode_reply.h"
#include "platform/comm.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

#include <array>
#include <memory>
#include <string>

namespace paramwin {

class FormQM5275 : public platform::Form {
    Q_OBJECT
public:
    // What the window uses of the main window and the program.
    struct Main {
        platform::CommControl& MSComm1;
        platform::Timer& Timer1;
        platform::StatusBar& StatusBar1;
        paramset::Module1& module1;
        const paramset::EditorControls& editor; // the part selector
        platform::Dialogs& dialogs;
        Exchange& exchange; // the port's one exchange at a time
    };

    // Loading the window runs Form_Load.
    explicit FormQM5275(const Main& main);
    ~FormQM5275() override;

    platform::Frame Frame1{client(), "Coinfigure Part Numbers for QM5275"};
    std::array<std::unique_ptr<platform::CheckBox>, 32> Check1;
    std::array<std::unique_ptr<platform::Label>, 32> Label1;
    platform::CommandButton cmdQuery{Frame1.inner(), "Query QM5275"};
    platform::Frame Frame2{client(), "QM5275 Operating Mode"};
    platform::TextBox txtCurrentMode{Frame2.inner()};
    platform::CommandButton cmdReqMode{Frame2.inner(), "Get Current Mode"};
    platform::CommandButton cmdSetMode{Frame2.inner(), "Change Mode"};
    platform::OptionButton optSetUp{Frame2.inner(), "SETUP"};
    platform::OptionButton optCal{Frame2.inner(), "CALIBRATE"};
    platform::OptionButton optRun{Frame2.inner(), "RUN"};
    platform::OptionButton optData{Frame2.inner(), "DATA"};
    platform::CommandButton cmdClose{client(), "CLOSE"};

    void Form_Load();
    void cmdQuery_Click();
    void cmdReqMode_Click();
    void cmdSetMode_Click();
    void cmdClose_Click();
    // The bodies of an "8" and an "A" reply.
    void ProcessModeData(const std::string& buffer);
    void ProcessPartsList(const std::string& buf);

    // True once the close box has unloaded the window; its owner then discards it.
    bool isUnloaded() const { return unloaded_; }

private:
    void send(const std::string& body);
    ModeControls modeControls();

    Main main_;
    bool unloaded_ = false;
};

} // namespace paramwin
