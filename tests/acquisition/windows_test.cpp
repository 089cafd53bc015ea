// The settings and diagnostic windows: design values, clamps and handlers.
#include "acquisition/module.h"
#include "fixture.h"

#include <QLabel>

using namespace testsupport;
using namespace acquisition;

// Runs make() ahead of each test, so a test body can use main, session, chooser and the windows at
// once. GoogleTest builds a new fixture object per test, so texts typed in one test need no
// resetting for the next.
class WindowsTest : public Qm5275Test {
protected:
    void SetUp() override {
        Qm5275Test::SetUp();
        make();
    }
};

TEST_F(WindowsTest, CaptionsAndDesignValues) {
    EXPECT_EQ(g().Caption(), "Trend Recorder Scaling");
    EXPECT_EQ(u().Caption(), "QM5275 Setup Parameters");
    EXPECT_EQ(st().Caption(), "QM5275 Leak Detector Status");
    // Captions are compared character for character, so the two spaces after "Port" belong to the
    // expected text.
    EXPECT_EQ(d().Caption(), "Serial Port  and Scaling Diagnostics");
    EXPECT_EQ(pc().Caption(), "Plotting Colours");
    EXPECT_EQ(main->Caption(), "QM5275 Leak Detector Data Acquisition Software");
    // 770 lies below the 770.905923344948 to which a typed length is raised (see Clamps), so the
    // box still shows its unclamped design value here.
    EXPECT_EQ(g().HistPaperLength.Text(), "770");
    EXPECT_EQ(g().FlowZero.Text(), "490");
    EXPECT_EQ(g().FlowScaleFact.Text(), "257");
    EXPECT_EQ(g().SecPerDiv.Text(), "1.00"); // the load step's
    EXPECT_EQ(g().DivisionsDisplayed.Text(), "77");
    EXPECT_EQ(g().TotalTimeDisplayed.Text(), "77");
    EXPECT_EQ(u().TestSeries.Text(), "A1");
    // Two windows have a FlowZero box: in g() it holds a number, 490, in u() a word, STAB.
    EXPECT_EQ(u().FlowZero.Text(), "STAB");
    EXPECT_EQ(u().Pressure.Text(), "8");
    EXPECT_EQ(d().Text2.Text(), "1");
    EXPECT_EQ(d().SetUpMaximumFlow.Text(), "10");
    EXPECT_EQ(main->Stop_Command.ToolTipText(),
              "When green, plotting has stopped, when red plotting has started");
    EXPECT_EQ(u().MaximumFlow.accessibleName(), "Full Scale Flow in Engineering Units");
}

// The test series box stands in its frame with no caption of its own.
TEST_F(WindowsTest, TestSeriesIsNamedByItsFrame) {
    EXPECT_EQ(u().TestSeries.accessibleName(), "Test Series Identification");
    // findChildren searches nested widgets too, so a caption inside any frame of the window would
    // also be caught.
    for (const QLabel* l : u().findChildren<QLabel*>())
        EXPECT_NE(l->text().toStdString(), "Test Series");
}

// Each box has its own answer to text that is no number: HistPaperLength and ScreenClearCountMax
// fall back to their lower limits, 770.905923344948 and 1, while MaximumFlow keeps the text as
// typed. Numbers are held to 770.905923344948..1600, 1..8 and 0..9999.
TEST_F(WindowsTest, Clamps) {
    struct Case {
        platform::TextBox* box;
        const char* typed;
        const char* shown;
    } cases[] = {{&g().HistPaperLength, "700", "770.905923344948"},
                 {&g().HistPaperLength, "2000", "1600"},
                 {&g().HistPaperLength, "1000", "1000"},
                 {&g().HistPaperLength, "abc", "770.905923344948"},
                 {&g().ScreenClearCountMax, "0", "1"},
                 {&g().ScreenClearCountMax, "9", "8"},
                 {&g().ScreenClearCountMax, "x", "1"},
                 {&u().MaximumFlow, "12000", "9999"},
                 {&u().MaximumFlow, "-3", "0"},
                 {&u().MaximumFlow, "abc", "abc"}};
    for (const Case& c : cases) {
        c.box->setText(c.typed);
        EXPECT_EQ(c.box->Text(), c.shown) << c.typed;
    }
}

TEST_F(WindowsTest, TimeIncrementAndTimeAxis) {
    g().SecPerDiv.setText("2.00");
    EXPECT_EQ(main->NumberSecPerDiv.Caption(), "2.00");
    // Label n reads n * 10 * SecPerDiv: 1 * 10 * 2.00 = 20 and 7 * 10 * 2.00 = 140.
    EXPECT_EQ(main->TimeAxis[1]->Caption(), "20");
    EXPECT_EQ(main->TimeAxis[7]->Caption(), "140");
    g().SecPerDiv.setText("abc");
    EXPECT_EQ(main->TimeAxis[7]->Caption(), "140"); // a text that is no number leaves the labels
    // Setting the caption fixes the starting step, since the press moves on from the caption
    // shown: X5 becomes X10. The press also replaces the "abc" left in SecPerDiv.
    g().TimeIncrement.setCaption("X5");
    g().TimeIncrement.press();
    EXPECT_EQ(g().TimeIncrement.Caption(), "X10");
    EXPECT_EQ(session->chart.PixelsPerSample, 10);
    EXPECT_EQ(g().SecPerDiv.Text(), "0.10");
}

TEST_F(WindowsTest, SetUpCloseRelabelsRescalesAndEmptiesTheRingButKeepsTheChartScale) {
    // One recorded sample gives the ring something to lose; without it the zero checked in
    // HistValue[0] would prove nothing.
    session->ring.record(1, 2, "R");
    u().MaximumFlow.setText("50");
    u().Command1.press(); // Cancel: the labels stay
    EXPECT_EQ(main->Axis[10]->Caption(), "10");
    u().CmdQM5275Setup.press();
    // Axis label n is n tenths of the full-scale flow: 50 * 1 / 10 = 5 and 50 * 10 / 10 = 50.
    EXPECT_EQ(main->Axis[1]->Caption(), "5");
    EXPECT_EQ(main->Axis[10]->Caption(), "50");
    EXPECT_EQ(g().HistMaxValue.Text(), std::to_string(session->PlotMax));
    EXPECT_EQ(g().HistMinValue.Text(), std::to_string(session->PlotMin));
    EXPECT_EQ(session->ring.HistValue[0], 0);
    EXPECT_EQ(session->ring.HistCount, 1); // count and index keep their values
    EXPECT_EQ(session->chart.ChartMax, 4095);
    EXPECT_EQ(d().SetUpMaximumFlow.Text(), "50");
    EXPECT_EQ(g().DivisionsDisplayed.Text(), "77.1");
}

TEST_F(WindowsTest, ManualCalibrationWorkedExample) {
    u().MaximumFlow.setText("100");
    d().Command2.press();
    EXPECT_EQ(d().Text3.Text(), "490");
    EXPECT_EQ(d().FlowZero_Leak.Text(), "490");
    EXPECT_EQ(d().Text4.Text(), "13340");
    EXPECT_EQ(d().Text7.Text(), "2080");
    // The maximum is the sum of the two texts before it: 13340 + 2080 = 15420.
    EXPECT_EQ(d().Hist1Max.Text(), "15420");
    EXPECT_EQ(d().Hist1Max_Leak.Text(), "15420");
    EXPECT_EQ(d().Text8.Text(), "-2080");
    // The minimum reads 0 although Text8 is negative.
    EXPECT_EQ(d().Hist1Min.Text(), "0");
}

TEST_F(WindowsTest, MenuItemsShowTheWindows) {
    main->Axis_Item->trigger();
    EXPECT_TRUE(g().isVisible());
    g().Command1.press();
    EXPECT_FALSE(g().isVisible());
    main->Status_Item.trigger();
    EXPECT_TRUE(st().isVisible());
    main->OpenFile.trigger();
    EXPECT_TRUE(chooser->isVisible());
    main->Trend_Item3.trigger();
    EXPECT_FALSE(main->Trend_Item3.Checked());
}

// Every text of the status window is shown whole: no label needs more lines
// than its height holds, and none reaches out of the frame that holds it.
TEST_F(WindowsTest, StatusWindowLegendsAreShownWhole) {
    st().Show();
    // Pending show and layout events must run first, or the sizes read below might not be final.
    QCoreApplication::processEvents();
    const QList<QLabel*> labels = st().findChildren<QLabel*>();
    // With no labels the loop would check nothing and still pass.
    ASSERT_FALSE(labels.isEmpty());
    bool legend = false;
    for (QLabel* l : labels) {
        // isVisibleTo asks whether a label would show once the window does, so labels hidden on
        // purpose are skipped.
        if (!l->isVisibleTo(&st()) || l->text().isEmpty()) continue;
        legend = legend || l->text() == "F = Fill, S = Stabilization, R = Read, Y = Ready";
        // A wrapped label's height depends on the width it was given; an unwrapped one needs just
        // its size hint.
        const int needed = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
        EXPECT_LE(needed, l->height()) << l->text().toStdString();
        if (!l->wordWrap()) {
            // Only unwrapped text can be too wide for its line in this way; contentsRect leaves
            // out the label's frame and margins.
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
                << l->text().toStdString();
        }
        // geometry() is in the parent's coordinates, as is the parent's rect(), so the two compare
        // without mapping.
        const QRect inParent = l->geometry();
        EXPECT_TRUE(l->parentWidget()->rect().contains(inParent)) << l->text().toStdString();
    }
    // Fails if the legend is reworded, hidden or removed, cases the loop alone would pass over.
    EXPECT_TRUE(legend);
}
