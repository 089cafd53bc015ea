#pragma once
// Plover's window: the history request and its record stream, the history
// list, the workbook export, the operating-mode panel and the port choice.
#include "paramwin/mode_reply.h"
#include "platform/comm.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "history/outcome.h"
#include "history/records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace history {

class Form1 : public platform::Form {
    Q_OBJECT
public:
    // `programFolder` holds HISTPARAMS.DAT.
    explicit Form1(platform::Dialogs& dialogs, std::string programFolder = platform::programFolder());
    ~Form1() override;

    // The window keeps this size in twips whenever it is in its normal state.
    static constexpr int kWidthTwips = 14595;
    static constexpr int kHeightTwips = 10425;
    static constexpr int kWatchdogMs = 500;
    // The most RxBuffer keeps (line characters) while a frame is incomplete,
    // far above the longest frame: a line that never closes a frame cannot
    // grow it further.
    static constexpr std::size_t kRxBufferLimit = 4096;

    platform::CommandButton cmdExit{client(), "EXIT"};

    platform::Frame Frame1{client(), "Select Comm Port"};
    platform::OptionButton optComm1{Frame1.inner(), "COMM 1"};
    platform::OptionButton optComm2{Frame1.inner(), "COMM 2"};
    platform::OptionButton optComm3{Frame1.inner(), "COMM 3"};
    platform::OptionButton optComm4{Frame1.inner(), "COMM 4"};
    platform::OptionButton optComm5{Frame1.inner(), "COMM 5"};

    platform::Frame Frame2{client(), "QM5275 Operating Mode"};
    platform::OptionButton optSetUp{Frame2.inner(), "SETUP"};
    platform::OptionButton optData{Frame2.inner(), "DATA"};
    platform::OptionButton optRun{Frame2.inner(), "RUN"};
    platform::OptionButton optCal{Frame2.inner(), "CALIBRATE"};
    platform::CommandButton cmdSetMode{Frame2.inner(), "Change Mode"};
    platform::CommandButton cmdReqMode{Frame2.inner(), "Get Mode"};
    platform::TextBox txtCurrentMode{Frame2.inner()};

    platform::Frame Frame3{client(), "QM5275 History Data"};
    platform::CommandButton cmdRequest{Frame3.inner(), "REQUEST"};
    platform::CommandButton cmdCancel{Frame3.inner(), "CANCEL"};
    platform::CommandButton cmdSave{Frame3.inner(), "SAVE"};
    platform::TextBox txtNumValues{Frame3.inner()};
    platform::Label Label1{Frame3.inner(), "Number Values To Get (Blank for all Values)"};

    platform::ListBox List1{client()};
    platform::Label Label2{client(), "Seq#  PN  Cust Code     Leak  Err Time/Date"};
    platform::Label Label3{client(), "GP  -Rej +Rej"};
    platform::Label Label4{client(), "<---RELAYS-->"};
    platform::StatusBar StatusBar1{*this, 1};

    // Controls without a face of their own.
    platform::CommControl MSComm1;
    platform::Timer Timer1;
    platform::FileDialogOptions CommonDialog1;

    // Window state between events.
    std::int16_t CommPort = 0;
    long long RecCount = 0; // -1 after REQUEST, 0 with the header, k after the k-th record
    std::string RxBuffer;
    char AckChar = 0;
    std::vector<HistoryEntry> HistRecords; // entry 0 the header, entry k the k-th record
    long long HistRecordsMax = 0;
    bool NoResponse = false;

    // Window events.
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void cmdExit_Click();
    void optComm1_Click();
    void optComm2_Click();
    void optComm3_Click();
    void optComm4_Click();
    void optComm5_Click();
    void LoadPortSetting();
    void SavePortSetting();

    // The mode panel.
    void cmdReqMode_Click();
    void cmdSetMode_Click();

    // The history transfer.
    void cmdRequest_Click();
    void cmdCancel_Click();
    void MSComm1_OnComm();
    void ProcessHistoryData(const std::string& buffer);
    void Timer1_Timer();

    // The export.
    void cmdSave_Click();
    void SaveHistoryData();

    const std::string& programFolder() const { return folder_; }
    // The logo picture.
    QLabel* Image1() const { return image_; }
    // Status panel 1, also as the panel's accessible name.
    void setStatus(const std::string& text);

    // Ends the program after EXIT (the application sets it).
    std::function<void()> EndProgram;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    void connectHandlers();
    paramwin::ModeControls modeControls();
    void sendModeFrame(const std::string& frame);
    void restartWatchdog();
    void setPortNumber();
    void enableExchangeButtons(bool on);
    void portLost();
    void boundRxBuffer();
    void sendPendingRequest();
    // The status text of how the transfer ended; "" for a whole history read in full.
    std::string transferNote() const;

    platform::Dialogs& dialogs_;
    std::string folder_;
    QLabel* image_ = nullptr;
    bool unloaded_ = false;
    // A transfer runs from REQUEST to the watchdog's tick.
    bool transferring_ = false;
    // REQUEST came while a history was on its way: the request goes out once the line is quiet.
    bool requestPending_ = false;
    bool cancelPending_ = false; // CANCEL meanwhile: the new history's first frame is answered with CAN
    TransferOutcome outcome_;
    long long unreadable_ = 0; // records of the last transfer that could not be read
};

} // namespace history
