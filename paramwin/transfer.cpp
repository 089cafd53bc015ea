// Kestrel's side of the parameter protocol: the upload requests, the
// record-by-record downloads, the receive handler and the response watchdog.
#include "paramset/paramfile.h"
#include "paramset/text.h"
#include "paramset/wire.h"
#include "paramwin/form1.h"
#include "paramwin/formqm5275.h"
#include "platform/failure.h"

namespace paramwin {

namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';
constexpr char ACK = '\x06';
constexpr char NAK = '\x15';

} // namespace

void Form1::request(const std::function<void()>& steps) {
    try {
        steps();
    } catch (const std::exception&) {
        dialogs_.messageBox("Can't open comm port! Please Try Again");
        closePort();
    }
}

void Form1::closePort() {
    if (MSComm1.PortOpen()) platform::passOver([&] { MSComm1.setPortOpen(false); });
}

bool Form1::downloadable(paramset::Set set, int last) {
    const std::vector<std::string> captions = paramset::UnsendableParams(set, last, ed_);
    if (captions.empty()) return true;
    std::string text = "Nothing was sent: these parameters are blank or cannot be read:\n";
    for (const std::string& c : captions)
        text += "\n" + c;
    dialogs_.messageBox(text);
    return false;
}

void Form1::cmdSDUpload_Click() {
    request([&] {
        RxBuffer.clear();
        StatusBar1.setPanelText(1, "");
        paramset::ClearSysParams(ed_);
        paramset::ClearPartParams(ed_);
        MSComm1.setCommPort(m_.CommPort);
        MSComm1.setPortOpen(true);
        MSComm1.Output(std::string{STX, '2', ETX});
        Timer1.setEnabled(true);
    });
}

void Form1::cmdPartUpload_Click() {
    request([&] {
        RxBuffer.clear();
        StatusBar1.setPanelText(1, "");
        paramset::ClearPartParams(ed_);
        const std::string pp = paramset::ZeroPad(cmbParts.Text(), 2);
        if (pp == "00") {
            dialogs_.messageBox("Please select a part number");
            return;
        }
        MSComm1.setCommPort(m_.CommPort);
        MSComm1.setPortOpen(true);
        MSComm1.Output(STX + ("3" + pp) + ETX);
        Timer1.setEnabled(true);
    });
}

void Form1::cmdPartDnload_Click() {
    request([&] {
        StatusBar1.setPanelText(1, "");
        DnldIndex = 0;
        if (cmbParts.Text().empty()) {
            dialogs_.messageBox("Please select a part number");
            return;
        }
        if (txtCustCode.Text().empty()) {
            dialogs_.messageBox("Please enter a customer code");
            return;
        }
        if (!downloadable(paramset::Set::Part, m_.LastPartParam)) return;
        cmdPartUpload.setEnabled(false);
        DnldCmd = "5";
        Timer1.setEnabled(true);
        // The download goes to the port the user chose, as the requests do.
        MSComm1.setCommPort(m_.CommPort);
        MSComm1.setPortOpen(true);
        SendDownloadRecord();
    });
}

void Form1::cmdSDDnLoad_Click() {
    request([&] {
        StatusBar1.setPanelText(1, "");
        if (!downloadable(paramset::Set::System, m_.LastSysParam)) return;
        paramset::ClearPartParams(ed_);
        DnldIndex = 0;
        DnldCmd = "4";
        Timer1.setEnabled(true);
        MSComm1.setCommPort(m_.CommPort);
        MSComm1.setPortOpen(true);
        cmdSDUpload.setEnabled(false);
        SendDownloadRecord();
    });
}

void Form1::SendDownloadRecord() {
    std::string value;
    std::optional<std::string> part;
    if (DnldCmd == "4") {
        value = paramset::EncodeSysParam(DnldIndex, ed_);
        if (DnldIndex > m_.LastSysParam) {
            cmdSDUpload.setEnabled(true);
            return;
        }
    } else if (DnldCmd == "5") {
        value = paramset::EncodePartParam(DnldIndex, ed_);
        if (DnldIndex > m_.LastPartParam) {
            cmdPartUpload.setEnabled(true);
            return;
        }
        part = cmbParts.Text();
    } else {
        return;
    }
    MSComm1.Output(paramset::DownloadRecord(DnldCmd[0], value, part, DnldIndex));
    // Every record is timed, so a download that stalls half-way is reported.
    Timer1.setEnabled(true);
    ++DnldIndex;
}

void Form1::MSComm1_OnComm() {
    using platform::CommControl;
    auto discardInput = [&] {
        if (MSComm1.PortOpen()) platform::passOver([&] { (void)MSComm1.Input(); });
    };
    switch (MSComm1.CommEvent()) {
    case CommControl::comEventBreak:
        StatusBar1.setPanelText(1, "Error - break received");
        break;
    case CommControl::comEventFrame:
        StatusBar1.setPanelText(1, "Error - framing error");
        break;
    case CommControl::comEventOverrun:
        StatusBar1.setPanelText(1, "Error - data lost");
        break;
    case CommControl::comEventRxOver:
        StatusBar1.setPanelText(1, "Error - RX buffer overflow");
        discardInput();
        RxBuffer.clear();
        return;
    case CommControl::comEventRxParity:
        StatusBar1.setPanelText(1, "Error - Parity error");
        break;
    case CommControl::comEventTxFull:
        StatusBar1.setPanelText(1, "Error - TX buffer full");
        break;
    case CommControl::comEventDCB:
        StatusBar1.setPanelText(1, "Error - retrieving DCB");
        break;
    case CommControl::comEvReceive:
        if (MSComm1.PortOpen()) RxBuffer += MSComm1.Input();
        Timer1.setEnabled(false);
        break;
    default:
        return;
    }

    if (RxBuffer.find(ACK) != std::string::npos) {
        RxBuffer.clear();
        SendDownloadRecord();
        return;
    }
    if (RxBuffer.find(NAK) != std::string::npos) {
        StatusBar1.setPanelText(1, "Error - NAK received from leak unit");
        RxBuffer.clear();
        // The download ends here: the port is free again, and so is the upload it held.
        closePort();
        if (DnldCmd == "4") cmdSDUpload.setEnabled(true);
        if (DnldCmd == "5") cmdPartUpload.setEnabled(true);
        return;
    }
    const std::size_t s = RxBuffer.find(STX);
    const std::size_t e = RxBuffer.find(ETX);
    if (s == std::string::npos || e == std::string::npos) return; // wait for the rest
    if (e < s) {
        discardInput();
        RxBuffer.clear();
        closePort();
        return;
    }
    RxBuffer = RxBuffer.substr(s + 1, e - s - 1);
    const char code = RxBuffer.empty() ? '\0' : RxBuffer[0];
    switch (code) {
    case '2':
        StatusBar1.setPanelText(1, "SUCCESS");
        ProcessSysData();
        break;
    case '3':
        StatusBar1.setPanelText(1, "SUCCESS");
        ProcessPartData();
        break;
    case '4':
        StatusBar1.setPanelText(1, "System Download successfully completed");
        break;
    case '5':
        StatusBar1.setPanelText(1, "Part Download successfully completed");
        break;
    case '8':
        formQM5275().ProcessModeData(std::string(RxBuffer));
        break;
    case 'A':
        formQM5275().ProcessPartsList(std::string(RxBuffer));
        break;
    default:
        StatusBar1.setPanelText(1, "Check QM5275 operating mode!");
        cmdSDUpload.setEnabled(true);
        cmdPartUpload.setEnabled(true);
        break;
    }
    RxBuffer.clear();
    closePort();
}

void Form1::Timer1_Timer() {
    StatusBar1.setPanelText(1, "Error - No response from QM5275");
    Timer1.setEnabled(false);
    closePort();
    cmdSDUpload.setEnabled(true);
    cmdPartUpload.setEnabled(true);
}

} // namespace paramwin
