// Graph File: the chosen test files replayed on the live chart, checked on
// the chart's pixels in the pens' colours.
#include "acquisition/replay.h"
#include "fixture.h"
#include "platform/numbers.h"
#include "saved_test_files.h"

#include <QAccessible>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

using namespace testsupport;
using namespace acquisition;
using Kind = platform::ScriptedDialogs::Kind;

namespace {
const std::string kNoFile = "No File Selected, File Must Be Loaded Before Graphing";
}

class ReplayTest : public Qm5275Test {
protected:
    void SetUp() override {
        Qm5275Test::SetUp();
        make();
        g().LeakLimitCheckBox.setValue(0);
    }
    std::string save(const std::string& name, const SavedTest& t) { return writeSaved(saveFolder, name, t); }
    void replay(const std::vector<std::string>& names) {
        choose(*chooser, saveFolder, names);
        main->Graph.trigger();
    }
    // Runs `during` inside the replay, when the first file's header is loaded
    // (the first events the replay lets in, before its first sample).
    void replayWatching(const std::vector<std::string>& names, const std::function<void()>& during) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            during();
        });
        replay(names);
        EXPECT_TRUE(ran);
    }
    platform::PictureBox& chart() { return main->LeftRightScreen; }
    bool drawnAt(double x, double y, platform::Color c) { return colourNear(chart(), x, y, c); }
    // Nothing drawn: the chart shows its background picture only.
    bool blank() { return chart().image() == chartBackground(); }
};

TEST_F(ReplayTest, NineFilesTakePensTwoToNineThenTwoAgain) {
    std::vector<std::string> names;
    for (int k = 0; k < 9; ++k) {
        names.push_back("pen." + std::to_string(k));
        save(names.back(), SavedTest().flat(0, 100, 460 + 60 * k));
    }
    session->ring.record(5, 600, "R");
    const auto ringBefore = session->ring.HistPlotPos;
    replay(names);
    const int pens[9] = {2, 3, 4, 5, 6, 7, 8, 9, 2};
    for (int k = 0; k < 9; ++k)
        EXPECT_TRUE(drawnAt(55, 460 + 60 * k, designPen(pens[k]))) << "file " << k;
    EXPECT_EQ(dialogs.count(Kind::MessageBox), 0u);
    EXPECT_EQ(session->ReplayMode, 0);
    EXPECT_EQ(main->PlotFooter.ToolTipText(),
              "Graphing File  " + platform::joinPath(saveFolder, "pen.8") + ",  " + SavedTest().footer);
    EXPECT_EQ(session->ring.HistCount, 1);
    EXPECT_EQ(session->ring.HistPlotPos, ringBefore);
}

// Each file's trace is its own: a shorter file without the blank last line
// ends at its own last line, and the next file's trace does not join on to it.
TEST_F(ReplayTest, EachTraceShowsItsOwnFileOnly) {
    save("long.1", SavedTest().flat(0, 600, 700).blankLast());
    save("short.2", SavedTest().flat(0, 200, 900)); // no blank last line
    save("later.3", SavedTest().flat(400, 500, 600).blankLast());
    replay({"long.1", "short.2", "later.3"});
    EXPECT_EQ(dialogs.count(Kind::MessageBox), 0u);
    EXPECT_TRUE(drawnAt(150, 900, designPen(3)));
    EXPECT_TRUE(drawnAt(350, 700, designPen(2)));
    EXPECT_FALSE(drawnAt(350, 700, designPen(3)));
    EXPECT_TRUE(drawnAt(450, 600, designPen(4)));
    // Between the short file's last point (200, 900) and the next file's first (400, 600).
    for (int x : {250, 300, 350})
        EXPECT_FALSE(drawnAt(x, 900 - 1.5 * (x - 200), designPen(4))) << x;
}

// Whatever the length of its path, a replayed file's footer is one line of
// the label (a text that just fits never wraps onto a second line), and a
// replay that fails at its file names no file drawn before.
TEST_F(ReplayTest, AReplayedFilesFooterIsOneLineWhateverItsLengthAndAFailedReplayClearsIt) {
    main->Show();
    auto* label = qobject_cast<QLabel*>(main->PlotFooter.widget());
    ASSERT_NE(label, nullptr);
    const int oneLine = label->fontMetrics().lineSpacing();
    for (int k = 0; k <= 40; ++k) {
        const std::string folder = platform::joinPath(saveFolder, std::string(static_cast<std::size_t>(k) + 1, 'f'));
        QDir().mkpath(QString::fromStdString(folder));
        const std::string name = "0604A1." + std::to_string(k + 1);
        writeSaved(folder, name, SavedTest().flat(0, 20, 700).blankLast());
        choose(*chooser, folder, {name});
        main->Graph.trigger();
        const QString shown = QString::fromStdString(main->PlotFooter.Caption());
        EXPECT_FALSE(shown.contains(QLatin1Char('\n'))) << k;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width()) << k;
        EXPECT_TRUE(!label->wordWrap() || label->heightForWidth(label->width()) < 2 * oneLine)
            << k << ": " << shown.toStdString();
    }
    ASSERT_NE(main->PlotFooter.Caption(), "");
    platform::replaceFile(platform::joinPath(saveFolder, "broken.1"), "only a footer\r\n");
    choose(*chooser, saveFolder, {"broken.1"});
    main->Graph.trigger();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    EXPECT_EQ(main->PlotFooter.Caption(), "");
    EXPECT_EQ(main->PlotFooter.ToolTipText(), "");
}

// The footer of a file in a deep folder: one line that fits the label, the
// path shortened in its middle (the file's name and the whole footer stay),
// the whole text in the tooltip and for a screen reader; the live footer that
// follows takes the tooltip away.
TEST_F(ReplayTest, AReplayedFilesFooterIsOneLineThatFitsWithTheWholeTextForAScreenReader) {
    std::string folder = saveFolder;
    for (const char* name : {"Leak tests of the second production line",
                             "Customer returns inspected in January", "Station four, evening shift"})
        folder = platform::joinPath(folder, name);
    QDir().mkpath(QString::fromStdString(folder));
    const std::string path = writeSaved(folder, "0604LINE2.12", SavedTest().flat(0, 100, 700).blankLast());
    choose(*chooser, folder, {"0604LINE2.12"});
    main->Graph.trigger();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 0u);

    const std::string whole = "Graphing File  " + path + ",  " + SavedTest().footer;
    QWidget* label = main->PlotFooter.widget();
    const QString shown = QString::fromStdString(main->PlotFooter.Caption());
    const int width = label->contentsRect().width();
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(shown), width) << shown.toStdString();
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "more than one line";
    EXPECT_LE(label->mapTo(main.get(), QPoint(label->width(), 0)).x(), main->width())
        << "wider than the window";
    EXPECT_TRUE(shown.startsWith(QString::fromStdString("Graphing File  " + saveFolder.substr(0, 4))));
    EXPECT_TRUE(shown.endsWith(QString::fromStdString("0604LINE2.12,  " + SavedTest().footer)))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_EQ(main->PlotFooter.ToolTipText(), whole);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), whole);
    EXPECT_EQ(a->text(QAccessible::Description).toStdString(), "Plot footer");

    // Plotting again: the live footer, whose tooltip is gone with the replay's.
    feed(base);
    EXPECT_NE(main->PlotFooter.Caption().find("Part #01  ,Set Pressure:"), std::string::npos);
    EXPECT_EQ(main->PlotFooter.ToolTipText(), "");
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), main->PlotFooter.Caption());
}

// A replay draws with the file's range, labels and values; when it ends the
// settings of record are the user's again, the drawing keeps its scale and
// labels until plotting starts, and then the live chart's come back.
TEST_F(ReplayTest, AFileThatEndsAfterItsHeaderLoadsTheHeaderAndDrawsNothing) {
    SavedTest t;
    t.line2 = "2000,0,400,2.5,50";
    t.line3 = "7,5,5,10,3.72,10,100";
    save("header.1", t);
    const std::string partNumber = u().PartNumber.Text(), secPerDiv = g().SecPerDiv.Text(),
                      liveSecPerDiv = main->NumberSecPerDiv.Caption(), liveAxis10 = main->Axis[10]->Caption(),
                      liveTime1 = main->TimeAxis[1]->Caption();
    const std::int16_t plotMax = session->PlotMax, chartMax = session->chart.ChartMax;
    const double scaleTop = chart().ScaleTop();
    replay({"header.1"});
    EXPECT_EQ(dialogs.count(Kind::MessageBox), 0u);
    EXPECT_TRUE(blank());
    // The drawing's picture: the file's.
    EXPECT_EQ(session->chart.ChartMax, 2000);
    EXPECT_EQ(session->chart.ChartMin, 0);
    EXPECT_EQ(main->NumberSecPerDiv.Caption(), "2.5");
    EXPECT_EQ(main->TimeAxis[1]->Caption(), "25");
    EXPECT_EQ(main->Axis[1]->Caption(), "5.0");
    EXPECT_EQ(main->Axis[10]->Caption(), "50.0");
    EXPECT_EQ(chart().ScaleTop(), 2000);
    EXPECT_EQ(chart().ScaleTop() + chart().ScaleHeight(), 0);
    // The settings: the user's.
    EXPECT_EQ(u().PartNumber.Text(), partNumber);
    EXPECT_EQ(u().MaximumFlow.Text(), "10");
    EXPECT_EQ(session->PlotMax, plotMax);
    EXPECT_EQ(g().SecPerDiv.Text(), secPerDiv);
    // Plotting starts: the live chart's picture.
    main->Stop_Command_Click();
    main->Stop_Command_Click();
    EXPECT_EQ(session->chart.ChartMax, chartMax);
    EXPECT_EQ(chart().ScaleTop(), scaleTop);
    EXPECT_EQ(main->NumberSecPerDiv.Caption(), liveSecPerDiv);
    EXPECT_EQ(main->Axis[10]->Caption(), liveAxis10);
    EXPECT_EQ(main->TimeAxis[1]->Caption(), liveTime1);
}

// A file saved with a full-scale flow and range of its own, replayed: the
// tests saved after it and testconfig.txt keep the user's full-scale flow.
TEST_F(ReplayTest, SavedTestsAndTheSettingsFileKeepTheUsersValuesAfterAReplay) {
    u().MaximumFlow.setText("25");
    g().SecPerDiv.setText("1.00");
    save("other.1", SavedTest().flat(0, 100, 700));
    replay({"other.1"});
    session->ring.record(0, 510, "R");
    main->Save_Click();
    const std::string saved = platform::readFile(platform::joinPath(saveFolder, "0604A1.1"));
    const std::string line2 = saved.substr(saved.find("\r\n") + 2);
    EXPECT_EQ(line2.substr(0, line2.find("\r\n")), g().HistMaxValue.Text() + "," + g().HistMinValue.Text() + "," +
                                                     g().FlowZeroYaxisValue.Text() + ",1,25");
    main->Exit_Click();
    const std::string config = platform::readFile(platform::joinPath(startFolder, "testconfig.txt"));
    EXPECT_EQ(config.substr(0, config.find("\r\n")), "3,25,8,1,0");
}

TEST_F(ReplayTest, AxisLabelsFollowTheRegionalFormat) {
    platform::setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    SavedTest t;
    t.line2 = "1000,400,500,1.6,25000";
    save("de.1", t);
    replay({"de.1"});
    platform::resetRegionalLocale();
    EXPECT_EQ(main->Axis[1]->Caption(), "2.500,0");
    EXPECT_EQ(main->Axis[10]->Caption(), "25.000,0");
}

struct ClampCase {
    const char* name;
    int x2, v2;
    double probeX, probeY;
    bool drawn;
};

class ReplayClampTest : public ReplayTest, public ::testing::WithParamInterface<ClampCase> {};

// A segment from (0, 700) to the second sample: the probe lies on it as drawn.
TEST_P(ReplayClampTest, SampleIsDrawnClampedOrNotAtAll) {
    const ClampCase& c = GetParam();
    save("clamp.1", SavedTest().sample(0, 700).sample(c.x2, c.v2));
    replay({"clamp.1"});
    EXPECT_EQ(drawnAt(c.probeX, c.probeY, designPen(2)), c.drawn);
    EXPECT_EQ(session->chart.ChartMax, 1000);
    EXPECT_EQ(session->chart.ChartMin, 400);
    if (!c.drawn) {
        EXPECT_TRUE(blank());
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, ReplayClampTest,
                         ::testing::Values(ClampCase{"AboveTheTopAtTheTop", 100, 1500, 50, 850, true},
                                           ClampCase{"BelowTheBottomAtTheBottom", 100, 100, 50, 550, true},
                                           ClampCase{"Position769Drawn", 769, 900, 384.5, 800, true},
                                           ClampCase{"Position770NotDrawn", 770, 900, 385, 800, false},
                                           ClampCase{"Position900NotDrawn", 900, 700, 450, 700, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReplayTest, TheBlankLastLineOnlyMovesTheLastPointBack) {
    save("blank.1", SavedTest().sample(0, 700).sample(300, 700).blankLast());
    replay({"blank.1"});
    EXPECT_TRUE(drawnAt(150, 700, designPen(2)));
    // The line from (300, 700) back to (0, 0) is not drawn.
    EXPECT_FALSE(drawnAt(300.0 * 500 / 700, 500, designPen(2)));
    // Its value 0 lies below the chart: it stands at the bottom.
    EXPECT_EQ(session->last.LastX, 0);
    EXPECT_EQ(session->last.LastY, 400);
}

class ReplayRestartTest : public ReplayTest, public ::testing::WithParamInterface<bool> {};

// Each file begins as after a ready phase: in the automatic mode its first
// fill sample restarts the trace at (0, 0).
TEST_P(ReplayRestartTest, FirstFillSampleRestartsTheTraceOnlyInTheAutomaticMode) {
    const bool automatic = GetParam();
    main->Trend_Screen_Item_Click(automatic ? 2 : 0);
    session->last = LastTrendPoint{500, 900, 900};
    save("auto.1", SavedTest().sample(300, 700, 0, "F").sample(400, 700, 0, "F"));
    replay({"auto.1"});
    // Automatic: (400, 700) joined to (0, 0); otherwise (300, 700) to (400, 700).
    EXPECT_EQ(drawnAt(400.0 * 500 / 700, 500, designPen(2)), automatic);
    EXPECT_EQ(drawnAt(350, 700, designPen(2)), !automatic);
    EXPECT_EQ(session->last.LastX, 400);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplayRestartTest, ::testing::Values(true, false),
                         [](const auto& p) { return std::string(p.param ? "Automatic" : "Continuous"); });

struct FirmwareCase {
    const char* name;
    const char* line5;
    bool shown;
};

class ReplayFirmwareTest : public ReplayTest, public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(ReplayFirmwareTest, NewFirmwareBoxesShownWithTheirValuesOrHidden) {
    const FirmwareCase& c = GetParam();
    SavedTest t;
    t.line3 = "1,5,5,10,4.1,10,100";
    t.line5 = c.line5;
    t.sample(0, 500);
    save("fw.1", t);
    u().MinFlow.setText("kept");
    const bool wasShown = u().MinFlow.Visible();
    replayWatching({"fw.1"}, [&] {
        for (platform::Control* box :
             std::initializer_list<platform::Control*>{&u().MinFlow, &u().MaxSlope, &u().ZeroTime, &u().TCFactor,
                                                       &u().Text4, &u().Text5, &u().Text9, &u().Text14})
            EXPECT_EQ(box->Visible(), c.shown) << box->accessibleName();
        EXPECT_EQ(u().Version.Text(), "4.1");
        if (c.shown) {
            EXPECT_EQ(u().MinFlow.Text(), "6");
            EXPECT_EQ(u().MaxSlope.Text(), "12");
            EXPECT_EQ(u().ZeroTime.Text(), "2");
            EXPECT_EQ(u().TCFactor.Text(), "0.25");
        } else {
            EXPECT_EQ(u().MinFlow.Text(), "kept");
        }
    });
    EXPECT_EQ(u().MinFlow.Visible(), wasShown);
    EXPECT_EQ(u().MinFlow.Text(), "kept");
}

INSTANTIATE_TEST_SUITE_P(Versions, ReplayFirmwareTest,
                         ::testing::Values(FirmwareCase{"ZeroTime2", "12,0.25,6,2,\"A1\"", true},
                                           FirmwareCase{"ZeroTime0", "12,0.25,6,0,\"A1\"", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReplayTest, SetUpBoxesTakeTheFileValuesWithAPoint) {
    SavedTest t;
    t.line3 = "3,2.5,1.5,12.5,3.72,11,95.5";
    t.line4 = "4.5,10.6,.5,9,18,1";
    t.sample(0, 500);
    save("boxes.1", t);
    platform::setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    const std::string partNumber = u().PartNumber.Text(), timeBase = u().TimeBase.Text();
    replayWatching({"boxes.1"}, [&] {
        EXPECT_EQ(u().PartNumber.Text(), "3");
        EXPECT_EQ(u().FillTime.Text(), "2.5");
        EXPECT_EQ(u().StabTime.Text(), "1.5");
        EXPECT_EQ(u().ReadTime.Text(), "12.5");
        EXPECT_EQ(u().FlowSlopeLim.Text(), "11");
        EXPECT_EQ(u().PressReference.Text(), "95.5");
        EXPECT_EQ(u().LeakLimit.Text(), "4.5");
        EXPECT_EQ(u().CalLeak.Text(), "10.6");
        EXPECT_EQ(u().FlowZero.Text(), "0.5");
        EXPECT_EQ(u().FlowNegLimit.Text(), "9");
        EXPECT_EQ(u().PressureTol.Text(), "18");
        EXPECT_EQ(u().TimeBase.Text(), "1");
    });
    platform::resetRegionalLocale();
    // Back to the user's values when the replay ends.
    EXPECT_EQ(u().PartNumber.Text(), partNumber);
    EXPECT_EQ(u().TimeBase.Text(), timeBase);
}

TEST_F(ReplayTest, SavingAfterAReplayWritesOnlyTheLiveSamplesWithTheLiveOffset) {
    session->ring.record(0, 510, "R");
    session->ring.record(1, 520, "R");
    session->TempComp = 7;
    save("offset.1", SavedTest().flat(0, 200, 700, 99).blankLast(99));
    replay({"offset.1"});
    EXPECT_EQ(session->TempComp, 7);
    main->Save_Click();
    const std::string saved = platform::readFile(platform::joinPath(saveFolder, "0604A1.1"));
    const std::size_t samples = saved.find("\r\n0,510,");
    ASSERT_NE(samples, std::string::npos) << saved;
    EXPECT_EQ(saved.substr(samples), "\r\n0,510,7,\"R\"\r\n1,520,7,\"R\"\r\n0,0,7,\"\"\r\n");
}

struct NoFileCase {
    const char* name;
    bool chosen;
};

class ReplayNoFileTest : public ReplayTest, public ::testing::WithParamInterface<NoFileCase> {};

TEST_P(ReplayNoFileTest, NoChosenFileShowsTheMessageAndDrawsNothing) {
    save("some.1", SavedTest().flat(0, 100, 700));
    if (GetParam().chosen) {
        choose(*chooser, saveFolder, {"some.1"});
        session->GraphFiles.fill(""); // as printing leaves them
    }
    main->Graph.trigger();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().text, kNoFile);
    EXPECT_EQ(dialogs.last().title, "QM5275");
    EXPECT_EQ(dialogs.last().buttons, platform::Buttons::OK);
    EXPECT_TRUE(blank());
    EXPECT_EQ(session->ReplayMode, 0);
}

INSTANTIATE_TEST_SUITE_P(Slots, ReplayNoFileTest,
                         ::testing::Values(NoFileCase{"NothingChosen", false},
                                           NoFileCase{"ChosenButEmptiedByPrinting", true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct BadFileCase {
    const char* name;
    std::function<void(SavedTest&)> spoil; // empty: the file is missing
    std::string says;
};

class ReplayBadFileTest : public ReplayTest, public ::testing::WithParamInterface<BadFileCase> {};

// The second of three files cannot be read: the first stays drawn, the
// third is not drawn, the message names the file, and nothing of the bad
// file reaches the chart, the set-up window or the ring.
TEST_P(ReplayBadFileTest, MessageNamesTheFileAndTheReplayStopsThere) {
    const BadFileCase& c = GetParam();
    save("good.1", SavedTest().flat(0, 100, 600));
    SavedTest bad;
    bad.line3 = "9,5,5,10,3.72,10,100";
    bad.flat(0, 100, 700);
    std::string badPath = platform::joinPath(saveFolder, "bad.2");
    save("bad.2", bad);
    save("good.3", SavedTest().flat(0, 100, 800));
    choose(*chooser, saveFolder, {"good.1", "bad.2", "good.3"});
    if (c.spoil)
        c.spoil(bad), save("bad.2", bad);
    else
        QFile::remove(QString::fromStdString(badPath));
    session->ring.record(3, 333, "S");
    main->Graph.trigger();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find(badPath), std::string::npos) << dialogs.last().text;
    EXPECT_NE(dialogs.last().text.find(c.says), std::string::npos) << dialogs.last().text;
    EXPECT_TRUE(drawnAt(55, 600, designPen(2)));
    EXPECT_FALSE(drawnAt(55, 700, designPen(3)));
    EXPECT_FALSE(drawnAt(55, 800, designPen(4)));
    EXPECT_EQ(u().PartNumber.Text(), "1");
    EXPECT_EQ(session->ReplayMode, 0);
    EXPECT_EQ(session->ring.HistCount, 1);
    EXPECT_EQ(session->ring.HistValue[0], 333);
    EXPECT_TRUE(main->Stop_Command.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplayBadFileTest,
    ::testing::Values(
        BadFileCase{"Missing", {}, "cannot be opened"},
        BadFileCase{"EndsWithinItsHeader",
                    [](SavedTest& f) {
                        f.line4.clear();
                        f.line5.clear();
                        f.samples.clear();
                    },
                    "ends within its first five lines"},
        BadFileCase{"NumberThatIsNone", [](SavedTest& f) { f.line3 = "9,5,five,10,3.72,10,100"; },
                    "Line 3 of the test data file"},
        BadFileCase{"HeaderLineShort", [](SavedTest& f) { f.line4 = "5,10.6,490,10,20"; },
                    "Line 4 of the test data file"},
        BadFileCase{"SampleLineShort", [](SavedTest& f) { f.samples[2] = "20,700,0"; },
                    "Line 8 of the test data file"},
        BadFileCase{"SampleOutsideSixteenBits", [](SavedTest& f) { f.samples[4] = "40,40000,0,\"R\""; },
                    "Line 10 of the test data file"},
        BadFileCase{"TopEqualsBottom", [](SavedTest& f) { f.line2 = "700,700,500,1.6,10"; }, "Line 2"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReplayTest, FullScaleFlowZeroDrawsTheTraceWithoutALeakLimitLine) {
    g().LeakLimitCheckBox.setValue(1);
    SavedTest t;
    t.line2 = "1000,400,500,1.6,0";
    t.sample(0, 600).sample(50, 900).sample(100, 600).sample(150, 900);
    save("zero.1", t);
    replay({"zero.1"});
    EXPECT_EQ(dialogs.count(Kind::MessageBox), 0u);
    EXPECT_TRUE(drawnAt(75, 750, designPen(2)));
    EXPECT_TRUE(drawnAt(125, 750, designPen(2)));
    // No line from the first point to the later ones.
    EXPECT_FALSE(drawnAt(75, 600, designPen(2)));
    const QImage& img = chart().image();
    int leak = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            leak += pixelAt(img, QPoint(x, y)) == designPen(4);
    EXPECT_EQ(leak, 0);
    EXPECT_EQ(session->ReplayMode, 0);
}

TEST_F(ReplayTest, LeakLimitLineAndCompensatedTraceInTheFilePens) {
    g().LeakLimitCheckBox.setValue(1);
    SavedTest t;
    t.line5 = "10,0.5,5,2,\"A1\""; // zero time 2: the compensated trace is drawn in the read phase
    t.flat(0, 200, 600, 100, "R");
    save("leak.1", t);
    replay({"leak.1"});
    // Leak limit 5 of full scale 10: half way between zero flow and the top.
    const double y = 400 + 600.0 / 6 + 600.0 * 5 / 6 * 0.5;
    EXPECT_TRUE(drawnAt(400, y, designPen(4)));
    EXPECT_TRUE(drawnAt(55, 600, designPen(2)));
    EXPECT_TRUE(drawnAt(55, 700, designPen(3)));
}

// The main window's commands are held off while the replay lets events in;
// they come back as they were.
TEST_F(ReplayTest, CommandsAreHeldOffWhileTheReplayRunsAndComeBackAfter) {
    std::vector<std::string> names;
    SavedTest t;
    for (int x = 0; x < 770; ++x)
        t.sample(x, 500 + (x * 7) % 400);
    t.blankLast();
    for (int k = 0; k < 40; ++k) {
        names.push_back("long." + std::to_string(k));
        save(names.back(), t);
    }
    main->Save.setEnabled(false);
    struct Seen {
        bool ran = false;
        int replayMode = 0;
        bool graph = true, start = true, reset = true, clear = true, mode = true, port = true, setUp = true;
        std::string caption;
    } seen;
    QTimer::singleShot(0, [&] {
        seen.ran = true;
        seen.replayMode = session->ReplayMode;
        seen.graph = main->Graph.Enabled();
        seen.start = main->Stop_Command.Enabled();
        seen.reset = main->Command2.Enabled();
        seen.clear = main->Command4.Enabled();
        seen.mode = main->Trend_Screen_Item(0).Enabled();
        seen.port = main->Setup_Item(1).Enabled();
        seen.setUp = main->SetUp_Item.Enabled();
        main->Graph.trigger(); // held off: no second replay
        main->Trend_Screen_Item(0).trigger();
        seen.caption = main->Stop_Command.Caption();
    });
    replay(names);
    ASSERT_TRUE(seen.ran) << "no events were let in during the replay";
    EXPECT_EQ(seen.replayMode, -1);
    EXPECT_FALSE(seen.graph);
    EXPECT_FALSE(seen.start);
    EXPECT_FALSE(seen.reset);
    EXPECT_FALSE(seen.clear);
    EXPECT_FALSE(seen.mode);
    EXPECT_FALSE(seen.port);
    EXPECT_FALSE(seen.setUp);
    EXPECT_EQ(seen.caption, "Start Plotting");
    EXPECT_TRUE(main->Trend_Screen_Item(2).Checked());
    EXPECT_EQ(session->ReplayMode, 0);
    EXPECT_TRUE(main->Graph.Enabled());
    EXPECT_TRUE(main->Stop_Command.Enabled());
    EXPECT_TRUE(main->Trend_Screen_Item(0).Enabled());
    EXPECT_FALSE(main->Save.Enabled());
    EXPECT_FALSE(main->MSComm1.PortOpen());
}

// Closing the main window while a replay runs ends the program after the
// file being drawn, not after the whole list.
TEST_F(ReplayTest, ClosingTheWindowDuringAReplayStopsIt) {
    SavedTest t;
    for (int x = 0; x < 770; ++x)
        t.sample(x, 500 + (x * 7) % 400);
    std::vector<std::string> names;
    for (int k = 0; k < 40; ++k) {
        names.push_back("close." + std::to_string(k));
        save(names.back(), t);
    }
    bool closed = false;
    QTimer::singleShot(0, [&] { closed = main->close(); });
    replay(names);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(session->ReplayMode, 0);
    EXPECT_EQ(main->PlotFooter.ToolTipText().find(platform::joinPath(saveFolder, "close.39")),
              std::string::npos);
}

TEST(FilePen, ZeroThenTwoToNineAndRoundAgain) {
    int pen = 0;
    std::vector<int> seen;
    for (int i = 0; i < 10; ++i)
        seen.push_back(pen = nextFilePen(pen));
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 2, 3}));
}
