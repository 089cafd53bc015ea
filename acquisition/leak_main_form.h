#pragma once
// QM5275's main window: the live trend chart, the start/stop button and the
// chart commands, the menus, the serial control with its receive handler and
// the status packet parser, the trend recorder, start-up and exit, saving.
#include "platform/comm.h"
#include "platform/controls.h"
#include "platform/drawing.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace acquisition {

class Session;
class SavedTestCommands;
struct TestFileContents;

inline constexpr platform::Color kLightGreen = platform::rgb(192, 255, 192);
inline constexpr platform::Color kLightRed = platform::rgb(255, 192, 192);

class LeakMainForm : public platform::Form {
public:
    explicit LeakMainForm(Session& session);
    ~LeakMainForm() override;

    // Menus.
    platform::Menu FileMenu{menuBar(), "&File"};
    platform::MenuItem OpenFile{FileMenu, "&Open"};
    platform::MenuItem Save{FileMenu, "&Save Test Data"};
    platform::MenuItem Graph{FileMenu, "&Graph File"};
    platform::MenuItem PrintFile{FileMenu, "&Print File"};
    platform::MenuItem PrintPreview{FileMenu, "P&rint Prieview"};
    platform::MenuItem Exit{FileMenu, "&Exit"};
    platform::Menu TrendMenu{menuBar(), "&Trend Recorder"};
    platform::MenuItem Trend_Item3{TrendMenu, "&Clear On Rollover"};
    std::unique_ptr<platform::Menu> TestMethodMenu;
    std::array<std::unique_ptr<platform::MenuItem>, 3> Trend_Screen_Items;
    platform::MenuItem& Trend_Screen_Item(int i) { return *Trend_Screen_Items.at(i); }
    std::unique_ptr<platform::MenuItem> Colour_Item;
    std::unique_ptr<platform::MenuItem> Axis_Item;
    platform::Menu SerialMenu{menuBar(), "&Serial Comm Setup"};
    std::array<std::unique_ptr<platform::MenuItem>, 2> Setup_Items;
    platform::MenuItem& Setup_Item(int i) { return *Setup_Items.at(i); }
    platform::Menu WindowsMenu{menuBar(), "&Windows"};
    platform::MenuItem SetUp_Item{WindowsMenu, "&QM5275 Set Up"};
    platform::MenuItem Status_Item{WindowsMenu, "QM5275 &Status"};
    platform::MenuItem Diagnostics_Item{WindowsMenu, "&Diagnostics"};
    platform::MenuItem About_Item{WindowsMenu, "&About"};

    // The live chart and its labels.
    platform::PictureBox LeftRightScreen{client(), 771, 458};
    std::array<std::unique_ptr<platform::Label>, 11> Axis;
    std::array<std::unique_ptr<platform::Label>, 8> TimeAxis;
    platform::Label Label1{client(), "Seconds / Division"};
    platform::Label NumberSecPerDiv{client(), "1.6"};
    platform::Label PlotFooter{client()};

    platform::CommandButton Stop_Command{client(), "Start Plotting"};
    platform::CommandButton Command2{client(), "Reset Chart Position"};
    platform::CommandButton Command4{client(), "Clear Screen"};
    platform::CommandButton Reset_Command{client(), "Reset Time"};
    platform::Label Label2{client(), "Real Time (secs)"};
    platform::TextBox Text2{client()};
    platform::Label Label3{client(), "Position"};
    platform::TextBox Text3{client()};

    platform::CommControl MSComm1;
    // The acquisition check that follows a handler which closed the port.
    platform::Timer AcquisitionTimer;

    // Start-up and exit.
    void Form_Load();
    void Exit_Click();
    void Form_Unload();
    void SaveTestConfig();
    // True once Exit has ended the program. An Exit within start-up (a
    // termination request while one of its boxes is open) ends that box's
    // event loop, not yet the program's: the caller of Form_Load looks here
    // before it runs the program's event loop.
    bool Ended() const { return exiting_; }

    // Receive path.
    void MSComm1_OnComm();
    void Parse(const std::string& Buffer_Val);
    void CalibrateData();

    // Trend recorder.
    void PlotHist(std::int16_t& Y2);
    void PlotTrendPoint(std::int16_t& x, std::int16_t& value, int width, int pen);

    // Acquisition control.
    void Stop_Command_Click();
    void Command2_Click();
    void Command4_Click();
    void Reset_Command_Click();
    void Trend_Screen_Item_Click(int index);
    void Setup_Item_Click(int index);
    bool acquiring() const { return acquiring_; }
    // The acquisition check: ends acquisition when the port is closed or the backlog is too large.
    void AcquisitionCheck();

    // Saving.
    void Save_Click();
    // Writes the tests that wait to be saved; the failure that stopped it, or nothing when none waits any more.
    std::optional<std::string> writeWaitingTests();

    // Replay of the chosen test files on the live chart ("&Graph File").
    void Graph_Click();
    bool replaying() const { return replaying_; }
    // Preview and printing of saved tests, reached from the File menu.
    SavedTestCommands* savedTests = nullptr;

    bool automaticMode() { return Trend_Screen_Item(2).Checked(); }
    // Ends the program (after the settings were written); tests replace it.
    std::function<void()> EndProgram;

    // Receive and trend state.
    std::string LastChunk;
    std::string PrevChunk;
    std::int16_t ChunkCount = 0;
    double StartTime = 0;
    double SampleTime = 0;
    double ElapsedTime = 0;
    std::int16_t PlotPos = 0;
    std::int32_t PlotColourNumber = 0;
    std::int16_t TracesOnScreen = 0;

private:
    void buildWindow();
    void openPort();
    // Packets are missed from here on (the port closed, or another port
    // chosen): a zero phase that began before is not measured.
    void lineInterrupted();
    // Before the program ends with tests that still wait: asks whether to save
    // them in another folder, to leave and lose them, or to keep running.
    // True when the program may end.
    bool mayLeaveWithWaitingTests(const std::string& failure);
    void acquisitionEndedBySelf(const std::string& why);
    bool inTest();
    void showPlotFooter();
    // The footer under the chart: the live footer as it stands; a replayed
    // file's footer on one line of the label, its path shortened in the middle
    // when the whole does not fit, the whole text its tooltip and what a
    // screen reader reads.
    void showLiveFooter(const std::string& footer);
    void showReplayFooter(const std::string& path, const std::string& footer);
    void clearFooter();
    // The leak-limit line is redrawn across the chart at every drawn point; it
    // is drawn again only when something may have been drawn over its row
    // since, or its height, colour or the chart's scale changed, or the chart
    // was cleared, so the chart looks the same at a fraction of the cost.
    // Whatever else draws on LeftRightScreen must call touched() or clear it
    // through Command4_Click.
    struct LeakLineDrawn {
        bool valid = false;
        float y = 0;
        platform::Color colour = 0;
        double scaleTop = 0, scaleHeight = 0;
    } leakLine_;
    double deviceRow(double y) const;
    void touched(double y1, double y2);
    std::string footerKey_;
    double footerNext_ = 0; // when (on the session's clock) the shown second is over
    // The replay of one file, letting events in through `pump`; false when the replay is to stop.
    bool replayFile(const std::string& path, const TestFileContents& f, int pen,
                    const std::function<void()>& pump);
    // Holds the main window's commands off (or gives them back) while a replay runs.
    void holdCommands(bool held);
    // What shows the chart's drawing: its scale, the axis and time labels, the footer.
    struct ChartPicture {
        std::int16_t chartMax = 0, chartMin = 0;
        double left = 0, top = 0, width = 1, height = 1;
        std::vector<std::string> axis, timeAxis;
        std::string secPerDiv, footer, footerTip, footerName;
    };
    ChartPicture chartPicture();
    void showChartPicture(const ChartPicture& p);
    // The live chart's picture while a replay's drawing is shown; put back when plotting starts.
    std::optional<ChartPicture> livePicture_;
    std::vector<std::function<void()>> heldCommands_;
    bool replaying_ = false;
    Session& s_;
    bool acquiring_ = false;
    bool exiting_ = false;
    bool askingToLeave_ = false; // Exit's question about waiting tests is open
};

// The background picture of the live chart: 771 x 458, a light grey grid
// every 10 pixels across and 19 down, a grey frame.
QImage chartBackground();

} // namespace acquisition
