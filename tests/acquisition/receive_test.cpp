// The packet parser and the test-start and read-start scaling, through the
// real windows.
#include "acquisition/module.h"
#include "acquisition/packet.h"
#include "fixture.h"
#include "platform/events.h"
#include "platform/failure.h"
#include "platform/files.h"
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

// A packet the line cut short, whether the text ends or the next packet's STX
// follows, is decoded as nothing: no box changes and no sample is drawn.
TEST_F(ParseTest, CutPacketLeavesTheBoxesAndAddsNoSample) {
    main->Trend_Screen_Item_Click(0); // continuous: every decoded packet is a sample
    session->SkipCounter = 1;
    Pkt next = base;
    next.flow = "0700";
    next.part = "09";
    Pkt first = base;
    first.flow = "0600";
    first.part = "05";
    const std::string whole = first.text();
    struct Case {
        const char* name;
        std::string text;
        bool decoded;
    } cases[] = {{"cut at the end", whole.substr(0, 20), false},
                 {"cut one short", whole.substr(0, 66), false},
                 {"cut before the next packet", whole.substr(0, 40) + next.text(), false},
                 {"whole", whole, true},
                 {"whole before the next packet", whole + "\r\n" + next.text(), true}};
    for (const Case& c : cases) {
        u().PartNumber.setText("none");
        st().Text6.setText("none");
        session->ring.empty();
        main->ChunkCount = 2;
        main->Parse(c.text);
        EXPECT_EQ(u().PartNumber.Text(), c.decoded ? "05" : "none") << c.name;
        EXPECT_EQ(st().Text6.Text(), c.decoded ? "257" : "none") << c.name;
        EXPECT_EQ(session->ring.HistCount, c.decoded ? 1 : 0) << c.name;
    }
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

// Raised from inside a serial or timer handler (the read start on a live line)
// the message is shown without waiting; elsewhere (start-up, the Rescale
// button) the box waits for its OK as before.
TEST_F(ScalingWindowsTest, RangeCutMessageOfTheReceivePathDoesNotWait) {
    u().MaximumFlow.setText("500");
    platform::EventGate::deliver([&] { CalcPlotRange(*session); });
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().text, "At maximum Y value. Y Axis Scaling Will Be Inaccurate");
    EXPECT_FALSE(dialogs.last().waited);
    CalcPlotRange(*session);
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 2u);
    EXPECT_TRUE(dialogs.last().waited);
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

// Every field of a packet lands in its box: distinct values in all 23 columns.
TEST_F(ParseTest, EveryFieldGoesToItsBox) {
    Pkt p;
    p.version = "410";
    p.part = "23";
    p.mode = "C";
    p.status = "Y";
    p.completion = "A";
    p.press = "125";
    p.flow = "0617";
    p.scale = "0300";
    p.zero = "0480";
    p.tb = "2";
    p.zt = "015";
    p.fill = "042";
    p.stab = "036";
    p.read = "120";
    p.maxslope = "07";
    p.minflow = "004";
    p.tc = "1.25";
    p.leak = "0003";
    p.cal = "0012";
    p.zsel = "2";
    p.slope = "011";
    p.neg = "013";
    p.tol = "15";
    feed(p);
    struct Box {
        platform::TextBox* box;
        const char* text;
    } boxes[] = {{&u().Version, "4.1"},        {&u().PartNumber, "23"},  {&u().PressReference, "125"},
                 {&u().FlowZero, "0480"},      {&u().TimeBase, "0.1"},   {&u().FillTime, "4.2"},
                 {&u().StabTime, "3.6"},       {&u().ReadTime, "12"},    {&u().LeakLimit, "0003"},
                 {&u().CalLeak, "0012"},       {&u().PressureTol, "15"}, {&u().FlowSlopeLim, "011"},
                 {&u().FlowNegLimit, "013"},   {&u().MinFlow, "004"},    {&u().MaxSlope, "07"},
                 {&u().ZeroTime, "1.5"},       {&u().TCFactor, "1.25"},  {&st().Text1, "C"},
                 {&st().Text2, "Y"},           {&st().Text3, "A"},       {&st().Text5, "617"},
                 {&st().Text6, "300"},         {&st().Text7, "213"},     {&st().Text16, "STAB"},
                 {&d().FlowScaleFactor, "300"}};
    for (const Box& b : boxes)
        EXPECT_EQ(b.box->Text(), b.text) << b.box->accessibleName();
}

// The older firmware hides all four new-firmware boxes and their captions.
TEST_F(ParseTest, OlderFirmwareHidesAllEightNewFirmwareControls) {
    QM5275SetUp& s = u();
    platform::Control* controls[] = {&s.MinFlow, &s.MaxSlope, &s.ZeroTime, &s.TCFactor,
                                     &s.Text4,   &s.Text5,    &s.Text9,    &s.Text14};
    for (const char* version : {"400", "399", "410"}) {
        feed(base.with(&Pkt::version, version).with(&Pkt::zt, "005"));
        bool shown = std::string(version) != "399";
        for (platform::Control* c : controls)
            EXPECT_EQ(c->Visible(), shown) << version;
    }
}

// A time count that is no number fails its step only: the box keeps its text.
TEST_F(ParseTest, TimeCountThatIsNoNumberKeepsItsBox) {
    feed(base.with(&Pkt::fill, "033"));
    ASSERT_EQ(u().FillTime.Text(), "3.3");
    feed(base.with(&Pkt::fill, "0x3").with(&Pkt::stab, "040"));
    EXPECT_EQ(u().FillTime.Text(), "3.3");
    EXPECT_EQ(u().StabTime.Text(), "4");
}

// Time base 1 s: the counts are seconds and the test start picks the scale
// from them without dividing; a test start at Z picks it as at F.
TEST_F(ScalingWindowsTest, TestStartAtZeroPhaseAndTheSkippingRows) {
    struct Case {
        const char* start; // the status after Y
        const char* fill;
        const char* caption;
        int pps, skip;
        const char* secPerDiv;
        const char* label7;
    } cases[] = {{"Z", "400", "/10", 1, 9, "10.00", "700"},
                 {"F", "200", "/5", 1, 4, "5.00", "350"},
                 {"Z", "100", "/2", 1, 1, "2.00", "140"},
                 {"F", "020", "X2", 2, 0, "0.50", "35"}};
    for (const Case& c : cases) {
        Pkt p = base;
        p.version = "400";
        p.tb = "1";
        p.zt = "000";
        p.fill = c.fill;
        p.stab = "000";
        p.read = "000";
        feed(p.with(&Pkt::status, "Y"));
        feed(p.with(&Pkt::status, c.start));
        EXPECT_EQ(g().TimeIncrement.Caption(), c.caption) << c.fill;
        EXPECT_EQ(session->chart.PixelsPerSample, c.pps) << c.fill;
        EXPECT_EQ(session->chart.SkipSamples, c.skip) << c.fill;
        EXPECT_EQ(g().SecPerDiv.Text(), c.secPerDiv) << c.fill;
        EXPECT_EQ(main->TimeAxis[7]->Caption(), c.label7) << c.fill;
    }
    // A cycle time without a row keeps the scale, but the time boxes are worked out again.
    g().SecPerDiv.setText("3.00");
    Pkt p = base;
    p.tb = "1";
    p.fill = "900";
    feed(p.with(&Pkt::status, "Y"));
    feed(p.with(&Pkt::status, "F"));
    EXPECT_EQ(g().TimeIncrement.Caption(), "X2");
    EXPECT_EQ(g().SecPerDiv.Text(), "0.50");
    // No test start without the ready status before it.
    feed(base.with(&Pkt::tb, "1").with(&Pkt::fill, "000").with(&Pkt::status, "R")); // 400 s: "/10"
    feed(base.with(&Pkt::status, "F"));
    EXPECT_EQ(g().TimeIncrement.Caption(), "X2");
}

// The read start copies the set-up values into the diagnostics and works out
// the time boxes again; a zero selection other than CAL or STAB keeps the flow zero.
TEST_F(ScalingWindowsTest, ReadStartDiagnosticsAndOtherZeroSelection) {
    base.scale = "0300";
    base.zsel = "3";
    feed("S");
    session->TempComp = 10;
    g().SecPerDiv.setText("4.00");
    feed("R");
    EXPECT_EQ(g().FlowScaleFact.Text(), "300");
    EXPECT_EQ(g().FlowZero.Text(), "490");
    EXPECT_EQ(d().MaximumFlowSetUp.Text(), "10");
    EXPECT_EQ(d().LeakLimitSetUp.Text(), "0005");
    EXPECT_EQ(d().UncompensatedMaximumRawFlowCount.Text(), "1990"); // 10 x 10 x 300 / 20 + 490
    EXPECT_EQ(d().CompensatedMaximumRawFlowCount.Text(), "2000");
    EXPECT_EQ(g().SecPerDiv.Text(), "1.00");
    EXPECT_EQ(g().TotalTimeDisplayed.Text(), "77.1");
}

// STAB: only the first R packet after S sets the flow zero; the leak-limit
// count is worked out from the packet's own flow zero.
TEST_F(ScalingWindowsTest, StabZeroOnlyAtTheReadStartAndTheLeakCountFromThePacketZero) {
    base.zsel = "2";
    feed("S", "0600");
    feed("R", "0512");
    feed("R", "0530");
    EXPECT_EQ(g().FlowZero.Text(), "512");
    // PlotMax 1285 + 512 = 1797; 490 + 5 / 10 x (1797 - 490) = 1143.5, halves to even
    EXPECT_EQ(g().HistMaxValue.Text(), "1797");
    EXPECT_EQ(d().LeakLimitCountCalculation.Text(), "1144");
}

// The offset is taken once, where the zero phase ends (Z followed by F);
// further fill packets keep it. A zero phase beginning in a test without zero
// time (a Y that was not drawn before it) sets it to 0.
TEST_F(ScalingWindowsTest, OffsetTakenOnlyWhereTheZeroPhaseEnds) {
    main->Trend_Screen_Item_Click(0);
    base.version = "400";
    base.zt = "010";
    base.tc = "0.50";
    feed("Y", "0600");
    feed("Z", "0600");
    feed("F", "0580");
    EXPECT_EQ(session->HeldTempComp, 10);
    feed("F", "0500");
    feed("S", "0500");
    EXPECT_EQ(session->TempComp, 10);
    base.zt = "000";
    session->PrevTestStatus = "Y";
    feed("Z", "0500");
    EXPECT_EQ(session->TempComp, 0);
}

// The line carries one byte a character; the serial control hands the parser
// each byte as its Latin-1 character, which takes two bytes of the program's
// text when it is not ASCII. A byte of the upper half inside a packet moves no
// field: every box shows what the same packet with "?" in that column shows,
// with the byte's character in place of the "?".
TEST_F(ParseTest, ByteOfTheUpperHalfInsideAPacketMovesNoField) {
    Pkt p;
    p.version = "410";
    p.mode = "C";
    p.status = "R";
    p.completion = "A";
    p.press = "125";
    p.flow = "0617";
    p.zt = "015";
    p.fill = "042";
    p.leak = "0003";
    p.zsel = "2";
    p.neg = "013";
    p.tol = "15";
    const std::string packet = p.text();
    ASSERT_EQ(packet.size(), packet::kPacketLength);
    ASSERT_EQ(packet.find('?'), std::string::npos);
    auto boxes = [&] {
        std::vector<platform::TextBox*> b{
            &u().Version,     &u().PartNumber,   &u().PressReference, &u().FlowZero,  &u().TimeBase,
            &u().FillTime,    &u().StabTime,     &u().ReadTime,       &u().LeakLimit, &u().CalLeak,
            &u().PressureTol, &u().FlowSlopeLim, &u().FlowNegLimit,   &u().MinFlow,   &u().MaxSlope,
            &u().ZeroTime,    &u().TCFactor,     &st().Text1,         &st().Text2,    &st().Text3,
            &st().Text5,      &st().Text6,       &st().Text7,         &st().Text16,   &d().FlowScaleFactor};
        std::vector<std::string> texts;
        for (platform::TextBox* box : b)
            texts.push_back(box->accessibleName() + "=" + box->Text());
        return texts;
    };
    auto decode = [&](std::size_t pos, char byte) {
        std::string bytes = packet;
        bytes[pos] = byte;
        main->ChunkCount = 2;
        main->Parse(platform::fromSingleByte(bytes));
        return std::make_pair(boxes(), session->pkt);
    };
    struct Case {
        std::size_t pos;
        unsigned char byte;
    } cases[] = {
        {9, 0xE9},  // a column the parser does not read, before most fields
        {58, 0xB0}, // the one after the zero selection
        {6, 0xB0},  // the mode code, right before the test status
        {5, 0xE9},  // the part number
        {50, 0xFF}, // the leak limit
        {1, 0xE9},  // the version code, which then is no number
    };
    for (const Case& c : cases) {
        const std::string character = platform::fromSingleByte(std::string(1, static_cast<char>(c.byte)));
        auto [refBoxes, refFields] = decode(c.pos, '?');
        auto [gotBoxes, gotFields] = decode(c.pos, static_cast<char>(c.byte));
        auto withByte = [&](std::string t) {
            for (std::size_t at = t.find('?'); at != std::string::npos;
                 at = t.find('?', at + character.size()))
                t.replace(at, 1, character);
            return t;
        };
        ASSERT_EQ(gotBoxes.size(), refBoxes.size());
        for (std::size_t i = 0; i < refBoxes.size(); ++i)
            EXPECT_EQ(gotBoxes[i], withByte(refBoxes[i])) << "byte at " << c.pos;
        EXPECT_EQ(gotFields.TestStatus, "R") << "byte at " << c.pos;
        EXPECT_EQ(gotFields.PktPressureTol, "15") << "byte at " << c.pos;
        EXPECT_EQ(gotFields.ModeCode, withByte(refFields.ModeCode)) << "byte at " << c.pos;
        EXPECT_EQ(gotFields.PktPartNumber, withByte(refFields.PktPartNumber)) << "byte at " << c.pos;
        EXPECT_EQ(gotFields.PktLeakLimit, withByte(refFields.PktLeakLimit)) << "byte at " << c.pos;
    }
    EXPECT_EQ(u().Version.Text(), "4.1"); // from the packets before the last, whose code was a number
}
