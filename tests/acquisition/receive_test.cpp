// The packet parser and the test-start and read-start scaling, through the
// real windows.
#include "acquisition/module.h"
#include "fixture.h"
#include "platform/failure.h"
#include "platform/numbers.h"

#include <QLocale>

using namespace testsupport;
using namespace acquisition;

class ParseTest : public Qm5275Test {
protected:
    void SetUp() override {
        Qm5275Test::SetUp();
        make();
    }
};

TEST_F(ParseTest, FirstTwoEventsOnlyCountThenTheThirdDecodes) {
    main->ChunkCount = 0;
    u().Version.setText("");
    clock = 5;
    main->Parse(base.text());
    main->Parse(base.text());
    EXPECT_EQ(main->ChunkCount, 2);
    EXPECT_EQ(main->StartTime, 5);
    EXPECT_EQ(u().Version.Text(), "");
    main->Parse(base.text());
    EXPECT_EQ(u().Version.Text(), "3.72");
    EXPECT_EQ(u().PartNumber.Text(), "01");
    EXPECT_EQ(st().Text2.Text(), "Y");
}

TEST_F(ParseTest, TimeBaseCodes) {
    struct Case {
        const char* before;
        const char* code;
        const char* fill;
        const char* timeBase;
        const char* fillTime;
    } cases[] = {{"1", "2", "033", "0.1", "3.3"},
                 {"0.1", "1", "033", "1", "33"},
                 {"1", "3", "033", "1", "33"},
                 {"0.1", "3", "050", "0.1", "5"},
                 {"1", "x", "033", "0.1", "3.3"}};
    for (const Case& c : cases) {
        u().TimeBase.setText(c.before);
        Pkt p = base;
        p.tb = c.code;
        p.fill = c.fill;
        feed(p);
        EXPECT_EQ(u().TimeBase.Text(), c.timeBase) << c.code;
        EXPECT_EQ(u().FillTime.Text(), c.fillTime) << c.code;
    }
}

TEST_F(ParseTest, NewerFirmwareBoxesShownOrHiddenKeepingTheirTexts) {
    struct Case {
        const char* version;
        const char* zt;
        bool shown;
    } cases[] = {{"400", "005", true}, {"399", "005", false}, {"400", "000", false}, {"410", "abc", true}};
    for (const Case& c : cases) {
        u().MinFlow.setText("old");
        Pkt p = base;
        p.version = c.version;
        p.zt = c.zt;
        p.minflow = "123";
        feed(p);
        EXPECT_EQ(u().MinFlow.Visible(), c.shown) << c.version << c.zt;
        EXPECT_EQ(u().Text14.Visible(), c.shown) << c.version << c.zt;
        EXPECT_EQ(u().MinFlow.Text(), c.shown ? "123" : "old") << c.version << c.zt;
    }
    Pkt p = base;
    p.version = "400";
    p.zt = "005";
    feed(p);
    EXPECT_EQ(u().Version.Text(), "4");
    EXPECT_EQ(u().ZeroTime.Text(), "0.5");
}

TEST_F(ParseTest, FlowReadingsAndZeroSelection) {
    struct Case {
        const char* flow;
        const char* shown;
    } flows[] = {{"0123", "123"}, {"12ab", "12"}, {"abcd", "0"}};
    for (const Case& c : flows) {
        feed(base.with(&Pkt::flow, c.flow));
        EXPECT_EQ(st().Text5.Text(), c.shown) << c.flow;
    }
    struct Zero {
        const char* code;
        const char* before;
        const char* after;
    } zeros[] = {{"1", "STAB", "CAL"}, {"2", "CAL", "STAB"}, {"3", "STAB", "STAB"}, {"x", "STAB", "CAL"}};
    for (const Zero& z : zeros) {
        st().Text16.setText(z.before);
        feed(base.with(&Pkt::zsel, z.code));
        EXPECT_EQ(st().Text16.Text(), z.after) << z.code;
    }
}

TEST_F(ParseTest, TextWithoutStxChangesNothingAndTwoPacketsDecodeTheFirst) {
    feed(base);
    main->Parse("garbage without a start");
    EXPECT_EQ(u().PartNumber.Text(), "01");
    Pkt second = base;
    second.part = "07";
    main->Parse(base.with(&Pkt::part, "05").text() + second.text());
    EXPECT_EQ(u().PartNumber.Text(), "05");
}

TEST_F(ParseTest, CutPacketGivesShortFields) {
    std::string cut = base.text().substr(0, 20);
    main->ChunkCount = 2;
    main->Parse(cut);
    EXPECT_EQ(st().Text6.Text(), "0"); // the flow scale cut to its first character
    EXPECT_EQ(u().PressureTol.Text(), "");
}

TEST_F(ParseTest, VersionUsesAPointWhateverTheRegionalSeparator) {
    platform::setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    feed(base);
    EXPECT_EQ(u().Version.Text(), "3.72");
    feed(base.with(&Pkt::fill, "033"));
    EXPECT_EQ(u().FillTime.Text(), "3.3");
    platform::resetRegionalLocale();
}

class ScalingWindowsTest : public ParseTest {};

TEST_F(ScalingWindowsTest, TestStartPicksTheTimeScale) {
    struct Case {
        const char* tb;
        const char* zt;
        const char* fill;
        const char* stab;
        const char* read;
        const char* caption;
        const char* secPerDiv;
        const char* total;
        const char* label7;
    } cases[] = {
        {"2", "020", "200", "150", "250", "X1", "1.00", "77.1", "70"},
        {"1", "000", "003", "003", "003", "X10", "0.10", "7.7", "7"},
    };
    for (const Case& c : cases) {
        Pkt p = base;
        p.tb = c.tb;
        p.zt = c.zt;
        p.fill = c.fill;
        p.stab = c.stab;
        p.read = c.read;
        feed(p.with(&Pkt::status, "Y"));
        feed(p.with(&Pkt::status, "F"));
        EXPECT_EQ(g().TimeIncrement.Caption(), c.caption);
        EXPECT_EQ(g().SecPerDiv.Text(), c.secPerDiv);
        EXPECT_EQ(g().DivisionsDisplayed.Text(), "77.1");
        EXPECT_EQ(g().TotalTimeDisplayed.Text(), c.total);
        EXPECT_EQ(main->TimeAxis[7]->Caption(), c.label7);
        EXPECT_EQ(main->NumberSecPerDiv.Caption(), c.secPerDiv);
    }
    // 771 s or more keeps the previous scale.
    Pkt p = base;
    p.tb = "1";
    p.fill = "771";
    feed(p.with(&Pkt::status, "Y"));
    feed(p.with(&Pkt::status, "F"));
    EXPECT_EQ(g().TimeIncrement.Caption(), "X10");
    EXPECT_EQ(session->chart.PixelsPerSample, 10);
}

TEST_F(ScalingWindowsTest, ReadStartTakesOverScaleAndZeroAndRescalesTheChart) {
    feed("S");
    feed("R");
    EXPECT_EQ(g().FlowScaleFact.Text(), "257");
    EXPECT_EQ(g().FlowZero.Text(), "0490"); // CAL: the packet's flow zero as sent
    EXPECT_EQ(g().HistMaxValue.Text(), "1775");
    EXPECT_EQ(g().HistMinValue.Text(), "233");
    EXPECT_EQ(g().FlowZeroYaxisValue.Text(), "490");
    EXPECT_EQ(session->chart.ChartMax, 1775);
    EXPECT_EQ(session->chart.ChartMin, 233);
    EXPECT_EQ(d().Hist1Max.Text(), "1775");
    EXPECT_EQ(d().Hist1Max_Leak.Text(), "1775");
    EXPECT_EQ(d().Text7.Text(), "0");
    EXPECT_EQ(d().FlowZero_Leak2.Text(), "490");
    EXPECT_EQ(d().LeakLimitCountCalculation.Text(), "1132");
    EXPECT_NE(main->PlotFooter.Caption().find("Part #01  ,Set Pressure: 100 PSI,  Cal Leak: 0010 SCCM,  "),
              std::string::npos);

    // Full-scale flow 100 and the same flow scale: the range is not recomputed ...
    u().MaximumFlow.setText("100");
    g().HistMaxValue.setText("4095"); // the chart scaled elsewhere in between
    g().HistMinValue.setText("0");
    ResetTrendChart(*session);
    feed("S");
    feed("R");
    EXPECT_EQ(g().HistMaxValue.Text(), "1775");
    EXPECT_EQ(session->chart.ChartMax, 1775); // ... and the chart is still rescaled to the boxes
    EXPECT_EQ(session->chart.ChartMin, 233);
    // ... but a flow scale that differs from the last one recomputes it with the bias.
    feed("S");
    session->LastFlowScale = "";
    feed("R");
    EXPECT_EQ(g().HistMaxValue.Text(), "15420");
    EXPECT_EQ(g().HistMinValue.Text(), "0");
    EXPECT_EQ(g().FlowZeroYaxisValue.Text(), "2570");
}

TEST_F(ScalingWindowsTest, StabZeroSelectionTakesTheFlowOfTheFirstReadPacket) {
    base.zsel = "2";
    feed("S", "0600");
    feed("R", "0512");
    EXPECT_EQ(g().FlowZero.Text(), "512");
}

TEST_F(ScalingWindowsTest, FullScaleFlowZeroRepeatsTheReadStart) {
    u().MaximumFlow.setText("0");
    feed("S");
    feed("R");
    EXPECT_EQ(session->PrevCalStatus, "S"); // the read start failed at the leak-limit count
    feed("R");
    EXPECT_EQ(session->PrevCalStatus, "S");
}

TEST_F(ScalingWindowsTest, RangeAboveTheTopIsCutWithAMessage) {
    u().MaximumFlow.setText("500");
    CalcPlotRange(*session);
    EXPECT_EQ(session->PlotMax, 32767);
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().text, "At maximum Y value. Y Axis Scaling Will Be Inaccurate");
    EXPECT_EQ(dialogs.last().title, "QM5275");
}

// The top is set and its message shown before the bottom is worked out; a
// bottom outside the 16-bit range fails that last step only.
TEST_F(ScalingWindowsTest, TopCutAndMessageStandWhenTheBottomOverflows) {
    session->PlotMax = 111;
    session->PlotMin = 22;
    g().FlowZero.setText("50000"); // a = 51285, bottom 50000 - (32767 - 50000) x 0.2 = 53446.6
    EXPECT_THROW(CalcPlotRange(*session), platform::Failure);
    EXPECT_EQ(session->PlotMax, 32767);
    EXPECT_EQ(session->PlotMin, 22);
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().text, "At maximum Y value. Y Axis Scaling Will Be Inaccurate");
}

TEST_F(ScalingWindowsTest, TemperatureCompensationOffsetHeldUntilTheNextZeroPhase) {
    main->Trend_Screen_Item_Click(0); // continuous: every packet is drawn
    base.version = "400";
    base.zt = "010";
    base.tc = "0.50";
    feed("Y", "0600");
    feed("Z", "0600");
    feed("Z", "0590");
    feed("F", "0580");
    EXPECT_EQ(session->HeldTempComp, 10);
    EXPECT_EQ(d().InitialZeroCount.Text(), "600");
    EXPECT_EQ(d().FinalZeroCount.Text(), "580");
    EXPECT_EQ(d().TemperatureFactor.Text(), "0.50");
    feed("R", "0700");
    EXPECT_EQ(session->TempComp, 10);
    EXPECT_EQ(d().Temperature.Text(), "10");
    base.zt = "000";
    feed("R", "0700");
    EXPECT_EQ(session->TempComp, 0);
}
