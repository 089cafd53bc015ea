// The trend recorder and the live chart.
#include "acquisition/module.h"
#include "acquisition/scaling.h"
#include "fixture.h"
#include "platform/events.h"
#include "platform/failure.h"
#include "platform/numbers.h"
#include "tests/common/pty_pair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <utility>
#include <vector>

using namespace testsupport;
using namespace acquisition;

class TrendTest : public Qm5275Test {
protected:
    void SetUp() override {
        Qm5275Test::SetUp();
        mapComPort(1, pty.devicePath());
        make();
        // The design range 1775..233 for a readable chart.
        g().HistMaxValue.setText("1775");
        g().HistMinValue.setText("233");
        ResetTrendChart(*session);
        session->SkipCounter = 1; // past the first sample since program start
    }
    void TearDown() override {
        if (main && main->MSComm1.PortOpen()) main->MSComm1.setPortOpen(false);
        Qm5275Test::TearDown();
    }
    void mode(int i) { main->Trend_Screen_Item_Click(i); }
    void automaticTest(int reads);
    // Continuous mode on the range 400..1000 with the leak-limit line at 5 of
    // a full-scale flow of 10, which puts it at height 750.
    void leakLimitChart() {
        mode(0);
        g().HistMaxValue.setText("1000");
        g().HistMinValue.setText("400");
        ResetTrendChart(*session);
        g().LeakLimitCheckBox.setValue(1);
        u().LeakLimit.setText("5");
    }
    PtyPair pty;
};

TEST_F(TrendTest, ThinningOneCandidateInSkipPlusOne) {
    mode(0);
    session->chart.SkipSamples = 9;
    session->SkipCounter = 0;
    for (int i = 0; i < 40; ++i)
        feed("R");
    EXPECT_EQ(session->ring.HistCount, 3); // candidates at calls 11, 21, 31
    session->chart.SkipSamples = 0;
    int before = session->ring.HistCount;
    for (int i = 0; i < 5; ++i)
        feed("R");
    EXPECT_EQ(session->ring.HistCount - before, 5);
}

TEST_F(TrendTest, DrawnOrNotByModeAndStatus) {
    struct Case {
        int mode;
        const char* status;
        const char* zt;
        bool drawn;
    } cases[] = {{1, "Y", "000", false}, {1, "Z", "000", false}, {1, "Z", "005", true},
                 {1, "F", "000", true},  {1, "S", "000", true},  {2, "R", "000", true},
                 {0, "Y", "000", true},  {0, "Z", "000", true}};
    for (const Case& c : cases) {
        mode(c.mode);
        session->ring.empty();
        main->PlotPos = 100;
        main->Text2.setText("0");
        session->PrevTestStatus = c.status;
        base.zt = c.zt;
        session->SkipCounter = 5;
        clock += 1;
        main->StartTime = clock - 1;
        feed(c.status);
        EXPECT_EQ(session->ring.HistCount, c.drawn ? 1 : 0) << c.mode << c.status << c.zt;
        EXPECT_EQ(main->PlotPos, c.drawn ? 101 : 100) << c.mode << c.status << c.zt;
        EXPECT_EQ(main->Text2.Text(), c.drawn ? "1.0" : "0") << c.mode << c.status << c.zt;
        if (c.drawn) {
            EXPECT_EQ(session->ring.HistStatus[0], c.status);
        }
    }
}

TEST_F(TrendTest, TenPixelsPerSampleRunsTo760AndStartsAgainWithoutALine) {
    mode(0);
    session->chart.PixelsPerSample = 10;
    main->PlotPos = 0;
    session->last = {};
    for (int i = 0; i < 77; ++i)
        feed("R", "1000");
    EXPECT_EQ(session->ring.HistPlotPos[76], 760);
    EXPECT_EQ(main->PlotPos, 770);
    feed("R", "0300");
    EXPECT_EQ(session->ring.HistPlotPos[77], 0);
    EXPECT_EQ(session->last.LastX, 0);
    // No line from (760, 1000+bias) back to (0, 300): the middle of the chart stays empty at that height.
    EXPECT_EQ(main->LeftRightScreen.pointColor(380, 650), platform::rgb(255, 255, 255));
}

TEST_F(TrendTest, AutomaticSavesOnceAtTheEndAndRestartsAtZeroWithANewPen) {
    mode(2);
    int pen = main->PlotColourNumber;
    main->Stop_Command_Click();
    session->PrevTestStatus = "Y";
    feed("Y");
    feed("F", "0600");
    EXPECT_EQ(session->ring.HistPlotPos[0], 0);
    EXPECT_EQ(session->ring.HistValue[0], 0);
    EXPECT_EQ(session->ring.HistIndex, 0);      // the start after the re-arm
    EXPECT_EQ(main->PlotColourNumber, pen + 2); // one pen for the first start, one for the re-arm
    EXPECT_EQ(main->Stop_Command.Caption(), "Stop Plotting");
    EXPECT_TRUE(main->MSComm1.PortOpen());
    EXPECT_TRUE(main->acquiring());
    feed("F", "0600");
    feed("S", "0600");
    feed("R", "0600");
    feed("R", "0610");
    EXPECT_EQ(session->ring.HistCount, 4);
    feed("Y");
    EXPECT_EQ(session->ring.HistCount, 0);
    EXPECT_TRUE(platform::fileExists(platform::joinPath(saveFolder, "0604A1.1")));
    feed("Y");
    EXPECT_FALSE(platform::fileExists(platform::joinPath(saveFolder, "0604A1.2")));
    EXPECT_EQ(dialogs.asked().size(), 0u);
}

TEST_F(TrendTest, LeakLimitLineAt750) {
    leakLimitChart();
    u().MaximumFlow.setText("10");
    base.leak = "0005";
    main->PlotPos = 10;
    session->last = {0, 500, 500};
    feed("R", "0500");
    // Pen 0 draws the trace; pen 2 (code 8, gray) the leak-limit line.
    EXPECT_EQ(main->LeftRightScreen.pointColor(300, 750), platform::qbColor(8));
}

TEST_F(TrendTest, FullScaleZeroWithTheLeakLimitLineSkipsTheRestOfTheStep) {
    mode(0);
    g().LeakLimitCheckBox.setValue(1);
    u().MaximumFlow.setText("0");
    main->PlotPos = 10;
    session->last = {0, 500, 500};
    feed("R", "0500");
    EXPECT_EQ(session->ring.HistCount, 0);
    EXPECT_EQ(session->last.LastX, 0);
}

TEST_F(TrendTest, PenColoursAndCodesOutsideThePalette) {
    pc().ColourSelect(2).setText("8");
    EXPECT_EQ(GetPlotColour(*session, 10), platform::qbColor(8));
    EXPECT_EQ(GetPlotColour(*session, 2), platform::qbColor(8));
    EXPECT_EQ(GetPlotColour(*session, 12), platform::rgb(0, 0, 0));
    pc().ColourSelect(0).setText("16");
    EXPECT_EQ(GetPlotColour(*session, 0), platform::rgb(0, 0, 0));
    pc().ColourSelect(0).setText("x");
    EXPECT_EQ(GetPlotColour(*session, 0), platform::rgb(0, 0, 0));
    // A typing slip in the colour window never stops recording.
    mode(0);
    pc().ColourSelect(0).setText("99");
    int before = session->ring.HistCount;
    feed("R");
    feed("R");
    EXPECT_EQ(session->ring.HistCount, before + 2);
}

TEST_F(TrendTest, RealTimeGoesOnPast1000Seconds) {
    mode(0);
    main->Text2.setText("999.5");
    main->StartTime = clock;
    clock += 1;
    feed("R");
    EXPECT_EQ(main->Text2.Text(), "1000.5");
    clock += 1000;
    feed("R");
    EXPECT_EQ(main->Text2.Text(), "2000.5");
}

// The box adds each interval to the total it shows: a total typed into it, or
// one set back by "Reset Time", is where counting goes on.
TEST_F(TrendTest, RealTimeAddsTheIntervalToTheTotalTheBoxShows) {
    mode(0);
    struct Case {
        const char* shown; // the box before the drawn sample
        double interval;
        const char* after;
    } cases[] = {{"12.3", 1.0, "13.3"}, {"0", 0.5, "0.5"}, {"250", 0.25, "250.2"}, {"abc", 2.0, "2.0"}};
    for (const Case& c : cases) {
        main->Text2.setText(c.shown);
        main->StartTime = clock;
        clock += c.interval;
        feed("R");
        EXPECT_EQ(main->Text2.Text(), c.after) << c.shown;
    }
    main->Text2.setText("40.0");
    clock = 500;
    main->Reset_Command_Click();
    clock += 1.5;
    feed("R");
    EXPECT_EQ(main->Text2.Text(), "1.5");
}

TEST_F(TrendTest, ClearScreenKeepsPositionAndTheNextSegmentStartsAtTheLastPoint) {
    mode(0);
    main->PlotPos = 100;
    feed("R", "1000");
    main->Command4_Click();
    EXPECT_EQ(main->PlotPos, 101);
    EXPECT_EQ(session->last.LastX, 100);
    EXPECT_EQ(main->LeftRightScreen.image().pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(TrendTest, LeakLimitLineStaysWholeWhileTracesCrossIt) {
    leakLimitChart();
    main->PlotPos = 0;
    session->last = {};
    const platform::Color leak = GetPlotColour(*session, main->PlotColourNumber + 2);
    auto rowWhole = [&] {
        for (int x = 0; x < 770; ++x)
            if (main->LeftRightScreen.pointColor(x, 750) != leak) return false;
        return true;
    };
    // Flows that cross the line at 750 back and forth, then a clear, then a change of scale.
    const char* flows[] = {"0700", "0800", "0760", "0740", "0900", "0600", "0750", "0750", "0755"};
    bool first = true; // the first point of a trace draws nothing
    for (const char* f : flows) {
        feed("R", f);
        if (!first) {
            EXPECT_TRUE(rowWhole()) << f;
        }
        first = false;
    }
    main->Command4_Click();
    feed("R", "0750");
    EXPECT_TRUE(rowWhole());
    g().HistMaxValue.setText("1100");
    ResetTrendChart(*session);
    feed("R", "0800");
    feed("R", "0700");
    double y = leakLimitLineY(session->chart.ChartMin, session->chart.ChartMax, 5, 10);
    for (int x = 0; x < 770; x += 7)
        EXPECT_EQ(main->LeftRightScreen.pointColor(x, y), leak) << x;
}

// "Clear Screen" removes the line with the traces; the next drawn point draws
// it again across the chart even when the trace stays far from its height.
TEST_F(TrendTest, LeakLimitLineDrawnAgainAfterClearScreen) {
    leakLimitChart();
    main->PlotPos = 0;
    session->last = {};
    const platform::Color leak = GetPlotColour(*session, main->PlotColourNumber + 2);
    feed("R", "0500");
    feed("R", "0510");
    ASSERT_EQ(main->LeftRightScreen.pointColor(600, 750), leak);
    main->Command4_Click();
    EXPECT_NE(main->LeftRightScreen.pointColor(600, 750), leak);
    feed("R", "0500"); // far below the line at 750
    for (int x = 0; x < 770; x += 7)
        EXPECT_EQ(main->LeftRightScreen.pointColor(x, 750), leak) << x;
}

// The chart's top and bottom are taken from the range boxes one after the
// other; a box that is no number fails the scaling and the picture keeps its scale.
TEST_F(TrendTest, RangeBoxesThatAreNoNumbersLeaveTheScale) {
    struct Case {
        const char* top;
        const char* bottom;
        std::int16_t chartMax, chartMin;
    } cases[] = {{"1200.5", "300.5", 1200, 300}, // halves to even
                 {"1300", "abc", 1300, 300},     // the top is taken, the bottom fails
                 {"x", "100", 1300, 300}};
    for (const Case& c : cases) {
        double scaleTop = main->LeftRightScreen.ScaleTop();
        double scaleHeight = main->LeftRightScreen.ScaleHeight();
        g().HistMaxValue.setText(c.top);
        g().HistMinValue.setText(c.bottom);
        bool ok = platform::passOver([&] { ResetTrendChart(*session); });
        EXPECT_EQ(session->chart.ChartMax, c.chartMax) << c.top << " " << c.bottom;
        EXPECT_EQ(session->chart.ChartMin, c.chartMin) << c.top << " " << c.bottom;
        if (ok) {
            EXPECT_EQ(main->LeftRightScreen.ScaleTop(), c.chartMax);
            EXPECT_EQ(main->LeftRightScreen.ScaleHeight(), c.chartMin - c.chartMax);
        } else {
            EXPECT_EQ(main->LeftRightScreen.ScaleTop(), scaleTop);
            EXPECT_EQ(main->LeftRightScreen.ScaleHeight(), scaleHeight);
        }
    }
}

// The sample is the flow reading plus the plot bias; one outside the 16-bit
// range skips the trend step for that packet.
TEST_F(TrendTest, SampleValueIsTheFlowPlusThePlotBias) {
    mode(0);
    struct Case {
        const char* fullScale;
        const char* flow;
        int recorded; // -1: not recorded
    } cases[] = {{"10", "0490", 490}, {"100", "0490", 2570}, {"100", "0010", 2090}, {"9999", "0490", -1}};
    for (const Case& c : cases) {
        u().MaximumFlow.setText(c.fullScale);
        session->ring.empty();
        feed("R", c.flow);
        if (c.recorded < 0) {
            EXPECT_EQ(session->ring.HistCount, 0) << c.fullScale;
        } else {
            ASSERT_EQ(session->ring.HistCount, 1) << c.fullScale;
            EXPECT_EQ(session->ring.HistValue[0], c.recorded) << c.fullScale;
        }
    }
}

// The position box shows the position each step starts from, once past 0.
TEST_F(TrendTest, PositionBoxFollowsTheChartPosition) {
    mode(0);
    main->PlotPos = 0;
    main->Text3.setText("");
    feed("R");
    EXPECT_EQ(main->Text3.Text(), "");
    feed("R");
    feed("R");
    EXPECT_EQ(main->Text3.Text(), "2");
}

// In the read phase of a test with a zero phase, the compensated trace runs
// at the flow plus the offset in the next pen; in other phases it is not drawn.
TEST_F(TrendTest, CompensatedTraceInTheReadPhaseOnly) {
    mode(0);
    base.version = "400";
    base.zt = "010";
    session->HeldTempComp = 100;
    session->PrevTestStatus = "R";
    const platform::Color comp = GetPlotColour(*session, main->PlotColourNumber + 1);
    ASSERT_NE(comp, platform::rgb(255, 255, 255));
    main->PlotPos = 20;
    session->last = {10, 500, 600};
    feed("R", "0500");
    EXPECT_EQ(session->TempComp, 100);
    EXPECT_EQ(main->LeftRightScreen.pointColor(15, 600), comp);
    main->PlotPos = 40;
    session->last = {30, 500, 600};
    feed("S", "0500");
    EXPECT_EQ(main->LeftRightScreen.pointColor(35, 600), platform::rgb(255, 255, 255));
}

// The leak-limit line is drawn only while its box is checked, not greyed.
TEST_F(TrendTest, GreyedLeakLimitBoxDrawsNoLine) {
    mode(0);
    g().HistMaxValue.setText("1000");
    g().HistMinValue.setText("400");
    ResetTrendChart(*session);
    g().LeakLimitCheckBox.setValue(2);
    u().LeakLimit.setText("5");
    main->PlotPos = 10;
    session->last = {0, 500, 500};
    feed("R", "0500");
    for (int x = 100; x < 770; x += 50)
        EXPECT_NE(main->LeftRightScreen.pointColor(x, 750), platform::qbColor(8)) << x; // pen 2's gray
}

// Automatic: a test with a zero phase starts at Z; the trace restarts at
// (0, 0), the time and the chunk count start again, a new pen, acquisition on.
TEST_F(TrendTest, AutomaticReArmsAtTheZeroPhase) {
    mode(2);
    main->Stop_Command_Click();
    int pen = main->PlotColourNumber;
    base.version = "400";
    base.zt = "010";
    feed("Y");
    main->Text2.setText("5.0");
    main->PlotPos = 200;
    feed("Z", "0600");
    EXPECT_EQ(session->ring.HistPlotPos[0], 0);
    EXPECT_EQ(session->ring.HistValue[0], 0);
    EXPECT_EQ(session->ring.HistIndex, 0);
    EXPECT_EQ(main->PlotPos, 0);
    EXPECT_EQ(main->Text2.Text(), "0");
    EXPECT_EQ(main->ChunkCount, 0);
    EXPECT_EQ(main->PlotColourNumber, pen + 1);
    EXPECT_EQ(main->Stop_Command.Caption(), "Stop Plotting");
    EXPECT_TRUE(main->MSComm1.PortOpen());
    EXPECT_TRUE(main->acquiring());
}

// Only the automatic mode saves by itself at the end of a test.
TEST_F(TrendTest, SingleTestNeverSavesByItself) {
    mode(1);
    feed("R");
    feed("Y");
    EXPECT_EQ(dialogs.asked().size(), 0u);
    EXPECT_FALSE(platform::fileExists(platform::joinPath(saveFolder, "0604A1.1")));
    EXPECT_GT(session->ring.HistCount, 0);
}

// A point that does not lie right of the last one draws nothing, not even
// the leak-limit line (here after "Clear Screen" took the line away).
TEST_F(TrendTest, PointAtTheLastPositionDrawsNothing) {
    leakLimitChart();
    main->PlotPos = 10;
    session->last = {0, 500, 500};
    feed("R", "0500");
    const platform::Color leak = GetPlotColour(*session, main->PlotColourNumber + 2);
    ASSERT_EQ(main->LeftRightScreen.pointColor(300, 750), leak);
    main->Command4_Click();
    main->PlotPos = 10; // the last point was drawn at 10
    feed("R", "0900");
    EXPECT_NE(main->LeftRightScreen.pointColor(300, 750), leak);
    EXPECT_EQ(session->ring.HistCount, 2); // recorded all the same
}

// The re-arm restarts the trace at (0, 0) also when its sample is thinned out
// and so not drawn: the next segment starts from the chart's origin.
TEST_F(TrendTest, ReArmRestartsTheTraceWhenItsSampleIsNotDrawn) {
    mode(2);
    main->Stop_Command_Click();
    session->chart.SkipSamples = 9;
    session->SkipCounter = 0;
    session->PrevTestStatus = "Y";
    session->last = {300, 500, 500};
    feed("F", "0600");
    EXPECT_EQ(session->ring.HistCount, 0); // not a candidate
    EXPECT_EQ(session->last.LastX, 0);
    EXPECT_EQ(session->last.LastY, 0);
    EXPECT_EQ(main->Stop_Command.Caption(), "Stop Plotting");
}

// The sample lines of a saved test: position and status of each.
std::vector<std::pair<int, std::string>> samplesOf(const std::string& path) {
    platform::FieldReader r = platform::FieldReader::fromFile(path);
    for (int i = 0; i < 1 + 5 + 7 + 6 + 5; ++i)
        r.next();
    std::vector<std::pair<int, std::string>> out;
    while (!r.atEnd()) {
        int pos = std::stoi(r.next());
        r.next();
        r.next();
        out.emplace_back(pos, r.next());
    }
    return out;
}

// One test in the automatic mode: ready, fill (the re-arm), `reads` read samples, ready (the save);
// more than 770 samples wrap the ring.
void TrendTest::automaticTest(int reads) {
    feed("Y");
    feed("F", "0600");
    for (int i = 0; i < reads; ++i)
        feed("R", "0610");
    feed("Y");
}

// A test whose save failed stays in the ring for the menu's Save until
// plotting starts again; from then on a file holds only what came since.
// A test whose save fails waits under its number and the ring is free for
// the next; the tests reach the folder in their order once it takes files.
TEST_F(TrendTest, TestsThatWaitReachTheFolderInOrderAndNeverMixWithTheNext) {
    mode(2);
    main->Stop_Command_Click();
    session->PrevTestStatus = "Y";
    QDir(QString::fromStdString(saveFolder)).removeRecursively();
    automaticTest(800); // test A fills and wraps the ring; its save fails
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(session->ring.HistCount, 0);
    EXPECT_EQ(session->waiting.count(), 1u);
    QDir().mkpath(QString::fromStdString(saveFolder));
    QDir::setCurrent(QString::fromStdString(saveFolder));
    // Saved from the menu before the next start: test A whole first, then the empty ring.
    main->Save_Click();
    EXPECT_TRUE(session->waiting.empty());
    EXPECT_EQ(samplesOf(platform::joinPath(saveFolder, "0604A1.1")).size(), 771u);
    EXPECT_EQ(samplesOf(platform::joinPath(saveFolder, "0604A1.2")).size(), 1u);

    QDir(QString::fromStdString(saveFolder)).removeRecursively();
    automaticTest(800); // fails again
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 2u) << dialogs.last().text;
    QDir().mkpath(QString::fromStdString(saveFolder));
    QDir::setCurrent(QString::fromStdString(saveFolder));
    automaticTest(80); // test B after the re-arm, saved after the one that waited
    EXPECT_EQ(samplesOf(platform::joinPath(saveFolder, "0604A1.3")).size(), 771u);
    const std::string b = platform::joinPath(saveFolder, "0604A1.4");
    ASSERT_TRUE(platform::fileExists(b));
    auto samples = samplesOf(b);
    // The 80 read samples (the first of them in the re-armed fill sample's slot), the empty slot.
    ASSERT_EQ(samples.size(), 81u);
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        EXPECT_EQ(samples[i].first, static_cast<int>(i)) << i;
        EXPECT_EQ(samples[i].second, "R") << i;
    }
    EXPECT_EQ(samples.back(), (std::pair<int, std::string>{0, ""}));
}

// A save that fails at the end of a test in the automatic mode reports it
// without waiting: the receive path goes on with the next packet.
TEST_F(TrendTest, AutomaticSaveFailureOfTheReceivePathDoesNotWait) {
    mode(2);
    main->Stop_Command_Click();
    session->PrevTestStatus = "Y";
    QDir(QString::fromStdString(saveFolder)).removeRecursively();
    platform::EventGate::deliver([&] { automaticTest(5); });
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find("could not be saved"), std::string::npos) << dialogs.last().text;
    EXPECT_FALSE(dialogs.last().waited);
    main->Save_Click(); // from the menu: the box waits
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 2u);
    EXPECT_TRUE(dialogs.last().waited);
}

// "Start Plotting" after a failed save from the menu: the next file holds the new test only.
TEST_F(TrendTest, StartAfterAFailedSaveBeginsAnEmptyRing) {
    mode(1);
    main->Stop_Command_Click();
    for (int i = 0; i < 800; ++i)
        feed("R", "0610");
    main->Stop_Command_Click(); // stop
    QDir(QString::fromStdString(saveFolder)).removeRecursively();
    dialogs.type("1");
    main->Save_Click();
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    ASSERT_EQ(session->waiting.count(), 1u);
    QDir().mkpath(QString::fromStdString(saveFolder));
    QDir::setCurrent(QString::fromStdString(saveFolder));
    main->Stop_Command_Click(); // start again
    for (int i = 0; i < 20; ++i)
        feed("S", "0610");
    main->Stop_Command_Click();
    dialogs.type("2");
    main->Save_Click();
    EXPECT_EQ(samplesOf(platform::joinPath(saveFolder, "0604A1.1")).size(), 771u); // the test that waited
    auto samples = samplesOf(platform::joinPath(saveFolder, "0604A1.2"));
    ASSERT_EQ(samples.size(), 21u);
    for (std::size_t i = 0; i + 1 < samples.size(); ++i)
        EXPECT_EQ(samples[i].second, "S") << i;
}

// The paint events a widget receives, with their rectangles.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
        return false;
    }
};

// The live chart repaints only the part a packet drew in, and the many
// drawing calls that come close together are shown in one repaint.
TEST_F(TrendTest, ChartRepaintsOnlyWhatChangedAndAtMostOncePerFrame) {
    mode(0);
    main->Show();
    QWidget* chart = main->LeftRightScreen.widget();
    ASSERT_TRUE(waitFor([&] { return chart->isVisible(); }));
    QCoreApplication::processEvents();
    PaintCounter paints(chart);
    main->PlotPos = 100;
    session->last = {99, 500, 500};
    feed("R", "0500");
    ASSERT_TRUE(waitFor([&] { return !paints.rects.empty(); }, std::chrono::seconds(2)));
    QCoreApplication::processEvents();
    ASSERT_EQ(paints.rects.size(), 1u);
    EXPECT_LE(paints.rects[0].width(), 20) << "the whole chart was repainted for one segment";
    EXPECT_GE(paints.rects[0].right(), static_cast<int>(101 * 771 / 770.0) - 1);

    // A burst of drawing: at most one repaint per frame of the display (about 16 ms).
    paints.rects.clear();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 200; ++i) {
        main->LeftRightScreen.Line(i, 600, i + 1, 700, platform::rgb(0, 0, 255));
        if (i % 20 == 0) QCoreApplication::processEvents();
    }
    ASSERT_TRUE(
        waitFor([&] { return main->LeftRightScreen.pendingArea().isEmpty(); }, std::chrono::seconds(2)));
    QCoreApplication::processEvents();
    const double frames = static_cast<double>(t.elapsed()) / 16.0 + 2;
    EXPECT_LE(static_cast<double>(paints.rects.size()), frames) << t.elapsed() << " ms";
    EXPECT_GE(paints.rects.size(), 1u);
    // What was drawn is on the screen in the end.
    EXPECT_EQ(main->LeftRightScreen.pointColor(150, 650), platform::rgb(0, 0, 255));
}

// The real-time box's clock counts from the program's start on a monotonic
// clock, not from midnight, so it cannot jump back when the date changes.
TEST(SessionClock, CountsFromTheProgramStartNotFromMidnight) {
    platform::ScriptedDialogs dialogs;
    Session s(dialogs);
    double a = s.now();
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 60);
    EXPECT_GE(s.now(), a);
}
