#pragma once
// Kestrel's main window: the two-tab parameter editor, the file, print, port,
// mode and about commands, the status bar, the serial control and the
// response timer.
#include "paramset/editor.h"
#include "paramset/ids.h"
#include "paramset/module1.h"
#include "paramwin/exchange.h"
#include "platform/comm.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace paramwin {

class FormQM5275;
class FormPort;
class FormPrinter;

class Form1 : public platform::Form {
    Q_OBJECT
public:
    // `programFolder` holds ZVPARAMS.DAT and is where the file dialog starts.
    Form1(paramset::Module1& module1, platform::Dialogs& dialogs,
          std::string programFolder = platform::programFolder());
    ~Form1() override;

    // Design size of the window in twips.
    static constexpr int kWidthTwips = 13155;
    static constexpr int kHeightTwips = 10650;

    // A reply must be complete this long after its first characters. The
    // longest reply (a part upload in "V7.3", about 200 characters) takes
    // about 0.2 s at 9600 baud, a full 512-character receive buffer about 0.53 s.
    static constexpr int kReplyDeadlineMs = 3000;
    // After the ACK of a download's last record, the completion frame may
    // follow; an instrument that sends none has accepted the download all the same.
    static constexpr int kCompletionWaitMs = 500;
    // The most line characters that wait for the end of a reply (five times
    // the longest reply); more end the exchange as a reply that never completes.
    static constexpr int kRxBufferLimit = 1024;

    // Menus.
    platform::Menu mnuFile{menuBar(), "File"};
    platform::MenuItem mnuOpen{mnuFile, "Open..."};
    platform::MenuItem mnuSave{mnuFile, "Save"};
    platform::MenuItem mnuSaveAs{mnuFile, "Save As..."};
    platform::MenuItem mnuPrint{mnuFile, "Print"};
    platform::MenuItem mnuExit{mnuFile, "Exit"};
    platform::Menu mnuSetup{menuBar(), "SetUp"};
    platform::MenuItem mnuComm{mnuSetup, "Comm..."};
    platform::MenuItem mnuQM5275{mnuSetup, "QM5275..."};
    platform::MenuItem mnuAbout{mnuSetup, "About..."};

    platform::Toolbar Toolbar1{*this};
    platform::TabControl SSTab1{client(), {"System Parameters", "Part Parameters"}};
    platform::StatusBar StatusBar1{*this, 3};

    // Controls without a visible face.
    platform::CommControl MSComm1;
    platform::Timer Timer1;
    // The reply deadline: started by the first characters of a reply, it ends
    // the exchange when the reply is not complete by then.
    platform::Timer ReplyTimer;
    // The wait for the completion frame after the last record's ACK.
    platform::Timer CompletionTimer;
    platform::FileDialogOptions CommonDialog1;

    // The editor: one text box per parameter, its scroll bar or option buttons.
#define PARAMWIN_TEXT_BOX(name) platform::TextBox name{client()};
#define PARAMWIN_SCROLL_BAR(name) platform::ScrollBar name{client()};
#define PARAMWIN_OPTION_BUTTON(name) platform::OptionButton name{client()};
    PARAMSET_TEXT_BOXES(PARAMWIN_TEXT_BOX)
    PARAMSET_SCROLL_BARS(PARAMWIN_SCROLL_BAR)
    PARAMSET_OPTION_BUTTONS(PARAMWIN_OPTION_BUTTON)
#undef PARAMWIN_TEXT_BOX
#undef PARAMWIN_SCROLL_BAR
#undef PARAMWIN_OPTION_BUTTON

    // Frames with names of their own (the data-format switch acts on them).
    platform::Frame frmInitFlowCheck{client(), "Initial Flow Check"};
    platform::Frame frmInitFlowLimit{client(), "Initial Flow Check Limit"};
    platform::Frame frmInitFlowTime{client(), "Initial Flow Check Time"};
    platform::Frame frmOptions{client(), "Options"};

    platform::CommandButton cmdTime{client(), "Set Time"};
    platform::CommandButton cmdSDUpload{client(), "Upload From QM 5275"};
    platform::CommandButton cmdSDDnLoad{client(), "Download To QM 5275"};
    platform::Label lblCalibration{client(), "Calibration Parameters"};
    platform::Label lblSelectPart{client(), "Select Part"};
    platform::ComboBox cmbParts{client()};
    platform::CommandButton cmdPartUpload{client(), "Upload From QM 5275"};
    platform::CommandButton cmdPartDnload{client(), "Download To QM 5275"};
    platform::Label Label7{client(), "Range: 0 to 999999"};

    // Window events.
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    // Closing the window while a download runs asks first.
    void Form_QueryUnload(bool& cancel);

    // Menu, toolbar, tab and part selector.
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuSaveAs_Click();
    void mnuPrint_Click();
    void mnuExit_Click();
    void mnuComm_Click();
    void mnuQM5275_Click();
    void mnuAbout_Click();
    void Toolbar1_ButtonClick(const std::string& key);
    void SSTab1_Click(int previousTab);
    void cmbParts_Click();

    // Transfer buttons.
    void cmdSDUpload_Click();
    void cmdSDDnLoad_Click();
    void cmdPartUpload_Click();
    void cmdPartDnload_Click();

    // The serial transfer: the next download record, the receive handler, the
    // response watchdog, and the two upload reply parsers.
    void SendDownloadRecord();
    void MSComm1_OnComm();
    void Timer1_Timer();
    void ReplyTimer_Timer();
    void CompletionTimer_Timer();
    void ProcessSysData();
    void ProcessPartData();

    // Characters received since the last complete frame (at most about kRxBufferLimit); the frame body while
    // a parser runs.
    std::string RxBuffer;
    // The parameter number of the next download record, and the running download's command.
    std::int16_t DnldIndex = 0;
    std::string DnldCmd;

    // The exchange on the port, one at a time.
    const Exchange& exchange() const {
        return exchange_;
    }

    // The mode and part-number window, loaded (hidden) when it is not yet.
    FormQM5275& formQM5275();
    // The loaded window, or null.
    FormQM5275* loadedQM5275() const;

    // The editor's display rules: one change handler per scroll bar, one click
    // handler per option button, "Set Time".
#define PARAMWIN_CHANGE(name) void name##_Change();
#define PARAMWIN_CLICK(name) void name##_Click();
    PARAMSET_SCROLL_BARS(PARAMWIN_CHANGE)
    PARAMSET_OPTION_BUTTONS(PARAMWIN_CLICK)
#undef PARAMWIN_CHANGE
#undef PARAMWIN_CLICK
    void cmdTime_Click();

    // The cross-field limits.
    void txtFlowZero_Change();
    void txtFlowFactor_Change();
    void txtTempFactor_Change();
    void txtCompPos_Change();
    void txtCompNeg_Change();
    void txtLeakLimit_Change();
    void txtGrossLimit_Change();
    void txtCustCode_Change();
    void txtFlowNumDecimals_Change();
    void txtPresNumDecimals_Change();

    // The controls as the parameter-set routines see them.
    const paramset::EditorControls& editor() const {
        return ed_;
    }
    FormPort* formPort() const {
        return formPort_.get();
    }
    FormPrinter* formPrinter() const {
        return formPrinter_.get();
    }
    const std::string& programFolder() const {
        return folder_;
    }

    // Ends the program after Exit (the application sets it).
    std::function<void()> EndProgram;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void bindControls();
    void layOutEditor();
    void connectHandlers();
    void renderScroll(paramset::Sc bar);
    void writeOption(paramset::Op option);
    void timeBaseSwitch(bool tenths);
    void compCheck(platform::ScrollBar& bar, float bound);
    void grossCheck();
    void queryPartsList();
    // Runs the steps of a request, unless an exchange runs already; any
    // failure shows "Can't open comm port! Please Try Again" and ends the
    // exchange the steps began (the port closed).
    void request(const std::function<void()>& steps);
    // Before a download: false (with a message naming them) when a record would carry a value that cannot
    // go into its field (blank, unreadable, too wide), or the part number does not fit its field.
    bool downloadable(paramset::Set set, int last);
    void closePort();
    // Ends the running exchange: the timers stop, the port closes and both uploads are enabled again.
    void abandonExchange();
    // The upload button of the running (or last) download's tab.
    platform::CommandButton& downloadUpload();
    // Where a download stands: the record it stopped at and how many records the instrument accepted.
    std::string downloadProgress() const;
    // The instrument refused a record, or refused a request.
    void nakReceived();
    // A reply that is not complete by its deadline, or longer than any reply: the exchange ends.
    void endIncompleteReply();
    // The serial control lost the port under a running exchange.
    void portLost();
    // A record could not be sent: the download ends with a message naming its parameter.
    void downloadFailed(const std::string& caption, const std::string& why);

    paramset::Module1& m_;
    platform::Dialogs& dialogs_;
    std::string folder_;
    paramset::EditorControls ed_;
    std::vector<std::unique_ptr<platform::Frame>> frames_;
    std::vector<std::unique_ptr<platform::Label>> labels_;
    QLabel* picture_ = nullptr;
    Exchange exchange_;
    std::unique_ptr<FormQM5275> formQM5275_;
    std::unique_ptr<FormPort> formPort_;
    std::unique_ptr<FormPrinter> formPrinter_;
    bool unloaded_ = false;
};

} // namespace paramwin
