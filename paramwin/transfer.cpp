// Kestrel's side of the parameter protocol: the upload requests, the
// record-by-record downloads, the receive handler, the response watchdog, the
// reply deadline and the lost port. One exchange runs at a time, and every
// exchange ends with a result or a message and the port closed.
#include "paramset/paramfile.h"
#include "paramset/text.h"
#include "paramset/wire.h"
#include "paramwin/form1.h"
#include "paramwin/formqm5275.h"
#include "platform/failure.h"

#include <algorithm>

namespace paramwin {

namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';
constexpr char ACK = '\x06';
constexpr char NAK = '\x15';

} // namespace

// Runs the steps of a click unless an exchange is already running. Steps that return before
// begin() leave nothing to undo; an exception from a step, such as a port that will not open, ends
// the exchange here.
void Form1::request(const std::function<void()>& steps) {
    if (exchange_.running()) return;
    try {
        steps();
    } catch (const std::exception&) {
        dialogs_.messageBox("Can't open comm port! Please Try Again");
        // A download that could not start frees the upload it held, as its watchdog would.
        if (exchange_.kind() == Exchange::Kind::Download) exchange_.setEnabled(downloadUpload(), true);
        exchange_.end();
    }
}

void Form1::closePort() {
    if (MSComm1.PortOpen()) platform::passOver([&] { MSComm1.setPortOpen(false); });
}

// Frees both upload buttons, so callers need not know which one a download held. DnldCmd and
// DnldIndex must survive this call, because portLost and downloadFailed build their messages from
// them afterwards.
void Form1::abandonExchange() {
    RxBuffer.clear();
    exchange_.setEnabled(cmdSDUpload, true);
    exchange_.setEnabled(cmdPartUpload, true);
    exchange_.end();
}

platform::CommandButton& Form1::downloadUpload() {
    return DnldCmd == "5" ? cmdPartUpload : cmdSDUpload;
}

// Works from DnldIndex, which SendDownloadRecord raises as soon as a record is sent. With
// DnldIndex at 5 and more records to come, record 4 is on its way and records 0 to 3, four in all,
// were accepted.
std::string Form1::downloadProgress() const {
    const bool system = DnldCmd != "5";
    const int total = (system ? m_.LastSysParam : m_.LastPartParam) + 1;
    if (DnldIndex >= total) return "The QM5275 had accepted all " + std::to_string(total) + " records.";
    // The record on its way is the one before DnldIndex; the ones before it were accepted.
    const int at = std::max(0, DnldIndex - 1);
    const paramset::ParameterRow* row =
        paramset::rowOfWire(system ? paramset::Set::System : paramset::Set::Part, at);
    return "The download stopped at \"" + std::string(row ? row->caption : "") + "\" (record " +
           std::to_string(at) + "); the QM5275 had accepted " + std::to_string(at) + " of " +
           std::to_string(total) + " records.";
}

// The exchange kind is read before abandonExchange ends the exchange. The message box comes last,
// when the buttons and status text are already settled.
void Form1::portLost() {
    const bool download = exchange_.kind() == Exchange::Kind::Download;
    abandonExchange();
    const int port = MSComm1.CommPort();
    std::string why = "Comm Port " + std::to_string(port) + " (" + platform::CommControl::deviceFor(port) +
                      ") was lost: " + MSComm1.lastError();
    if (download) why += "\n" + downloadProgress();
    StatusBar1.setPanelText(1, "Error - Comm Port " + std::to_string(port) + " was lost");
    dialogs_.messageBox(why, platform::Buttons::OK, platform::Icon::Exclamation);
}

void Form1::nakReceived() {
    StatusBar1.setPanelText(1, "Error - NAK received from leak unit");
    RxBuffer.clear();
    const bool download = exchange_.kind() == Exchange::Kind::Download;
    // The download ends here: the port is free again, and so is the upload it held.
    if (download) exchange_.setEnabled(downloadUpload(), true);
    exchange_.end();
    if (download) dialogs_.messageBox("The QM5275 refused a record. " + downloadProgress());
}

// For a record that was not sent: DnldIndex still holds its own index, which equals the number of
// records before it. Stopped at index 3, records 0, 1 and 2 have gone and the text says 3.
void Form1::downloadFailed(const std::string& caption, const std::string& why) {
    RxBuffer.clear();
    abandonExchange();
    StatusBar1.setPanelText(1, "Error - Download stopped");
    dialogs_.messageBox("The download stopped at \"" + caption + "\": " + why + "\nThe " +
                        std::to_string(DnldIndex) + " records before it were sent and accepted.");
}

// Runs before the exchange begins, so a refusal leaves the port closed with no record sent. The
// captions are gathered into one message, with the part number first.
bool Form1::downloadable(paramset::Set set, int last) {
    std::vector<std::string> captions = paramset::UnsendableParams(set, last, ed_);
    if (set == paramset::Set::Part && !paramset::PartNumberSendable(cmbParts.Text()))
        captions.insert(captions.begin(), "Select Part");
    if (captions.empty()) return true;
    std::string text = "Nothing was sent: these parameters are blank, cannot be read or are not in the form "
                       "the QM5275 takes:\n";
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
        // The port number can only be set while the port is closed, so this comes before
        // setPortOpen(true).
        MSComm1.setCommPort(m_.CommPort);
        exchange_.begin(Exchange::Kind::Upload);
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
        // Two digits go on the line: part 5 becomes "05" and the frame is STX, "305", ETX.
        // ProcessPartData compares the number in the reply by value.
        const std::string pp = paramset::ZeroPad(cmbParts.Text(), 2);
        if (pp == "00") {
            dialogs_.messageBox("Please select a part number");
            return;
        }
        MSComm1.setCommPort(m_.CommPort);
        exchange_.begin(Exchange::Kind::Upload);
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
        // Set before begin(): if a later step throws, request() uses DnldCmd to find the upload
        // button to free, and SendDownloadRecord uses it to choose the record set.
        DnldCmd = "5";
        exchange_.begin(Exchange::Kind::Download);
        exchange_.setEnabled(cmdPartUpload, false);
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
        // Comes after the check, so a refused download leaves the part values as they were.
        paramset::ClearPartParams(ed_);
        DnldIndex = 0;
        DnldCmd = "4";
        exchange_.begin(Exchange::Kind::Download);
        Timer1.setEnabled(true);
        MSComm1.setCommPort(m_.CommPort);
        MSComm1.setPortOpen(true);
        exchange_.setEnabled(cmdSDUpload, false);
        SendDownloadRecord();
    });
}

// Sends one record per call: the click sends record 0 and each ACK seen by MSComm1_OnComm sends
// the next. With LastPartParam at 2, records 0, 1 and 2 go out, and the ACK for record 2 calls
// again with DnldIndex 3, which starts CompletionTimer instead.
void Form1::SendDownloadRecord() {
    // The answer to the record before is complete.
    ReplyTimer.setEnabled(false);
    std::string value;
    std::optional<std::string> part;
    paramset::Set set;
    if (DnldCmd == "4") {
        set = paramset::Set::System;
        value = paramset::EncodeSysParam(DnldIndex, ed_);
        if (DnldIndex > m_.LastSysParam) {
            exchange_.setEnabled(cmdSDUpload, true);
            CompletionTimer.setEnabled(true);
            return;
        }
    } else if (DnldCmd == "5") {
        set = paramset::Set::Part;
        value = paramset::EncodePartParam(DnldIndex, ed_);
        if (DnldIndex > m_.LastPartParam) {
            exchange_.setEnabled(cmdPartUpload, true);
            CompletionTimer.setEnabled(true);
            return;
        }
        part = cmbParts.Text();
    } else {
        return;
    }
    // The values are read as each record goes: one changed since the download began is checked again.
    const paramset::ParameterRow* row = paramset::rowOfWire(set, DnldIndex);
    const std::string caption = row ? row->caption : std::string();
    if (part && !paramset::PartNumberSendable(*part)) {
        downloadFailed("Select Part", "the part number is not one of the QM5275's parts.");
        return;
    }
    if (!paramset::RecordSendable(set, DnldIndex, ed_)) {
        downloadFailed(caption, "the value is blank, cannot be read or is not in the form the QM5275 takes.");
        return;
    }
    try {
        MSComm1.Output(paramset::DownloadRecord(DnldCmd[0], value, part, DnldIndex));
    } catch (const std::exception& e) {
        downloadFailed(caption, std::string("the record could not be sent (") + e.what() + ").");
        return;
    }
    // Every record is timed, so a download that stalls half-way is reported.
    Timer1.setEnabled(true);
    // Raised only after a successful send, so the failure paths above still name this record,
    // while downloadProgress can take the one before DnldIndex as the record on its way.
    ++DnldIndex;
}

void Form1::MSComm1_OnComm() {
    using platform::CommControl;
    auto discardInput = [&] {
        if (MSComm1.PortOpen()) platform::passOver([&] { (void)MSComm1.Input(); });
    };
    switch (MSComm1.CommEvent()) {
    case CommControl::kPortLost:
        portLost();
        return;
    // This and the other line errors that leave the switch with break show a status text and go on
    // to search what RxBuffer already holds.
    case CommControl::comEventBreak:
        StatusBar1.setPanelText(1, "Error - break received");
        break;
    case CommControl::comEventFrame:
        StatusBar1.setPanelText(1, "Error - framing error");
        break;
    case CommControl::comEventOverrun:
        StatusBar1.setPanelText(1, "Error - data lost");
        break;
    // Characters beyond the input buffer's room were lost, so the waiting input and the partial
    // reply are both dropped rather than parsed with a gap.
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
        // Something has arrived, so the watchdog for silence stops. If the reply is not complete,
        // ReplyTimer limits the wait for the rest; after the last record CompletionTimer does.
        Timer1.setEnabled(false);
        // The first characters of a reply start its deadline; the rest do not restart it.
        if (!RxBuffer.empty() && MSComm1.PortOpen() && !ReplyTimer.Enabled() && !CompletionTimer.Enabled())
            ReplyTimer.setEnabled(true);
        break;
    default:
        return;
    }

    if (exchange_.kind() == Exchange::Kind::Download) {
        // An ACK anywhere in the text counts, and it is tested before NAK. The buffer is emptied
        // before the next record goes, so the old ACK cannot be taken for its answer.
        if (RxBuffer.find(ACK) != std::string::npos) {
            RxBuffer.clear();
            SendDownloadRecord();
            return;
        }
        if (RxBuffer.find(NAK) != std::string::npos) {
            nakReceived();
            return;
        }
    } else {
        // No record waits for an answer: an ACK is stray and dropped, a NAK refuses the request.
        std::erase(RxBuffer, ACK);
        if (RxBuffer.find(NAK) != std::string::npos) {
            nakReceived();
            return;
        }
    }
    // What ends before the first STX (a stray ETX, noise) belongs to no frame.
    for (;;) {
        // For ETX, STX, '2', e is 0 and s is 1, so one character is erased; the next pass finds no
        // ETX and stops. Noise before an STX with no ETX stays and is skipped by the cut below.
        const std::size_t s = RxBuffer.find(STX);
        const std::size_t e = RxBuffer.find(ETX);
        if (e == std::string::npos || (s != std::string::npos && s < e)) break;
        RxBuffer.erase(0, e + 1);
    }
    const std::size_t s = RxBuffer.find(STX);
    const std::size_t e = RxBuffer.find(ETX);
    if (s == std::string::npos || e == std::string::npos) {
        // Wait for the rest, up to a length that no reply comes near.
        if (paramset::characterCount(RxBuffer) > kRxBufferLimit) endIncompleteReply();
        return;
    }
    ReplyTimer.setEnabled(false);
    // The loop above guarantees s < e here, so the length cannot wrap. STX, "21", ETX gives s 0
    // and e 3, hence "21"; STX directly followed by ETX gives an empty body, which takes the
    // default case.
    RxBuffer = RxBuffer.substr(s + 1, e - s - 1);
    const char code = RxBuffer.empty() ? '\0' : RxBuffer[0];
    switch (code) {
    case '2':
        // Written before the parse, so that a checksum error from ProcessSysData replaces it.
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
        // The callee gets a copy of the body, so a change to RxBuffer while it runs cannot reach
        // it.
        formQM5275().ProcessModeData(std::string(RxBuffer));
        break;
    case 'A':
        formQM5275().ProcessPartsList(std::string(RxBuffer));
        break;
    default:
        StatusBar1.setPanelText(1, "Check QM5275 operating mode!");
        exchange_.setEnabled(cmdSDUpload, true);
        exchange_.setEnabled(cmdPartUpload, true);
        break;
    }
    RxBuffer.clear();
    exchange_.end();
}

void Form1::Timer1_Timer() {
    StatusBar1.setPanelText(1, "Error - No response from QM5275");
    abandonExchange();
}

void Form1::ReplyTimer_Timer() {
    endIncompleteReply();
}

// SendDownloadRecord freed the upload button before starting this timer, so only the status text,
// the buffer and the exchange are left to settle.
void Form1::CompletionTimer_Timer() {
    // The last record's ACK came and no completion frame followed: the instrument has the download.
    StatusBar1.setPanelText(1, DnldCmd == "5" ? "Part Download successfully completed"
                                              : "System Download successfully completed");
    RxBuffer.clear();
    exchange_.end();
}

// Reached from the reply deadline and from the length limit in MSComm1_OnComm; what has arrived is
// discarded unparsed.
void Form1::endIncompleteReply() {
    abandonExchange();
    StatusBar1.setPanelText(1, "Error - No complete reply from QM5275");
}

} // namespace paramwin
