/*
 * Shows 32 part boxes and the operating mode, and sends the requests that read or change them
 * through the main window's serial port. The three request buttons go through send, which does not
 * wait for an answer; the reply arrives later in ProcessModeData or ProcessPartsList. The part
 * boxes start from the main window's part selector, and both a parts reply and CLOSE write them
 * back to it.
 */
#include "paramwin/formqm5275.h"

#include "paramset/settings.h"
#include "paramset/text.h"
#include "platform/files.h"

namespace paramwin {

namespace {

// The same text finds, adds and removes a part, so the selector's entries must have exactly this
// form to match.
std::string partText(int k) {
    return paramset::ZeroPad(std::to_string(k), 2);
}

} // namespace

FormQM5275::FormQM5275(const Main& main) : main_(main) {
    setCaption("QM5275 ");
    setFixedSizeTwips(7650, 6150);

    // The part boxes in four columns of eight: 1 to 8 in the first from the top.
    Frame1.move(120, 120, 7380, 3360);
    for (int i = 0; i < 32; ++i) {
        // Index 10, for example, gives column 1 and row 2, which puts the box of Part #11 at 2040,
        // 960.
        const int column = i / 8, row = i % 8;
        const std::string caption = "Part #" + std::to_string(i + 1);
        Check1[static_cast<std::size_t>(i)] = std::make_unique<platform::CheckBox>(Frame1.inner());
        Label1[static_cast<std::size_t>(i)] = std::make_unique<platform::Label>(Frame1.inner(), caption);
        platform::CheckBox& box = *Check1[static_cast<std::size_t>(i)];
        box.move(240 + column * 1800, 300 + row * 330, 255, 255);
        box.setAccessibleName(caption);
        Label1[static_cast<std::size_t>(i)]->move(540 + column * 1800, 315 + row * 330, 1200, 255);
    }
    cmdQuery.move(2640, 2940, 2100, 345);

    Frame2.move(120, 3600, 5400, 2160);
    txtCurrentMode.move(240, 360, 2100, 315);
    txtCurrentMode.setAccessibleName("QM5275 Operating Mode");
    cmdReqMode.move(2640, 330, 2520, 375);
    optSetUp.move(240, 900, 1800, 285);
    optCal.move(240, 1230, 1800, 285);
    optRun.move(240, 1560, 1800, 285);
    optData.move(2640, 900, 1800, 285);
    cmdSetMode.move(2640, 1500, 2520, 375);
    cmdClose.move(5760, 5160, 1740, 495);

    cmdQuery.Click = [this] { cmdQuery_Click(); };
    cmdReqMode.Click = [this] { cmdReqMode_Click(); };
    cmdSetMode.Click = [this] { cmdSetMode_Click(); };
    cmdClose.Click = [this] { cmdClose_Click(); };
    // The close box unloads the window without copying the boxes.
    Unload = [this] { unloaded_ = true; };
    // Its requests wait while another exchange runs on the main window's port.
    for (platform::CommandButton* b : {&cmdQuery, &cmdReqMode, &cmdSetMode})
        main_.exchange.guard(*b);
    Form_Load();
}

FormQM5275::~FormQM5275() {
    // The main window's exchange outlives this window, so it must let go of the buttons before
    // they are destroyed.
    for (platform::CommandButton* b : {&cmdQuery, &cmdReqMode, &cmdSetMode})
        main_.exchange.unguard(*b);
}

ModeControls FormQM5275::modeControls() {
    return ModeControls{txtCurrentMode, optSetUp, optCal, optRun, optData, main_.dialogs};
}

void FormQM5275::Form_Load() {
    const platform::ComboBox& parts = *main_.editor.cmbParts;
    for (int k = 1; k <= 32; ++k) {
        bool listed = false;
        for (int i = 0; i < parts.ListCount() && !listed; ++i)
            listed = parts.List(i) == partText(k);
        Check1[static_cast<std::size_t>(k - 1)]->setValue(listed ? 1 : 0);
    }
}

void FormQM5275::send(const std::string& body) {
    // One exchange at a time: a request (also one the tab change makes) waits for none.
    if (main_.exchange.running()) return;
    try {
        main_.StatusBar1.setPanelText(1, "");
        // The port number is read anew for each request, so a change in the port dialog applies
        // from the next one.
        main_.MSComm1.setCommPort(main_.module1.CommPort);
        // Begun before the port is opened, so that a failed open is also ended by the handler
        // below.
        main_.exchange.begin(Exchange::Kind::Request);
        main_.MSComm1.setPortOpen(true);
        // The body travels between the control characters STX and ETX; the mode request goes out
        // as the bytes 02 38 03.
        main_.MSComm1.Output("\x02" + body + "\x03");
        main_.Timer1.setEnabled(true);
    } catch (const std::exception&) {
        main_.dialogs.messageBox("Can't open comm port!");
        // The request that could not go out ends here, the port closed.
        main_.exchange.end();
    }
}

void FormQM5275::cmdQuery_Click() {
    send("A");
}

void FormQM5275::cmdReqMode_Click() {
    send("8");
}

void FormQM5275::cmdSetMode_Click() {
    send(std::string("9") + ModeChangeDigit(modeControls()));
}

void FormQM5275::ProcessModeData(const std::string& buffer) {
    paramwin::ProcessModeData(modeControls(), buffer);
}

void FormQM5275::ProcessPartsList(const std::string& buf) {
    // Character k + 1 of the body, counted in line characters, is part k's flag.
    const std::string line = platform::toSingleByte(buf);
    for (std::size_t i = 0; i < Check1.size(); ++i) {
        // A short reply counts its missing flags as not in use: with 11 characters, i = 10 would
        // need index 11, so part 11 and those after it are cleared and leave the selector.
        const bool inUse = i + 1 < line.size() && line[i + 1] == '1';
        Check1[i]->setValue(inUse ? 1 : 0);
        if (inUse)
            paramset::AddPartToList(partText(static_cast<int>(i) + 1), main_.editor);
        else
            paramset::RemovePartFromList(partText(static_cast<int>(i) + 1), main_.editor);
    }
}

void FormQM5275::cmdClose_Click() {
    // Boxes changed by hand reach the selector only here. The window is then hidden, not unloaded,
    // so unloaded_ stays false and the boxes keep their state.
    for (std::size_t i = 0; i < Check1.size(); ++i) {
        if (Check1[i]->Value() == platform::CheckBox::Checked)
            paramset::AddPartToList(partText(static_cast<int>(i) + 1), main_.editor);
        else
            paramset::RemovePartFromList(partText(static_cast<int>(i) + 1), main_.editor);
    }
    Hide();
}

} // namespace paramwin
