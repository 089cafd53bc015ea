#include "acquisition/leak_main_form.h"

#include "acquisition/chooser.h"
#include "acquisition/guarded.h"
#include "acquisition/module.h"
#include "acquisition/saved_tests.h"
#include "acquisition/save_folder.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "acquisition/testconfig.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>

namespace acquisition {

using platform::leniently;
using platform::passOver;

namespace {
void at(platform::Control& c, int x, int y, int w, int h) {
    c.movePixels(x, y, w, h);
}
constexpr int kChartLeft = 64;
constexpr int kChartTop = 12;
constexpr int kChartW = 771;
constexpr int kChartH = 458;
} // namespace

QImage chartBackground() {
    QImage img(kChartW, kChartH, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    p.setPen(QColor(231, 227, 231));
    for (int x = 9; x <= 769; x += 10)
        p.drawLine(x, 0, x, kChartH - 1);
    for (int y = 19; y < kChartH; y += 19)
        p.drawLine(0, y, kChartW - 1, y);
    p.setPen(QColor(214, 211, 206));
    p.drawRect(0, 0, kChartW - 1, kChartH - 1);
    return img;
}

LeakMainForm::LeakMainForm(Session& session) : s_(session) {
    s_.main = this;
    buildWindow();
    // Posted, and every event loop is left: also a box of start-up (an Exit
    // within start-up, from a termination request), before the program's own
    // loop runs (quit() alone would do nothing then; see Ended()).
    EndProgram = [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
}

LeakMainForm::~LeakMainForm() {
    AcquisitionTimer.setEnabled(false);
    passOver([&] { MSComm1.setPortOpen(false); });
    if (s_.main == this) s_.main = nullptr;
}

void LeakMainForm::buildWindow() {
    setCaption("QM5275 Leak Detector Data Acquisition Software");
    setFixedSizeTwips(860 * platform::kTwipsPerPixel, 640 * platform::kTwipsPerPixel);

    // Menus, in the order of the menu bar.
    TrendMenu.addSeparator();
    TestMethodMenu = std::make_unique<platform::Menu>(TrendMenu, "&Test Method Plotting");
    const char* modes[3] = {"C&ontinuous", "Single Test T&riggering by QM5275",
                            "&Automatic Test Retriggering by QM5275"};
    for (int i = 0; i < 3; ++i) {
        Trend_Screen_Items[i] = std::make_unique<platform::MenuItem>(*TestMethodMenu, modes[i]);
        Trend_Screen_Items[i]->Click = guarded([this, i] { Trend_Screen_Item_Click(i); });
    }
    Trend_Screen_Item(2).setChecked(true);
    TrendMenu.addSeparator();
    Colour_Item = std::make_unique<platform::MenuItem>(TrendMenu, "&Plot Colour Selection");
    TrendMenu.addSeparator();
    Axis_Item = std::make_unique<platform::MenuItem>(TrendMenu, "&Properties");
    const char* ports[2] = {"Comm Port&1", "Comm Port&2"};
    for (int i = 0; i < 2; ++i) {
        Setup_Items[i] = std::make_unique<platform::MenuItem>(SerialMenu, ports[i]);
        Setup_Items[i]->Click = guarded([this, i] { Setup_Item_Click(i); });
    }
    Setup_Item(0).setChecked(true);

    OpenFile.Click = guarded([this] {
        if (s_.chooser) s_.chooser->ShowChooser();
    });
    Save.Click = guarded([this] { Save_Click(); });
    Graph.Click = guarded([this] { Graph_Click(); });
    PrintFile.Click = guarded([this] {
        if (savedTests) savedTests->PrintFiles();
    });
    PrintPreview.Click = guarded([this] {
        if (savedTests) savedTests->ShowPrintPreview();
    });
    Exit.Click = guarded([this] { Exit_Click(); });
    Trend_Item3.Click = guarded([] {});
    Colour_Item->Click = guarded([this] { s_.penColour().Show(); });
    Axis_Item->Click = guarded([this] { s_.graphSetup().Show(); });
    SetUp_Item.Click = guarded([this] { s_.setUp().Show(); });
    Status_Item.Click = guarded([this] { s_.statusForm().Show(); });
    Diagnostics_Item.Click = guarded([this] { s_.serialForm().Show(); });
    About_Item.Click = guarded([this] { s_.about().Show(); });

    // The chart with its axis labels.
    at(LeftRightScreen, kChartLeft, kChartTop, kChartW, kChartH);
    LeftRightScreen.setPicture(chartBackground());
    LeftRightScreen.Cls();
    LeftRightScreen.setAccessibleName("Trend chart");
    for (int i = 0; i <= 10; ++i) {
        Axis[i] = std::make_unique<platform::Label>(client(), "0");
        Axis[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Zero flow lies one sixth of the chart above its bottom; full scale at its top.
        int y = kChartTop + kChartH - kChartH * (20 + 10 * i) / 120;
        at(*Axis[i], 2, y - 8, kChartLeft - 6, 16);
    }
    for (int i = 0; i < 8; ++i) {
        TimeAxis[i] = std::make_unique<platform::Label>(client(), std::to_string(i * 10));
        at(*TimeAxis[i], kChartLeft + i * 100 - 4, kChartTop + kChartH + 2, 60, 16);
    }
    at(Label1, kChartLeft, kChartTop + kChartH + 20, 120, 18);
    at(NumberSecPerDiv, kChartLeft + 124, kChartTop + kChartH + 20, 80, 18);
    NumberSecPerDiv.setAccessibleName("Seconds / Division");
    at(PlotFooter, kChartLeft, kChartTop + kChartH + 40, kChartW, 18);
    PlotFooter.setAccessibleName("Plot footer");
    // One line, always: a footer too long for it is shortened (the replay's path first), never wrapped.
    if (auto* footerLabel = qobject_cast<QLabel*>(PlotFooter.widget())) footerLabel->setWordWrap(false);

    const int by = kChartTop + kChartH + 66;
    at(Stop_Command, 8, by, 140, 34);
    Stop_Command.setBackColor(kLightGreen);
    Stop_Command.setToolTipText("When green, plotting has stopped, when red plotting has started");
    at(Command2, 156, by, 150, 34);
    Command2.setToolTipText("Set the position to 0");
    at(Command4, 314, by, 110, 34);
    Command4.setToolTipText("Clear the trend screen");
    at(Reset_Command, 432, by, 100, 34);
    Reset_Command.setToolTipText("Reset the real time to 0 secs");
    at(Label2, 542, by - 2, 110, 16);
    at(Text2, 542, by + 14, 100, 22);
    Text2.setText("0");
    Text2.setToolTipText("Real Time (secs)");
    Text2.setAccessibleName("Real Time (secs)");
    at(Label3, 654, by - 2, 190, 16);
    at(Text3, 654, by + 14, 100, 22);
    Text3.setToolTipText("Current Position, where maximum Page Position is 770");
    Text3.setAccessibleName("Position");
    // What changes at every packet goes to the screen at the display's pace.
    for (platform::TextBox* box : {&Text2, &Text3})
        box->setLive(true);
    LeftRightScreen.setLive(true);
    PlotFooter.setLive(true);

    Stop_Command.Click = guarded([this] { Stop_Command_Click(); });
    Command2.Click = guarded([this] { Command2_Click(); });
    Command4.Click = guarded([this] { Command4_Click(); });
    Reset_Command.Click = guarded([this] { Reset_Command_Click(); });

    MSComm1.setRThreshold(69);
    MSComm1.setInBufferSize(32766);
    MSComm1.OnComm = [this] { MSComm1_OnComm(); };
    // Backlog builds up while a handler holds the line, so it is checked as each
    // receive event's handler ends (MSComm1_OnComm); the timer only brings the
    // check that follows a handler which closed the port.
    AcquisitionTimer.setEnabled(false);
    AcquisitionTimer.setInterval(1);
    AcquisitionTimer.Tick = guarded([this] {
        AcquisitionTimer.setEnabled(false);
        AcquisitionCheck();
    });

    // Closing the window is Exit; the window stays when the user keeps the program running.
    QueryUnload = [this](bool& cancel) {
        Form_Unload();
        if (!exiting_) cancel = true;
    };
}

// ---------------------------------------------------------------- start-up and exit

void LeakMainForm::Form_Load() {
    GraphSetup& g = s_.graphSetup();
    s_.ring.create(static_cast<int>(platform::roundHalfEven(leniently(g.HistPaperLength.Text()))));
    // From here on a failing step is passed over; a failure to enter the save
    // folder is recovered from.
    auto step = [&](auto&& f) {
        try {
            f();
        } catch (const platform::Failure& e) {
            if (s_.chooser) RecoverSaveFolder(e, s_.dialogs, *s_.chooser, kStartupRecoveryTitle);
        } catch (const std::exception&) {
        }
    };
    step([&] { s_.StartupFolder = platform::currentFolder(); });
    std::optional<TestConfig> cfg;
    // A missing testconfig.txt keeps the design values and shows nothing. A
    // value that the file does not hold or that cannot be read takes its
    // design value, and a message names the file and those values.
    const std::string configPath = platform::joinPath(s_.StartupFolder, "testconfig.txt");
    std::string configMessage;
    try {
        cfg = parseTestConfig(platform::readFile(configPath));
        if (!cfg->replaced.empty()) configMessage = replacedValuesMessage(configPath, *cfg);
    } catch (const std::exception& e) {
        if (platform::fileExists(configPath) || platform::folderExists(configPath)) {
            cfg = designTestConfig();
            configMessage = std::string("The settings file could not be read (") + e.what() +
                            "). Every setting takes its design value; they are written to " + configPath +
                            " when the program is left.";
        }
    }
    QM5275SetUp& u = s_.setUp();
    PenColour& pc = s_.penColour();
    if (cfg) {
        step([&] { u.MaximumFlow.setText(platform::singleText(cfg->maximumFlow, '.')); });
        step([&] { g.ScreenClearCountMax.setText(std::to_string(cfg->screenClearCount)); });
        step([&] { g.LeakLimitCheckBox.setValue(cfg->leakLimitLine); });
        for (int i = 0; i < 8; ++i)
            step([&] { pc.ColourSelect(i).setText(cfg->colours[i]); });
        step([&] {
            int mode = cfg->trendMode;
            if (mode >= 1 && mode <= 3)
                for (int i = 0; i < 3; ++i)
                    Trend_Screen_Item(i).setChecked(i == mode - 1);
        });
    }
    step([&] { LabelYAxis(s_); });
    s_.ReplayMode = 0;
    step([&] { MSComm1.setSettings("9600,N,8,1"); });
    step([&] { MSComm1.setInputLen(0); });
    if (cfg && (cfg->port == 1 || cfg->port == 2)) {
        int port = cfg->port;
        step([&] {
            Setup_Item(port - 1).setChecked(true);
            Setup_Item(2 - port).setChecked(false);
            if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
            MSComm1.setCommPort(port);
        });
    }
    // Shown once the settings are in place: an Exit meanwhile (a termination
    // request) writes back what was read.
    if (!configMessage.empty())
        s_.dialogs.messageBox(configMessage, platform::Buttons::OK, platform::Icon::Exclamation, "QM5275");
    if (s_.chooser) {
        EnterSaveFolder(s_.dialogs, *s_.chooser, kStartupRecoveryTitle);
        step([&] { s_.chooser->setDir1Path(platform::currentFolder()); });
    }
    step([&] { s_.SaveFolder = platform::currentFolder(); });
    step([&] { s_.chart.PixelsPerSample = 1; });
    step([&] { CalcPlotRange(s_); });
    step([&] { g.HistMaxValue.setText("4095"); });
    step([&] { g.HistMinValue.setText("0"); });
    s_.chart.PixelsPerSample = 1;
    LeftRightScreen.setVisible(true);
    step([&] { ResetTrendChart(s_); });
}

void LeakMainForm::SaveTestConfig() {
    TestConfigValues v;
    v.trendMode = Trend_Screen_Item(0).Checked()   ? 1
                  : Trend_Screen_Item(1).Checked() ? 2
                  : Trend_Screen_Item(2).Checked() ? 3
                                                   : 0;
    v.port = Setup_Item(0).Checked() ? 1 : Setup_Item(1).Checked() ? 2 : 0;
    v.maximumFlow = leniently(s_.setUp().MaximumFlow.Text());
    v.screenClearCount = leniently(s_.graphSetup().ScreenClearCountMax.Text());
    v.leakLimitLine = s_.graphSetup().LeakLimitCheckBox.Value();
    for (int i = 0; i < 8; ++i)
        v.colours[i] = leniently(s_.penColour().ColourSelect(i).Text());
    passOver([&] { platform::setCurrentFolder(s_.StartupFolder); });
    std::string path = platform::joinPath(s_.StartupFolder, "testconfig.txt");
    try {
        platform::replaceFile(path, formatTestConfig(v));
    } catch (const std::exception& e) {
        s_.dialogs.messageBox(std::string("The settings could not be written to ") + e.what(),
                              platform::Buttons::OK, platform::Icon::Exclamation, "QM5275");
    }
}

void LeakMainForm::Exit_Click() {
    // A second Exit (the menu, closing the window or a termination request)
    // while the first still asks about the waiting tests adds nothing.
    if (exiting_ || askingToLeave_) return;
    if (auto failure = writeWaitingTests()) {
        struct Asking {
            bool& flag;
            explicit Asking(bool& f) : flag(f) { flag = true; }
            ~Asking() { flag = false; }
        } asking(askingToLeave_);
        if (!mayLeaveWithWaitingTests(*failure)) return;
    }
    exiting_ = true;
    SaveTestConfig();
    AcquisitionTimer.setEnabled(false);
    passOver([&] { MSComm1.setPortOpen(false); });
    if (EndProgram) EndProgram();
}

void LeakMainForm::Form_Unload() {
    Exit_Click();
}

// ---------------------------------------------------------------- acquisition control

void LeakMainForm::Stop_Command_Click() {
    if (Stop_Command.Caption() == "Stop Plotting") {
        Stop_Command.setCaption("Start Plotting");
        Stop_Command.setBackColor(kLightGreen);
        if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
        lineInterrupted();
        AcquisitionCheck();
        // Tests that wait to be saved are tried again.
        (void)writeWaitingTests();
        return;
    }
    // A start begins a new recording: what the ring kept (a test whose save failed,
    // which the menu's Save could still write until now) never goes into a later file.
    s_.ring.empty();
    // After a replay the live chart's scale, labels and footer come back.
    if (livePicture_) {
        showChartPicture(*livePicture_);
        livePicture_.reset();
    }
    double m = leniently(s_.graphSetup().ScreenClearCountMax.Text());
    if (m < PlotColourNumber)
        PlotColourNumber = 2;
    else
        PlotColourNumber += 1;
    if (m < TracesOnScreen && (Trend_Screen_Item(1).Checked() || Trend_Screen_Item(2).Checked())) {
        TracesOnScreen = 1;
        Command4_Click();
    }
    TracesOnScreen += 1;
    s_.penColour().plotnumbertext.setText(std::to_string(TracesOnScreen - 1));
    ChunkCount = 0;
    Stop_Command.setBackColor(kLightRed);
    Stop_Command.setCaption("Stop Plotting");
    openPort();
}

void LeakMainForm::openPort() {
    try {
        MSComm1.setPortOpen(true);
    } catch (const std::exception& e) {
        int port = MSComm1.CommPort();
        std::string reason = MSComm1.lastError().empty() ? std::string(e.what()) : MSComm1.lastError();
        acquisitionEndedBySelf("Comm Port " + std::to_string(port) + " (" +
                               platform::CommControl::deviceFor(port) + ") cannot be opened: " + reason);
        return;
    }
    acquiring_ = true;
}

void LeakMainForm::lineInterrupted() {
    s_.ZeroStartSeen = false;
}

void LeakMainForm::acquisitionEndedBySelf(const std::string& why) {
    lineInterrupted();
    acquiring_ = false;
    AcquisitionTimer.setEnabled(false);
    passOver([&] { MSComm1.setPortOpen(false); });
    Stop_Command.setCaption("Start Plotting");
    Stop_Command.setBackColor(kLightGreen);
    s_.dialogs.messageBox(why, platform::Buttons::OK, platform::Icon::Exclamation, "QM5275");
}

void LeakMainForm::AcquisitionCheck() {
    if (!acquiring_) return;
    if (!MSComm1.PortOpen()) {
        acquiring_ = false;
        AcquisitionTimer.setEnabled(false);
        return;
    }
    int threshold = MSComm1.RThreshold();
    int waiting = MSComm1.InBufferCount();
    if (waiting > 5 * threshold)
        acquisitionEndedBySelf("Plotting has stopped: " + std::to_string(waiting) +
                               " characters were waiting unread at the serial port (more than " +
                               std::to_string(5 * threshold) + "), so the chart could not keep up.");
}

void LeakMainForm::Command2_Click() {
    if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
    lineInterrupted();
    // Acquisition ends at the next check, unless a start has reopened the port by then.
    if (acquiring_) AcquisitionTimer.setEnabled(true);
    StartTime = s_.now();
    Stop_Command.setCaption("Start Plotting");
    Stop_Command.setBackColor(kLightGreen);
    PlotPos = 0;
    Text3.setText("0");
}

void LeakMainForm::Command4_Click() {
    LeftRightScreen.Cls();
    leakLine_.valid = false; // the leak-limit line went with the rest
}

void LeakMainForm::Reset_Command_Click() {
    Text2.setText("0");
    StartTime = s_.now();
}

void LeakMainForm::Trend_Screen_Item_Click(int index) {
    TracesOnScreen = 0;
    if (!Trend_Screen_Item(index).Checked())
        for (int i = 0; i < 3; ++i)
            Trend_Screen_Item(i).setChecked(i == index);
}

void LeakMainForm::Setup_Item_Click(int index) {
    if (Setup_Item(index).Checked()) return;
    Setup_Item(index).setChecked(true);
    Setup_Item(1 - index).setChecked(false);
    if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
    lineInterrupted();
    MSComm1.setCommPort(index + 1);
    AcquisitionCheck();
}

} // namespace acquisition
