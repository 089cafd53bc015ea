/*
 * Runs the main window: it builds two tabs from the parameter catalogue, hands the controls to the
 * paramset functions through ed_, and turns user actions into calls on them. A scroll bar's Change
 * handler renders the bar into its text box, and the Change handlers of some texts work out limits
 * that can move a bar again. The path in status bar panel 3 is the current file, which Save writes
 * to. Uploads, downloads and mode window requests share one port through exchange_, whose start
 * and stop functions are set in the constructor.
 */
#include "paramwin/form1.h"

#include "paramset/catalogue.h"
#include "paramset/clock.h"
#include "paramset/paramfile.h"
#include "paramset/rules.h"
#include "paramset/settings.h"
#include "paramwin/formport.h"
#include "paramwin/formprinter.h"
#include "paramwin/formqm5275.h"
#include "paramwin/frmabout.h"
#include "paramwin/icons.h"
#include "platform/failure.h"

#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

namespace paramwin {

using paramset::index;
using paramset::Op;
using paramset::ParameterRow;
using paramset::Sc;
using paramset::Set;
using paramset::Tx;

namespace {

// Frame geometry on the tabs, in twips.
constexpr int kFrameWidth = 4080;
constexpr int kFrameHeight = 630;
constexpr int kFrameHeightTall = 960; // Zero Selection: its third option on a second row
constexpr int kRowPitch = 660;
// Each column starts 60 twips after the one before ends: 90 + 4080 + 60 = 4230, and 4230 + 4080 +
// 60 = 8370.
constexpr int kColumn[3] = {90, 4230, 8370};

void reparent(platform::Control& c, QWidget* parent) {
    c.widget()->setParent(parent);
    // Qt hides a widget when its parent changes, so without this call each control moved into a
    // frame would stay invisible.
    c.widget()->show();
}

} // namespace

Form1::Form1(paramset::Module1& module1, platform::Dialogs& dialogs, std::string programFolder)
    : m_(module1), dialogs_(dialogs), folder_(std::move(programFolder)) {
    setCaption("QM5275 Parameter Upload/Download");
    auto* clientLayout = new QVBoxLayout(client());
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(SSTab1.widget());
    // The status bar keeps its design panel widths; the window does not grow for them.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);

    // The key strings tie things together: Toolbar1_ButtonClick picks the command by them, and
    // setButtonEnabled and the guard on "open" address the buttons with the same text.
    Toolbar1.addButton("open", toolbarIcon("open"), "Open Parameter File");
    Toolbar1.addButton("save", toolbarIcon("save"), "Save Parameters");
    Toolbar1.addButton("print", toolbarIcon("print"), "Print Report");
    Toolbar1.addButton("mode", toolbarIcon("mode"), "QM5275 Mode and Part Numbers");

    StatusBar1.setPanelWidthTwips(1, 9810);
    StatusBar1.setPanelWidthTwips(2, kWidthTwips / 6);
    StatusBar1.setPanelWidthTwips(3, kWidthTwips / 2);

    // Design states.
    mnuSave.setEnabled(false);
    mnuSaveAs.setEnabled(false);
    mnuPrint.setEnabled(false);
    Toolbar1.setButtonEnabled("save", false);
    Toolbar1.setButtonEnabled("print", false);
    cmdSDDnLoad.setEnabled(false);
    cmdPartUpload.setEnabled(false);
    cmdPartDnload.setEnabled(false);
    MSComm1.setCommPort(1);
    MSComm1.setRThreshold(1);
    MSComm1.setInBufferSize(512);
    Timer1.setInterval(1000);
    ReplyTimer.setInterval(kReplyDeadlineMs);
    ReplyTimer.setEnabled(false);
    CompletionTimer.setInterval(kCompletionWaitMs);
    CompletionTimer.setEnabled(false);
    CommonDialog1.filter = "QM5275|*.QM";

    // The order matters. layOutEditor reaches the controls through ed_, so they are bound first;
    // the handlers come last, so that setting the bars' ranges and initial values runs none of
    // them.
    bindControls();
    layOutEditor();
    connectHandlers();
    // One exchange at a time: what would start another, or rewrite the editor under it, waits.
    for (platform::CommandButton* b : {&cmdSDUpload, &cmdSDDnLoad, &cmdPartUpload, &cmdPartDnload})
        exchange_.guard(*b);
    exchange_.guard(mnuOpen);
    exchange_.guard(Toolbar1, "open");
    exchange_.startLine = [this] {
        RxBuffer.clear();
        Timer1.setEnabled(false);
        ReplyTimer.setEnabled(false);
        CompletionTimer.setEnabled(false);
    };
    // Exchange::end calls this even when nothing runs, so it can be reached with the timers
    // already stopped and the port not open. RxBuffer is left as it is; startLine empties it
    // before the next exchange.
    exchange_.stopLine = [this] {
        Timer1.setEnabled(false);
        ReplyTimer.setEnabled(false);
        CompletionTimer.setEnabled(false);
        closePort();
    };
    setSizeTwips(kWidthTwips, kHeightTwips);
    Form_Load();
}

Form1::~Form1() = default;

// The PARAMSET_ lists give one name to a control of this form and to its enumerator, so each entry
// fills the slot of ed_ at its own index. A name in a list without a control here does not
// compile.
void Form1::bindControls() {
#define PARAMWIN_BIND_TX(name) ed_.text[static_cast<std::size_t>(index(Tx::name))] = &name;
#define PARAMWIN_BIND_SC(name) ed_.scroll[static_cast<std::size_t>(index(Sc::name))] = &name;
#define PARAMWIN_BIND_OP(name) ed_.option[static_cast<std::size_t>(index(Op::name))] = &name;
    PARAMSET_TEXT_BOXES(PARAMWIN_BIND_TX)
    PARAMSET_SCROLL_BARS(PARAMWIN_BIND_SC)
    PARAMSET_OPTION_BUTTONS(PARAMWIN_BIND_OP)
#undef PARAMWIN_BIND_TX
#undef PARAMWIN_BIND_SC
#undef PARAMWIN_BIND_OP
    ed_.ifcFrame = {&frmInitFlowCheck, &frmInitFlowLimit, &frmInitFlowTime};
    // ed_ keeps addresses of this form's members, so it must not be used after the form is gone.
    ed_.cmbParts = &cmbParts;
    ed_.StatusBar1 = &StatusBar1;
    ed_.mnuSave = &mnuSave;
    ed_.mnuSaveAs = &mnuSaveAs;
    ed_.mnuPrint = &mnuPrint;
    ed_.Toolbar1 = &Toolbar1;
    ed_.cmdSDDnLoad = &cmdSDDnLoad;
    ed_.cmdPartUpload = &cmdPartUpload;
    ed_.cmdPartDnload = &cmdPartDnload;
    ed_.SSTab1 = &SSTab1;
    ed_.dialogs = &dialogs_;
}

// Goes through the catalogue twice: first for the framed rows, column by column on the page of
// their set, then for the rows shown together in frmOptions.
void Form1::layOutEditor() {
    QWidget* systemPage = SSTab1.page(0);
    QWidget* partPage = SSTab1.page(1);
    int row[2][3] = {}; // frames placed so far per page and column
    // The part page starts lower, at 810, because the part selector above it reaches down to 360 +
    // 345 = 705.
    int nextY[2][3] = {{120, 120, 120}, {810, 810, 810}};
    int placed[2] = {};
    // The column is the frame's place divided by this number: system frames 0 to 10 go to column
    // 0, frame 11 to column 1. With three entries in kColumn a page holds at most 33 system or 30
    // part frames. On the system page the third column belongs to the options, the picture and the
    // buttons, which leaves 22.
    const int perColumn[2] = {11, 10};

    for (const ParameterRow& r : paramset::ParameterCatalogue()) {
        if (r.kind == paramset::Kind::OptionCode || r.kind == paramset::Kind::Display) continue;
        if (r.clockPiece > 0) continue; // the clock's one frame is S19's
        const int page = r.set == Set::System ? 0 : 1;
        platform::Frame* frame;
        if (r.box == Tx::txtInitFlowChk)
            frame = &frmInitFlowCheck;
        else if (r.box == Tx::txtInitLimit)
            frame = &frmInitFlowLimit;
        else if (r.box == Tx::txtInitTime)
            frame = &frmInitFlowTime;
        else {
            frames_.push_back(std::make_unique<platform::Frame>(client(), r.caption));
            frame = frames_.back().get();
        }
        reparent(*frame, page == 0 ? systemPage : partPage);
        const int col = placed[page]++ / perColumn[page];
        const int height = r.choices.size() > 2 ? kFrameHeightTall : kFrameHeight;
        frame->move(kColumn[col], nextY[page][col], kFrameWidth, height);
        nextY[page][col] += height + (kRowPitch - kFrameHeight);
        ++row[page][col];

        platform::TextBox& box = ed_[r.box];
        reparent(box, frame->inner());
        box.move(120, 240, r.box == Tx::txtTime ? 1815 : 1095, 285);
        box.setAccessibleName(r.caption);
        box.setReadOnly(!r.typing);
        if (r.scroll) {
            platform::ScrollBar& bar = ed_[r.scroll->bar];
            reparent(bar, frame->inner());
            bar.move(1560, 240, 2415, 255);
            bar.setMax(r.scroll->max);
            bar.setMin(r.scroll->min);
            bar.setSmallChange(r.scroll->smallChange);
            bar.setLargeChange(r.scroll->largeChange);
            bar.setValue(r.scroll->initial);
            bar.setAccessibleName(r.caption);
        }
        // Two options stand side by side at 1560 and 2820. The third goes to a second row from 600
        // to 885, which needs the 960 frame; a fourth would land on the third.
        for (std::size_t i = 0; i < r.choices.size(); ++i) {
            platform::OptionButton& opt = ed_[r.choices[i].option];
            reparent(opt, frame->inner());
            opt.setCaption(r.choices[i].word);
            if (i < 2)
                opt.move(1560 + static_cast<int>(i) * 1260, 240, 1230, 285);
            else
                opt.move(1560, 600, 1230, 285);
        }
        if (r.box == Tx::txtTime) {
            reparent(cmdTime, frame->inner());
            cmdTime.move(2040, 210, 1900, 345);
        }
        if (r.box == Tx::txtCustCode) {
            reparent(Label7, frame->inner());
            Label7.move(1560, 270, 2415, 285);
        }
    }

    // The frame "Options": the option code and its seven displays, each right of its label.
    reparent(frmOptions, systemPage);
    frmOptions.move(kColumn[2], 120, kFrameWidth, 3120);
    int y = 300;
    for (const ParameterRow& r : paramset::ParameterCatalogue()) {
        if (r.kind != paramset::Kind::OptionCode && r.kind != paramset::Kind::Display) continue;
        labels_.push_back(std::make_unique<platform::Label>(frmOptions.inner(), r.caption));
        labels_.back()->move(120, y + 30, 2010, 285);
        platform::TextBox& box = ed_[r.box];
        reparent(box, frmOptions.inner());
        box.move(2160, y, 1815, 285);
        box.setReadOnly(true);
        box.setAccessibleName(r.caption);
        y += r.kind == paramset::Kind::OptionCode ? 420 : 330;
    }

    picture_ = new QLabel(systemPage);
    picture_->setPixmap(instrumentPicture(platform::pixels(kFrameWidth), platform::pixels(2100)));
    picture_->setAccessibleName(QStringLiteral("QM5275"));
    picture_->setGeometry(platform::pixels(kColumn[2]), platform::pixels(3390), platform::pixels(kFrameWidth),
                          platform::pixels(2100));
    reparent(cmdSDUpload, systemPage);
    cmdSDUpload.move(kColumn[2], 5700, kFrameWidth, 495);
    reparent(cmdSDDnLoad, systemPage);
    cmdSDDnLoad.move(kColumn[2], 6300, kFrameWidth, 495);

    reparent(lblCalibration, partPage);
    lblCalibration.move(kColumn[0] + 30, 60, 3900, 285);
    reparent(lblSelectPart, partPage);
    lblSelectPart.move(kColumn[1] + 30, 60, 1200, 285);
    reparent(cmbParts, partPage);
    cmbParts.move(kColumn[1] + 30, 360, 1200, 345); // under its label
    cmbParts.setAccessibleName("Select Part");
    // The buttons go under the longest of the three columns, so they move down by themselves when
    // part rows are added.
    const int bottom = std::max({nextY[1][0], nextY[1][1], nextY[1][2]});
    reparent(cmdPartUpload, partPage);
    cmdPartUpload.move(kColumn[0], bottom + 60, kFrameWidth, 495);
    reparent(cmdPartDnload, partPage);
    cmdPartDnload.move(kColumn[1], bottom + 60, kFrameWidth, 495);
}

void Form1::connectHandlers() {
#define PARAMWIN_CONNECT_SC(name) name.Change = [this] { name##_Change(); };
#define PARAMWIN_CONNECT_OP(name) name.Click = [this] { name##_Click(); };
    PARAMSET_SCROLL_BARS(PARAMWIN_CONNECT_SC)
    PARAMSET_OPTION_BUTTONS(PARAMWIN_CONNECT_OP)
#undef PARAMWIN_CONNECT_SC
#undef PARAMWIN_CONNECT_OP
    txtFlowZero.Change = [this] { txtFlowZero_Change(); };
    txtFlowFactor.Change = [this] { txtFlowFactor_Change(); };
    txtTempFactor.Change = [this] { txtTempFactor_Change(); };
    txtCompPos.Change = [this] { txtCompPos_Change(); };
    txtCompNeg.Change = [this] { txtCompNeg_Change(); };
    txtLeakLimit.Change = [this] { txtLeakLimit_Change(); };
    txtGrossLimit.Change = [this] { txtGrossLimit_Change(); };
    txtCustCode.Change = [this] { txtCustCode_Change(); };
    txtFlowNumDecimals.Change = [this] { txtFlowNumDecimals_Change(); };
    txtPresNumDecimals.Change = [this] { txtPresNumDecimals_Change(); };

    cmdTime.Click = [this] { cmdTime_Click(); };
    cmdSDUpload.Click = [this] { cmdSDUpload_Click(); };
    cmdSDDnLoad.Click = [this] { cmdSDDnLoad_Click(); };
    cmdPartUpload.Click = [this] { cmdPartUpload_Click(); };
    cmdPartDnload.Click = [this] { cmdPartDnload_Click(); };
    MSComm1.OnComm = [this] { MSComm1_OnComm(); };
    Timer1.Tick = [this] { Timer1_Timer(); };
    ReplyTimer.Tick = [this] { ReplyTimer_Timer(); };
    CompletionTimer.Tick = [this] { CompletionTimer_Timer(); };
    cmbParts.Click = [this] { cmbParts_Click(); };
    SSTab1.Click = [this](int previous) { SSTab1_Click(previous); };
    Toolbar1.ButtonClick = [this](const std::string& key) { Toolbar1_ButtonClick(key); };

    mnuOpen.Click = [this] { mnuOpen_Click(); };
    mnuSave.Click = [this] { mnuSave_Click(); };
    mnuSaveAs.Click = [this] { mnuSaveAs_Click(); };
    mnuPrint.Click = [this] { mnuPrint_Click(); };
    mnuExit.Click = [this] { mnuExit_Click(); };
    mnuComm.Click = [this] { mnuComm_Click(); };
    mnuQM5275.Click = [this] { mnuQM5275_Click(); };
    mnuAbout.Click = [this] { mnuAbout_Click(); };
    QueryUnload = [this](bool& cancel) { Form_QueryUnload(cancel); };
    Unload = [this] { Form_Unload(); };
}

// ---------------------------------------------------------------- window events

void Form1::Form_Load() {
    SSTab1.setTabEnabled(1, false);
    CommonDialog1.initDir = folder_;
    CommonDialog1.overwritePrompt = true;
    CommonDialog1.fileMustExist = false;
    paramset::LoadCommPort(m_, folder_);
    Timer1.setEnabled(false);
    // 9600 baud, no parity, 8 data bits, 1 stop bit.
    MSComm1.setSettings("9600,N,8,1");
    MSComm1.setInputLen(0);
}

void Form1::resizeEvent(QResizeEvent* event) {
    platform::Form::resizeEvent(event);
    Form_Resize();
}

void Form1::Form_Resize() {
    // A minimized or maximized window is left alone. In the normal state setSizeTwips brings
    // another resize event, and the comparison keeps that from going round once the size is right.
    if (State() != WindowState::Normal) return;
    if (WidthTwips() != kWidthTwips || HeightTwips() != kHeightTwips) setSizeTwips(kWidthTwips, kHeightTwips);
    StatusBar1.setPanelWidthTwips(2, static_cast<int>(std::lround(WidthTwips() / 6.0)));
    StatusBar1.setPanelWidthTwips(3, static_cast<int>(std::lround(WidthTwips() / 2.0)));
}

void Form1::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    paramset::SaveCommPort(m_, ed_, folder_);
    // The secondary windows go with the main window.
    formQM5275_.reset();
    formPort_.reset();
    formPrinter_.reset();
    // Whatever exchange runs ends with the program: the timers stop and the port closes.
    exchange_.end();
}

void Form1::Form_QueryUnload(bool& cancel) {
    // Only a running download asks first; during an upload or a request the window closes without
    // this question, and Form_Unload ends the exchange.
    if (exchange_.kind() != Exchange::Kind::Download) return;
    // The two Last values are record numbers counted from 0, so the total is one more: 25 gives 26
    // records. Command "5" goes with the part records, any other with the system records.
    const int total = (DnldCmd == "5" ? m_.LastPartParam : m_.LastSysParam) + 1;
    const int sent = std::min<int>(DnldIndex, total);
    const platform::Answer a =
        dialogs_.messageBox("A download to the QM5275 is running: " + std::to_string(sent) + " of " +
                                std::to_string(total) + " records have been sent.\rExit all the same?",
                            platform::Buttons::YesNo, platform::Icon::Exclamation, "", 2);
    cancel = a != platform::Answer::Yes;
}

// ---------------------------------------------------------------- commands

void Form1::mnuOpen_Click() {
    try {
        std::optional<std::string> path = dialogs_.openFile(CommonDialog1);
        if (!path) return;
        CommonDialog1.fileName = *path;
        const bool read = paramset::LoadParamFile(*path, m_, ed_);
        // A file that could not be read is no current file, so that Save cannot overwrite it,
        // and Save is not offered while there is no file to save to.
        StatusBar1.setPanelText(3, read ? *path : std::string());
        if (!read) {
            mnuSave.setEnabled(false);
            Toolbar1.setButtonEnabled("save", false);
        }
    } catch (const std::exception&) {
        // Any other failure of the command ends it silently.
    }
}

void Form1::mnuSave_Click() {
    // Save knows its file from panel 3 alone, and an empty text there means there is no current
    // file.
    const std::string path = StatusBar1.PanelText(3);
    if (path.empty()) return;
    paramset::SaveParamFile(path, m_, ed_);
    StatusBar1.setPanelText(3, path);
}

void Form1::mnuSaveAs_Click() {
    try {
        CommonDialog1.fileName = paramset::MakeDefaultFileName(ed_);
        std::optional<std::string> path = dialogs_.saveFile(CommonDialog1);
        if (!path || path->empty()) return;
        CommonDialog1.fileName = *path;
        // The new path becomes the current file only after the save; if the save throws, panel 3
        // and the Save commands keep what they had.
        paramset::SaveParamFile(*path, m_, ed_);
        StatusBar1.setPanelText(3, *path);
        mnuSave.setEnabled(true);
        Toolbar1.setButtonEnabled("save", true);
    } catch (const std::exception&) {
    }
}

void Form1::mnuPrint_Click() {
    if (!formPrinter_) formPrinter_ = std::make_unique<FormPrinter>(m_, ed_, dialogs_);
    formPrinter_->ShowModal();
}

void Form1::mnuExit_Click() {
    // A close that the user called off (a running download) ends nothing.
    if (!close()) return;
    if (EndProgram) EndProgram();
}

void Form1::mnuComm_Click() {
    if (!formPort_) formPort_ = std::make_unique<FormPort>(m_);
    formPort_->ShowModal();
}

void Form1::mnuQM5275_Click() {
    formQM5275().ShowModal();
    // Its close box unloads it; the next use loads it again.
    if (formQM5275_ && formQM5275_->isUnloaded()) formQM5275_.reset();
}

// Loads the mode window when there is none or the last one was unloaded. The window works on this
// form's own port, timer and exchange_, so its requests obey the same one-at-a-time rule. Fetch
// the reference anew for each use, since a reset ends it.
FormQM5275& Form1::formQM5275() {
    if (formQM5275_ && formQM5275_->isUnloaded()) formQM5275_.reset();
    if (!formQM5275_)
        formQM5275_ = std::make_unique<FormQM5275>(
            FormQM5275::Main{MSComm1, Timer1, StatusBar1, m_, ed_, dialogs_, exchange_});
    return *formQM5275_;
}

FormQM5275* Form1::loadedQM5275() const {
    return formQM5275_ && !formQM5275_->isUnloaded() ? formQM5275_.get() : nullptr;
}

void Form1::mnuAbout_Click() {
    frmAbout about;
    about.ShowModal();
}

void Form1::Toolbar1_ButtonClick(const std::string& key) {
    if (key == "open")
        mnuOpen_Click();
    else if (key == "save")
        mnuSave_Click();
    else if (key == "print")
        mnuPrint_Click();
    else if (key == "mode")
        mnuQM5275_Click();
}

void Form1::SSTab1_Click(int previousTab) {
    // Leaving the system tab runs the query only while txtCustCode is empty; with a customer code
    // in the editor, switching tabs sends nothing.
    if (previousTab == 0 && txtCustCode.Text().empty()) queryPartsList();
}

void Form1::queryPartsList() {
    formQM5275().cmdQuery_Click();
}

void Form1::cmbParts_Click() {
    if (txtCustCode.Text().empty()) return;
    const platform::Answer a =
        dialogs_.messageBox("Do you want to keep the current values of all parameters?",
                            platform::Buttons::YesNo, platform::Icon::None, "QM5275 Parameters");
    if (a == platform::Answer::No) paramset::ClearPartParams(ed_);
    // The values now stand for another part, so the link to the file is cut with either answer;
    // otherwise Save would write them over the file opened or saved before.
    StatusBar1.setPanelText(3, "");
    mnuSave.setEnabled(false);
    Toolbar1.setButtonEnabled("save", false);
}

// ---------------------------------------------------------------- display rules

#define PARAMWIN_DEFINE_CHANGE(name)                                                                         \
    void Form1::name##_Change() {                                                                            \
        renderScroll(Sc::name);                                                                              \
    }
#define PARAMWIN_DEFINE_CLICK(name)                                                                          \
    void Form1::name##_Click() {                                                                             \
        writeOption(Op::name);                                                                               \
    }
PARAMSET_SCROLL_BARS(PARAMWIN_DEFINE_CHANGE)
PARAMSET_OPTION_BUTTONS(PARAMWIN_DEFINE_CLICK)
#undef PARAMWIN_DEFINE_CHANGE
#undef PARAMWIN_DEFINE_CLICK

void Form1::renderScroll(Sc bar) {
    // The bar is the source and the text the result: the row's rule turns the bar's value into
    // text with the help of the time base and m_. The row found must have a scroll part, as it is
    // used without a test.
    const ParameterRow& row = paramset::rowOf(bar);
    ed_[row.box].setText(paramset::RenderValue(row.scroll->rule, ed_[bar].Value(), txtTimeBase.Text(), m_));
    // A new number of decimals rescales the part values: the part tab waits for the next upload or file.
    if (bar == Sc::scrPresNumDecimals || bar == Sc::scrFlowNumDecimals) SSTab1.setTabEnabled(1, false);
}

void Form1::writeOption(Op option) {
    if (option == Op::optTBFast || option == Op::optTBSlow) {
        timeBaseSwitch(option == Op::optTBFast);
        return;
    }
    ed_[paramset::rowOf(option).box].setText(paramset::captionOf(option));
}

// The bars can keep their positions while the base changes, so their handlers are called by hand
// to write the texts anew. txtTimeBase is set first because renderScroll reads the base from it;
// in the other order the times would be rendered for the old base.
void Form1::timeBaseSwitch(bool tenths) {
    txtTimeBase.setText(tenths ? "0.1 SEC" : "1 SEC");
    // The lower limit is 8 in the 0.1 SEC base and 1 in the other, and it is in place before
    // scrBlkTime_Change renders the bar.
    scrBlkTime.setMin(tenths ? 8 : 1);
    scrCompTime_Change();
    scrFillTime_Change();
    scrReadTime_Change();
    scrStabTime_Change();
    scrBlkTime_Change();
    scrCCTime_Change();
    scrFCDelay_Change();
    if (m_.InstrumentVersion == "V7.3") scrInitTime_Change();
}

void Form1::cmdTime_Click() {
    // One text holds the whole date and time; the clock rows share it and each sends its own
    // piece.
    txtTime.setText(paramset::ClockText(paramset::Now()));
}

// ---------------------------------------------------------------- cross-field limits

void Form1::txtFlowZero_Change() {
    // The two checks below read their bounds from m_, so this calculation has to run before them.
    // When it returns false the checks are skipped and the bars stay put.
    if (!paramset::ComputeCompLimits(m_, txtFlowZero.Text(), txtFlowFactor.Text(), txtTempFactor.Text()))
        return;
    txtCompPos_Change();
    txtCompNeg_Change();
}

void Form1::txtFlowFactor_Change() {
    txtFlowZero_Change();
}
void Form1::txtTempFactor_Change() {
    txtFlowZero_Change();
}

void Form1::compCheck(platform::ScrollBar& bar, float bound) {
    // CompCheck gives a value only when the bar has to move. If the move leads through the Change
    // handlers of the bar and its text back to this check, the round ends once CompCheck gives
    // nothing.
    if (std::optional<int> v = paramset::CompCheck(bar.Value(), bound, m_.FlowNumDecimals)) bar.setValue(*v);
}

void Form1::txtCompPos_Change() {
    compCheck(scrCompPos, m_.CompPosMax);
}
void Form1::txtCompNeg_Change() {
    compCheck(scrCompNeg, m_.CompNegMax);
}

// Makes the gross limit take over the leak limit when GrossCheck asks for it. Both texts lead
// here, so the rule is applied whichever of the two was changed.
void Form1::grossCheck() {
    std::optional<paramset::GrossFollow> follow =
        paramset::GrossCheck(txtLeakLimit.Text(), txtGrossLimit.Text(), m_.FlowNumDecimals);
    if (!follow) return;
    // The text is copied first and the bar moved after it; without a scroll value in the result
    // the text alone follows.
    txtGrossLimit.setText(txtLeakLimit.Text());
    if (follow->scroll) scrGrossLimit.setValue(*follow->scroll);
}

void Form1::txtLeakLimit_Change() {
    grossCheck();
}
void Form1::txtGrossLimit_Change() {
    grossCheck();
}

void Form1::txtCustCode_Change() {
    // A text that is not accepted is dropped whole, not shortened. The box is then empty, which
    // SSTab1_Click and cmbParts_Click treat as having no customer code.
    if (!paramset::CustomerCodeAccepted(txtCustCode.Text())) txtCustCode.setText("");
}

void Form1::txtFlowNumDecimals_Change() {
    std::optional<std::int16_t> d = paramset::DecimalsOf(txtFlowNumDecimals.Text());
    if (!d) return; // a text that is no number keeps the earlier decimals
    m_.FlowNumDecimals = *d;
    // For a number of decimals without a maximum of its own the earlier FlowMaxValue stays.
    if (std::optional<float> max = paramset::FlowMaxFor(*d)) m_.FlowMaxValue = *max;
}

void Form1::txtPresNumDecimals_Change() {
    std::optional<std::int16_t> d = paramset::DecimalsOf(txtPresNumDecimals.Text());
    if (!d) return;
    m_.PresNumDecimals = *d;
}

} // namespace paramwin
