#pragma once
// The operating-mode reply of the instrument: body "8", the mode digit and the
// busy flag. Kestrel's mode window and Plover's window show it on controls of
// the same names, so the routine takes references to them.
#include <string>

namespace platform {
class Dialogs;
class OptionButton;
class TextBox;
} // namespace platform

namespace paramwin {

struct ModeControls {
    platform::TextBox& txtCurrentMode;
    platform::OptionButton& optSetUp;
    platform::OptionButton& optCal;
    platform::OptionButton& optRun;
    platform::OptionButton& optData;
    platform::Dialogs& dialogs;
};

// `buffer` is the body as the program's text (as the serial control hands it
// over); its characters are the line's characters, one byte each.
// Character 2 of the body: "0" SETUP, "1" CALIBRATE, "2" RUN, "3" DATA sets the
// mode text and selects the matching option; anything else, or a body shorter
// than 2 characters, changes nothing. Independently, character 3 "1" shows
// "Test is in progress! Mode cannot be changed".
void ProcessModeData(const ModeControls& controls, const std::string& buffer);

// The digit of a mode change from the options, first selected wins in the order
// SETUP "0", RUN "2", CALIBRATE "1", DATA "3"; "?" when none is selected.
char ModeChangeDigit(const ModeControls& controls);

} // namespace paramwin
