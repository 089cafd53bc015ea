/*
 * Turns the second character of a reply into the mode text and selected option, warns separately
 * on the busy flag, and maps a selected option back to the same set of digits.
 */
#include "paramwin/mode_reply.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace paramwin {

void ProcessModeData(const ModeControls& c, const std::string& buffer)
{
    // Positions count line characters, one byte each, whatever the program's text makes of them.
    const std::string line = platform::toSingleByte(buffer);
    if (line.size() >= 2) {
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
        // Body "821" has '2' in line[1], so the RUN row is applied; its third character then shows
        // the message.
        for (const Mode& m : modes) {
            if (line[1] != m.digit) continue;
            c.txtCurrentMode.setText(m.text);
            m.option->setValue(true);
            break;
        }
    }
    // Stands outside the block above, so an unknown mode digit does not suppress the warning.
    if (line.size() >= 3 && line[2] == '1')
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
