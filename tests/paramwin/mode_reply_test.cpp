/*
 * Checks both directions of the mode exchange on bare controls, with no port or main window:
 * ProcessModeData turns a reply body into a mode text, a selected option and perhaps a message
 * box, and ModeChangeDigit turns the selected option into the digit to send. Both reach the
 * controls through the ModeControls that ModePanel bundles, and ScriptedDialogs records the
 * message boxes.
 */
#include "paramwin/mode_reply.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

using platform::ScriptedDialogs;

// Declaration order matters: the window must exist before the controls that take it as parent, and
// controls comes last because it is built from the other members.
struct ModePanel {
    QWidget window;
    platform::TextBox txtCurrentMode{&window};
    platform::OptionButton optSetUp{&window, "SETUP"};
    platform::OptionButton optCal{&window, "CALIBRATE"};
    platform::OptionButton optRun{&window, "RUN"};
    platform::OptionButton optData{&window, "DATA"};
    ScriptedDialogs dialogs;
    paramwin::ModeControls controls{txtCurrentMode, optSetUp, optCal, optRun, optData, dialogs};
    // Joins the captions of all set options, so two set at once give a text such as "SETUPRUN"
    // that matches no expected value; none set gives "".
    std::string selected() const {
        std::string s;
        if (optSetUp.Value()) s += "SETUP";
        if (optCal.Value()) s += "CALIBRATE";
        if (optRun.Value()) s += "RUN";
        if (optData.Value()) s += "DATA";
        return s;
    }
};

struct ModeCase {
    // The reply without its STX and ETX: in "821" the 2 is the mode digit and the 1 the busy flag.
    std::string body;
    std::string text;     // mode text after the reply
    std::string selected; // option selected after the reply
    bool busyMessage;
};

class ModeReply : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeReply, ShowsTheModeAndTheBusyMessage) {
    const ModeCase& c = GetParam();
    ModePanel p;
    p.txtCurrentMode.setText("SETUP");
    // Starting from SETUP shows whether a body without a usable digit, such as "84" or "8", leaves
    // text and option as they were.
    p.optSetUp.setValue(true);
    paramwin::ProcessModeData(p.controls, c.body);
    EXPECT_EQ(p.txtCurrentMode.Text(), c.text);
    EXPECT_EQ(p.selected(), c.selected);
    // Must stop the test on a mismatch, because the checks below read the last recorded dialog.
    ASSERT_EQ(p.dialogs.count(ScriptedDialogs::Kind::MessageBox), c.busyMessage ? 1u : 0u);
    if (c.busyMessage) {
        EXPECT_EQ(p.dialogs.last().text, "Test is in progress! Mode cannot be changed");
        EXPECT_EQ(p.dialogs.last().buttons, platform::Buttons::OK);
        EXPECT_EQ(p.dialogs.last().icon, platform::Icon::None);
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, ModeReply,
                         ::testing::Values(ModeCase{"821", "RUN", "RUN", true},
                                           ModeCase{"830", "DATA", "DATA", false},
                                           ModeCase{"810", "CALIBRATE", "CALIBRATE", false},
                                           ModeCase{"800", "SETUP", "SETUP", false},
                                           ModeCase{"8X1", "SETUP", "SETUP", true},
                                           ModeCase{"84", "SETUP", "SETUP", false},
                                           ModeCase{"8", "SETUP", "SETUP", false},
                                           ModeCase{"82", "RUN", "RUN", false},
                                           // The body as the serial control hands it over: the byte
                                           // B0 is one character, and the busy flag is the next.
                                           ModeCase{platform::fromSingleByte(std::string("8\xB0") + "1"), "SETUP",
                                                    "SETUP", true}));

TEST(ModeChangeDigit, FirstSelectedInTheOrderSetupRunCalibrateData) {
    // With nothing selected the digit is '?'. Each later step selects one more option without
    // clearing the one before, and the digit must follow the newest.
    ModePanel p;
    EXPECT_EQ(paramwin::ModeChangeDigit(p.controls), '?');
    p.optRun.setValue(true);
    EXPECT_EQ(paramwin::ModeChangeDigit(p.controls), '2');
    p.optCal.setValue(true);
    EXPECT_EQ(paramwin::ModeChangeDigit(p.controls), '1');
    p.optData.setValue(true);
    EXPECT_EQ(paramwin::ModeChangeDigit(p.controls), '3');
    p.optSetUp.setValue(true);
    EXPECT_EQ(paramwin::ModeChangeDigit(p.controls), '0');
}

} // namespace
