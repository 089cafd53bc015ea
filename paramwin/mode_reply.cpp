#include "paramwin/mode_reply.h"

#include "platform/controls.h"
#include "platform/dialogs.h"

namespace paramwin {

void ProcessModeData(const ModeControls& c, const std::string& buffer)
{
    if (buffer.size() >= 2) {
        struct Mode {
            char digit;
            const char* text;
            platform::OptionButton* option;
        };
        const Mode modes[] = {
            {'0', "SETUP", &c.optSetUp},
            {'1', "CALIBRATE", &c.optCal},
            {'2', "RUN", &c.optRun},
            {'3', "DATA", &c.optData},
        };
        for (const Mode& m : modes) {
            if (buffer[1] != m.digit) continue;
            c.txtCurrentMode.setText(m.text);
            m.option->setValue(true);
            break;
        }
    }
    if (buffer.size() >= 3 && buffer[2] == '1')
        c.dialogs.messageBox("Test is in progress! Mode cannot be changed");
}

char ModeChangeDigit(const ModeControls& c)
{
    if (c.optSetUp.Value()) return '0';
    if (c.optRun.Value()) return '2';
    if (c.optCal.Value()) return '1';
    if (c.optData.Value()) return '3';
    return '?';
}

} // namespace paramwin
