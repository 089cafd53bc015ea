#include "history/form1.h"

#include "history/portfile.h"
#include "history/records.h"
#include "history/worksheet.h"
#include "paramset/text.h"
#include "platform/failure.h"
#include "platform/workbook.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <algorithm>

namespace history {

namespace {

// Buttons and labels: a bold 8.25-point sans-serif face.
QFont windowFont() {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

// The history list and its titles: a bold fixed-pitch face, so the columns line up.
QFont listFont() {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

QPixmap logo(int width, int height) {
    QPixmap pm(width, height);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(QColor(0, 0, 128), 3));
    p.drawRect(2, 2, width - 5, height - 5);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(height / 3);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, width, height * 2 / 3), Qt::AlignCenter, QStringLiteral("QM 5275"));
    f.setPixelSize(height / 9);
    p.setFont(f);
    p.drawText(QRect(0, height / 2, width, height / 2), Qt::AlignCenter, QStringLiteral("History Data Upload"));
    return pm;
}

std::string frame(const std::string& body) {
    return std::string(1, STX) + body + std::string(1, ETX);
}

// The system's reason in a failure's text ("<path>: <reason>"): what follows its last ": ".
std::string reasonOf(const std::exception& failure) {
    const std::string text = failure.what();
    const std::size_t colon = text.rfind(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

} // namespace

Form1::Form1(platform::Dialogs& dialogs, std::string programFolder)
    : dialogs_(dialogs), folder_(std::move(programFolder)) {
    setCaption("QM 5275 History Data Upload (V1.1)");
    // The window keeps its design size; its contents never push it larger.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);

    MSComm1.setCommPort(1);
    MSComm1.setSettings("9600,N,8,1");
    MSComm1.setRThreshold(1);
    MSComm1.setInputLen(0);
    Timer1.setInterval(kWatchdogMs);
    Timer1.setEnabled(false);

    CommonDialog1.title = "Save History Data As Excel Spreadsheet";
    CommonDialog1.filter = "Excel Workbook (*.xlsx)|*.xlsx";
    CommonDialog1.defaultExt = ".xlsx";
    CommonDialog1.initDir = platform::currentFolder();
    CommonDialog1.overwritePrompt = true;

    layOut();
    connectHandlers();
    setSizeTwips(kWidthTwips, kHeightTwips);
    Form_Load();
}

Form1::~Form1() = default;

void Form1::layOut() {
    client()->setFont(windowFont());
    const QFont fixed = listFont();
    for (platform::Control* c : {static_cast<platform::Control*>(&List1), static_cast<platform::Control*>(&Label2),
                                 static_cast<platform::Control*>(&Label3), static_cast<platform::Control*>(&Label4)})
        c->widget()->setFont(fixed);
    const int cw = QFontMetrics(fixed).horizontalAdvance(QLatin1Char('0'));

    // The list on the left, its titles above it over their columns.
    const int listX = 8;
    const int textX = listX + 4; // the list's frame and item margin
    List1.movePixels(listX, 52, 625, 612);
    List1.setAccessibleName(Label2.Caption());
    Label4.movePixels(textX + 55 * cw, 8, 16 * cw, 20);
    Label2.movePixels(textX, 28, 48 * cw, 20);
    Label3.movePixels(textX + 55 * cw, 28, 16 * cw, 20);

    // The commands on the right.
    const int x = 645;
    const int w = 318;
    Frame1.movePixels(x, 4, w, 76);
    platform::OptionButton* comm[5] = {&optComm1, &optComm2, &optComm3, &optComm4, &optComm5};
    for (int i = 0; i < 5; ++i)
        comm[i]->movePixels(12 + (i % 3) * 100, 20 + (i / 3) * 26, 96, 22);

    Frame2.movePixels(x, 86, w, 150);
    optSetUp.movePixels(12, 20, 140, 22);
    optData.movePixels(160, 20, 140, 22);
    optRun.movePixels(12, 46, 140, 22);
    optCal.movePixels(160, 46, 140, 22);
    txtCurrentMode.movePixels(12, 80, 136, 26);
    txtCurrentMode.setAccessibleName(Frame2.Caption());
    cmdReqMode.movePixels(160, 78, 146, 30);
    cmdSetMode.movePixels(160, 112, 146, 30);

    Frame3.movePixels(x, 242, w, 196);
    cmdRequest.movePixels(12, 22, 142, 34);
    cmdCancel.movePixels(164, 22, 142, 34);
    cmdSave.movePixels(12, 64, 142, 34);
    Label1.movePixels(12, 108, 294, 36);
    txtNumValues.movePixels(12, 150, 142, 26);
    txtNumValues.setAccessibleName(Label1.Caption());

    cmdExit.movePixels(x + 88, 448, 142, 34);

    image_ = new QLabel(client());
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setPixmap(logo(w, 150));
    image_->setAccessibleName(QStringLiteral("QM 5275"));
    image_->setGeometry(x, 500, w, 150);

    StatusBar1.setPanelWidthTwips(1, kWidthTwips);
    setStatus("");
}

void Form1::connectHandlers() {
    cmdExit.Click = [this] { cmdExit_Click(); };
    optComm1.Click = [this] { optComm1_Click(); };
    optComm2.Click = [this] { optComm2_Click(); };
    optComm3.Click = [this] { optComm3_Click(); };
    optComm4.Click = [this] { optComm4_Click(); };
    optComm5.Click = [this] { optComm5_Click(); };
    cmdReqMode.Click = [this] { cmdReqMode_Click(); };
    cmdSetMode.Click = [this] { cmdSetMode_Click(); };
    cmdRequest.Click = [this] { cmdRequest_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    cmdSave.Click = [this] { cmdSave_Click(); };
    MSComm1.OnComm = [this] { MSComm1_OnComm(); };
    Timer1.Tick = [this] { Timer1_Timer(); };
    Unload = [this] { Form_Unload(); };
}

void Form1::setStatus(const std::string& text) {
    StatusBar1.setPanelText(1, text);
}

// ---------------------------------------------------------------- window and port

void Form1::Form_Load() {
    LoadPortSetting();
    NoResponse = false;
}

void Form1::resizeEvent(QResizeEvent* event) {
    platform::Form::resizeEvent(event);
    Form_Resize();
}

void Form1::Form_Resize() {
    if (State() != WindowState::Normal) return;
    if (WidthTwips() != kWidthTwips || HeightTwips() != kHeightTwips) setSizeTwips(kWidthTwips, kHeightTwips);
}

void Form1::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    SavePortSetting();
}

void Form1::cmdExit_Click() {
    close();
    if (EndProgram) EndProgram();
}

void Form1::optComm1_Click() {
    CommPort = 1;
}
void Form1::optComm2_Click() {
    CommPort = 2;
}
void Form1::optComm3_Click() {
    CommPort = 3;
}
void Form1::optComm4_Click() {
    CommPort = 4;
}
void Form1::optComm5_Click() {
    CommPort = 5;
}

void Form1::LoadPortSetting() {
    try {
        CommPort = ReadPortSetting(PortSettingsPath(folder_));
    } catch (const std::exception&) {
        CommPort = 1;
        optComm1.setValue(true);
        return;
    }
    platform::OptionButton* comm[5] = {&optComm1, &optComm2, &optComm3, &optComm4, &optComm5};
    // Another number selects no option; the next request gives it to the serial control.
    if (CommPort >= 1 && CommPort <= 5) comm[CommPort - 1]->setValue(true);
}

void Form1::SavePortSetting() {
    try {
        WritePortSetting(PortSettingsPath(folder_), CommPort);
    } catch (const std::exception& e) {
        dialogs_.messageBox("Error writing application file: " + reasonOf(e));
    }
}

// ---------------------------------------------------------------- exchanges

// The port keeps its number while it is open for the exchange under way; a
// different number can only be given to a closed port.
void Form1::setPortNumber() {
    if (MSComm1.PortOpen() && MSComm1.CommPort() == CommPort) return;
    MSComm1.setCommPort(CommPort);
}

void Form1::restartWatchdog() {
    Timer1.setEnabled(false);
    Timer1.setEnabled(true);
}

void Form1::enableExchangeButtons(bool on) {
    cmdSave.setEnabled(on);
    cmdSetMode.setEnabled(on);
    cmdReqMode.setEnabled(on);
}

paramwin::ModeControls Form1::modeControls() {
    return paramwin::ModeControls{txtCurrentMode, optSetUp, optCal, optRun, optData, dialogs_};
}

void Form1::cmdReqMode_Click() {
    sendModeFrame(frame("8"));
}

void Form1::cmdSetMode_Click() {
    sendModeFrame(frame(std::string("9") + paramwin::ModeChangeDigit(modeControls())));
}

void Form1::sendModeFrame(const std::string& bytes) {
    try {
        RxBuffer.clear();
        setStatus("");
        setPortNumber();
        if (!MSComm1.PortOpen()) MSComm1.setPortOpen(true);
        MSComm1.Output(bytes);
        Timer1.setEnabled(true);
        NoResponse = true;
    } catch (const std::exception&) {
        dialogs_.messageBox("Can't open comm port!");
    }
}

void Form1::cmdRequest_Click() {
    try {
        List1.Clear();
        HistRecords.assign(101, HistoryEntry());
        HistRecordsMax = 100;
        RecCount = -1;
        AckChar = ACK;
        outcome_.start();
        unreadable_ = 0;
        setStatus("");
        RxBuffer.clear();
        // A history still on its way is stopped first (what comes of it is
        // answered with CAN and not kept), and the request goes out once the
        // line has been quiet for the watchdog's time: so no record of the old
        // history is taken for the header of the new one.
        if (transferring_ && MSComm1.PortOpen()) {
            AckChar = CAN;
            requestPending_ = true;
            cancelPending_ = false;
            restartWatchdog();
            enableExchangeButtons(false);
            return;
        }
        setPortNumber();
        restartWatchdog();
        if (!MSComm1.PortOpen()) MSComm1.setPortOpen(true);
        MSComm1.Output(frame("1"));
        transferring_ = true;
        NoResponse = true;
        enableExchangeButtons(false);
    } catch (const std::exception&) {
        dialogs_.messageBox("Can't open comm port");
    }
}

void Form1::sendPendingRequest() {
    requestPending_ = false;
    AckChar = cancelPending_ ? CAN : ACK;
    RxBuffer.clear();
    outcome_.start();
    try {
        restartWatchdog();
        MSComm1.Output(frame("1"));
        NoResponse = true;
    } catch (const std::exception&) {
        dialogs_.messageBox("Can't open comm port");
    }
}

void Form1::cmdCancel_Click() {
    AckChar = CAN;
    if (requestPending_) cancelPending_ = true;
}

void Form1::MSComm1_OnComm() {
    using platform::CommControl;
    using platform::passOver;
    // What the line brings (characters, or an error on it) leaves the history
    // unfinished until a frame of it has been answered.
    auto lineEvent = [&](const char* text) {
        setStatus(text);
        if (transferring_) outcome_.received();
    };
    switch (MSComm1.CommEvent()) {
    case CommControl::kPortLost: portLost(); return;
    case CommControl::comEventBreak: lineEvent("Error - break received"); break;
    case CommControl::comEventFrame: lineEvent("Error - framing error"); break;
    case CommControl::comEventOverrun: lineEvent("Error - data lost"); break;
    case CommControl::comEventRxParity: lineEvent("Error - Parity error"); break;
    case CommControl::comEventTxFull: setStatus("Error - TX buffer full"); break;
    case CommControl::comEventDCB: setStatus("Error - retrieving DCB"); break;
    case CommControl::comEventRxOver:
        setStatus("Error - RX buffer overflow");
        passOver([&] { MSComm1.Input(); });
        RxBuffer.clear();
        if (transferring_) outcome_.overflowed();
        return;
    case CommControl::comEvReceive: {
        std::string in;
        passOver([&] { in = MSComm1.Input(); });
        if (!in.empty() && transferring_) outcome_.received();
        RxBuffer += in;
        NoResponse = false;
        break;
    }
    default: return;
    }

    const std::size_t s = RxBuffer.find(STX);
    const std::size_t e = RxBuffer.find(ETX);
    if (s == std::string::npos || e == std::string::npos) { // wait for the rest
        boundRxBuffer();
        return;
    }
    if (s < e) {
        const std::string body = RxBuffer.substr(s + 1, e - s - 1);
        if (!body.empty() && body[0] == '8') {
            passOver([&] { paramwin::ProcessModeData(modeControls(), body); });
        } else if (!body.empty() && body[0] == '1' && requestPending_) {
            // The old history's next frame: stopped, not kept; the line is not quiet yet.
            passOver([&] { MSComm1.Output(std::string(1, CAN)); });
            restartWatchdog();
        } else if (!body.empty() && body[0] == '1') {
            passOver([&] { ProcessHistoryData(body); });
            passOver([&] {
                if (CountReached(txtNumValues.Text(), RecCount)) AckChar = CAN;
            });
            // Before any request there is no answer to give.
            passOver([&] {
                if (AckChar) MSComm1.Output(std::string(1, AckChar));
            });
            if (AckChar == ACK) restartWatchdog();
            if (transferring_) outcome_.answered(AckChar == CAN, RxBuffer.size() > e + 1);
        }
    } else {
        passOver([&] { MSComm1.Input(); });
    }
    // What followed the frame's end in this read is dropped with it.
    RxBuffer.clear();
}

void Form1::ProcessHistoryData(const std::string& buffer) {
    const std::string_view fields = std::string_view(buffer).substr(1);
    ++RecCount;
    // The store grows in steps of 100 entries, as far as the count needs.
    auto store = [this](HistoryEntry entry) {
        while (RecCount >= HistRecordsMax)
            HistRecordsMax += 100;
        if (static_cast<long long>(HistRecords.size()) <= HistRecordsMax)
            HistRecords.resize(static_cast<std::size_t>(HistRecordsMax) + 1);
        HistRecords[static_cast<std::size_t>(RecCount)] = std::move(entry);
    };
    platform::passOver([&] {
        if (RecCount == 0) {
            HeaderLines h = ParseHistoryHeader(fields);
            List1.AddItem(h.line);
            store(std::move(h.entry));
            Label3.setCaption(h.relayTitles);
            return;
        }
        // A record that cannot be read keeps its line and its entry, which say
        // so and hold the text it came with.
        RecordLines r;
        try {
            r = ParseHistoryRecord(fields);
        } catch (const std::exception&) {
            r = UnreadableRecord(fields);
            ++unreadable_;
        }
        List1.AddItem(r.line);
        if (r.powerUp) List1.AddItem(kPowerUpLine);
        store(std::move(r.entry));
    });
}

// Keeps what may still begin a frame (from the last STX) within the limit;
// anything else waiting without a frame's end is dropped.
void Form1::boundRxBuffer() {
    const auto characters = [](std::string_view text) {
        return static_cast<std::size_t>(paramset::characterCount(text));
    };
    // (A character takes one byte of the program's text or more.)
    if (RxBuffer.size() <= kRxBufferLimit || characters(RxBuffer) <= kRxBufferLimit) return;
    const std::size_t last = RxBuffer.rfind(STX);
    if (last != std::string::npos && characters(std::string_view(RxBuffer).substr(last)) <= kRxBufferLimit)
        RxBuffer.erase(0, last);
    else
        RxBuffer.clear();
}

std::string Form1::transferNote() const {
    return JoinNotes(outcome_.note(RecCount), UnreadableNote(unreadable_, RecCount));
}

// The far end vanished (the serial control has closed the port): the
// exchange ends here, as at the watchdog's tick, and a transfer's history
// is marked as incomplete.
void Form1::portLost() {
    Timer1.setEnabled(false);
    platform::passOver([&] { MSComm1.setPortOpen(false); });
    RxBuffer.clear();
    NoResponse = false;
    if (transferring_) {
        transferring_ = false;
        requestPending_ = false;
        outcome_.portLost();
        const std::string note = transferNote();
        if (!note.empty()) setStatus(note);
    }
    enableExchangeButtons(true);
    dialogs_.messageBox("Comm Port " + std::to_string(MSComm1.CommPort()) + " (" +
                            platform::CommControl::deviceFor(MSComm1.CommPort()) + ") was lost: " +
                            MSComm1.lastError(),
                        platform::Buttons::OK, platform::Icon::Exclamation);
}

void Form1::Timer1_Timer() {
    if (requestPending_) { // the line has been quiet: the new history is asked for
        sendPendingRequest();
        return;
    }
    const bool silent = NoResponse;
    if (NoResponse) {
        setStatus("Error - No response from QM5275");
        NoResponse = false;
    }
    Timer1.setEnabled(false);
    platform::passOver([&] { MSComm1.setPortOpen(false); });
    if (transferring_) {
        transferring_ = false;
        // A history that ended early, never came or holds unreadable records says so.
        const std::string note = transferNote();
        if (!silent && !note.empty()) setStatus(note);
    }
    enableExchangeButtons(true);
}

// ---------------------------------------------------------------- export

void Form1::cmdSave_Click() {
    for (platform::CommandButton* b : {&cmdRequest, &cmdCancel, &cmdReqMode, &cmdSetMode})
        b->setEnabled(false);
    SaveHistoryData();
    for (platform::CommandButton* b : {&cmdRequest, &cmdCancel, &cmdReqMode, &cmdSetMode})
        b->setEnabled(true);
}

void Form1::SaveHistoryData() {
    std::optional<std::string> path;
    if (!platform::passOver([&] { path = dialogs_.saveFile(CommonDialog1); })) return;
    if (!path || path->empty()) return;
    platform::Workbook book;
    try {
        if (HistRecords.empty()) throw platform::Failure(platform::FailureKind::Argument, "no history was uploaded");
        // The history goes into the workbook's own sheet, the one a spreadsheet program opens on.
        setHourglass(true);
        const long long unreadable = WriteHistorySheet(
            HistRecords, RecCount,
            [&](int row, int column, const std::string& text) { book.setCell(0, row, column, text); });
        book.saveAs(*path);
        book.quit();
        setHourglass(false);
        // A history that ended early, or records that could not be read, stay told.
        const std::string note = JoinNotes(outcome_.note(RecCount), UnreadableNote(unreadable, RecCount));
        setStatus("History data was successfully saved" + (note.empty() ? std::string() : ". " + note));
    } catch (const std::exception& e) {
        setHourglass(false);
        setStatus("History data was not saved: " + reasonOf(e));
        book.setSaved(true);
        book.quit();
    }
}

} // namespace history
