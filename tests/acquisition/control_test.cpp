// Acquisition control: start and stop, pens and clearing, the chart commands,
// the trend-mode and port menus, and the receive path on a real pseudo-terminal.
#include "fixture.h"
#include "platform/numbers.h"
#include "tests/common/pty_pair.h"

using namespace testsupport;
using namespace acquisition;

class ControlTest : public Qm5275Test {
protected:
    void SetUp() override {
        Qm5275Test::SetUp();
        mapComPort(1, pty.devicePath());
        mapComPort(2, pty2.devicePath());
        make();
    }
    void TearDown() override {
        if (main && main->MSComm1.PortOpen()) main->MSComm1.setPortOpen(false);
        Qm5275Test::TearDown();
    }
    // A start or stop by the button, as the user presses it.
    void press() { main->Stop_Command.press(); }
    PtyPair pty;
    PtyPair pty2;
};

TEST_F(ControlTest, StartOpensThePortAndStopClosesIt) {
    press();
    EXPECT_EQ(main->Stop_Command.Caption(), "Stop Plotting");
    EXPECT_EQ(main->Stop_Command.BackColor(), kLightRed);
    EXPECT_TRUE(main->MSComm1.PortOpen());
    EXPECT_TRUE(main->acquiring());
    EXPECT_EQ(main->ChunkCount, 0);
    press();
    EXPECT_EQ(main->Stop_Command.Caption(), "Start Plotting");
    EXPECT_EQ(main->Stop_Command.BackColor(), kLightGreen);
    EXPECT_FALSE(main->MSComm1.PortOpen());
    EXPECT_FALSE(main->acquiring());
}

TEST_F(ControlTest, PensAndTraceNumbersInSingleTestWithEightPerScreen) {
    main->Trend_Screen_Item_Click(1);
    std::vector<int> pens;
    std::vector<std::string> numbers;
    for (int i = 0; i < 10; ++i) {
        main->LeftRightScreen.PSet(5, 1000, platform::rgb(255, 0, 0));
        press();
        pens.push_back(main->PlotColourNumber);
        numbers.push_back(pc().plotnumbertext.Text());
        bool cleared = main->LeftRightScreen.pointColor(5, 1000) != platform::rgb(255, 0, 0);
        EXPECT_EQ(cleared, i == 9) << i;
        press();
    }
    EXPECT_EQ(pens, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 2}));
    EXPECT_EQ(numbers, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "1"}));
}

TEST_F(ControlTest, ContinuousNeverClearsAndChoosingAModeResetsTheTraceCount) {
    main->Trend_Screen_Item_Click(0);
    for (int i = 0; i < 12; ++i) {
        main->LeftRightScreen.PSet(5, 1000, platform::rgb(255, 0, 0));
        press();
        EXPECT_EQ(main->LeftRightScreen.pointColor(5, 1000), platform::rgb(255, 0, 0));
        press();
    }
    main->Trend_Screen_Item_Click(2);
    EXPECT_EQ(main->TracesOnScreen, 0);
    EXPECT_TRUE(main->Trend_Screen_Item(2).Checked());
    EXPECT_FALSE(main->Trend_Screen_Item(0).Checked());
    main->Trend_Screen_Item_Click(2);
    EXPECT_TRUE(main->Trend_Screen_Item(2).Checked());
}

TEST_F(ControlTest, ResetChartPositionAndResetTime) {
    press();
    main->PlotPos = 300;
    main->Text2.setText("12.5");
    clock = 42;
    main->Command2_Click();
    EXPECT_FALSE(main->MSComm1.PortOpen());
    EXPECT_EQ(main->Stop_Command.Caption(), "Start Plotting");
    EXPECT_EQ(main->PlotPos, 0);
    EXPECT_EQ(main->Text3.Text(), "0");
    EXPECT_EQ(main->StartTime, 42);
    main->Reset_Command_Click();
    EXPECT_EQ(main->Text2.Text(), "0");
    EXPECT_TRUE(waitFor([&] { return !main->acquiring(); }));
}

TEST_F(ControlTest, PortChoiceWhilePlottingClosesThePortAndKeepsTheButton) {
    press();
    main->Setup_Item(1).trigger();
    EXPECT_FALSE(main->MSComm1.PortOpen());
    EXPECT_EQ(main->MSComm1.CommPort(), 2);
    EXPECT_EQ(main->Stop_Command.Caption(), "Stop Plotting");
    EXPECT_TRUE(main->Setup_Item(1).Checked());
    EXPECT_FALSE(main->Setup_Item(0).Checked());
    EXPECT_FALSE(main->acquiring());
    main->Setup_Item(1).trigger();
    EXPECT_EQ(main->MSComm1.CommPort(), 2);
    press(); // only sets the button back
    EXPECT_EQ(main->Stop_Command.Caption(), "Start Plotting");
    EXPECT_FALSE(main->MSComm1.PortOpen());
    press(); // starts on port 2
    EXPECT_TRUE(main->MSComm1.PortOpen());
}

TEST_F(ControlTest, PortThatCannotBeOpenedEndsAcquisitionWithAMessage) {
    mapComPort(1, platform::joinPath(home, "no-such-device"));
    press();
    EXPECT_FALSE(main->MSComm1.PortOpen());
    EXPECT_FALSE(main->acquiring());
    EXPECT_EQ(main->Stop_Command.Caption(), "Start Plotting");
    EXPECT_EQ(main->Stop_Command.BackColor(), kLightGreen);
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find("Comm Port 1"), std::string::npos);
    EXPECT_NE(dialogs.last().text.find("no-such-device"), std::string::npos);
}

TEST_F(ControlTest, ReceiveEventsJoinTheChunksAndDecodeAfterTheFirstTwo) {
    press();
    Pkt a = base, b = base, c = base;
    a.part = "11";
    b.part = "12";
    c.part = "13";
    u().PartNumber.setText("none");
    // Each chunk is a little more than the receive threshold, so one event each.
    std::string ca = a.text() + "\r\n", cb = b.text() + "\r\n", cc = c.text() + "\r\n";
    pty.send(ca);
    ASSERT_TRUE(waitFor([&] { return main->ChunkCount == 1; }));
    pty.send(cb);
    ASSERT_TRUE(waitFor([&] { return main->ChunkCount == 2; }));
    EXPECT_EQ(u().PartNumber.Text(), "none");
    EXPECT_EQ(d().Text2.Text(), "3");
    pty.send(cc);
    ASSERT_TRUE(waitFor([&] { return u().PartNumber.Text() != "none"; }));
    EXPECT_EQ(u().PartNumber.Text(), "12"); // the older chunk comes first
    d().Show();
    EXPECT_EQ(d().Text1.Text(), cc + cb); // the diagnostics show the newer first
    // While the window is open its box follows every event.
    Pkt e = base;
    e.part = "14";
    const std::string ce = e.text() + "\r\n";
    pty.send(ce);
    ASSERT_TRUE(waitFor([&] { return d().Text1.Text() == ce + cc; }));
}

// Bytes of the upper half on the line (noise in a column the parser does not
// read, a character in a text field) move no field of the packet.
TEST_F(ControlTest, BytesOfTheUpperHalfOnTheLineMoveNoField) {
    press();
    Pkt p = base;
    p.part = std::string("1\xE9");
    p.status = "R";
    p.tol = "15";
    std::string bytes = p.text();
    bytes[10] = '\xB0'; // a column that is not read
    const std::string chunk = bytes + "\r\n";
    u().PressureTol.setText("none");
    // One chunk at a time, each a little more than the receive threshold; a
    // chunk the line happens to split only delays the first whole pair.
    for (int i = 0; i < 12 && u().PressureTol.Text() != "15"; ++i) {
        const double events = platform::leniently(d().Text2.Text());
        pty.send(chunk);
        ASSERT_TRUE(waitFor([&] { return platform::leniently(d().Text2.Text()) > events; })) << i;
    }
    EXPECT_EQ(u().PressureTol.Text(), "15");
    EXPECT_EQ(u().PartNumber.Text(), "1\u00E9");
    EXPECT_EQ(u().PressReference.Text(), "100");
    EXPECT_EQ(st().Text2.Text(), "R");
    EXPECT_EQ(st().Text5.Text(), "490");
    EXPECT_EQ(u().FillTime.Text(), "20");
}

TEST_F(ControlTest, BacklogEndsAcquisitionWithAMessage) {
    press();
    main->AcquisitionTimer.setEnabled(false);
    std::string flood;
    for (int i = 0; i < 8; ++i)
        flood += base.text();
    // Hold the receive events off so the characters pile up, then check.
    main->MSComm1.OnComm = nullptr;
    pty.send(flood);
    ASSERT_TRUE(waitFor([&] { return main->MSComm1.InBufferCount() > 345; }));
    main->AcquisitionCheck();
    EXPECT_FALSE(main->MSComm1.PortOpen());
    EXPECT_FALSE(main->acquiring());
    EXPECT_EQ(main->Stop_Command.Caption(), "Start Plotting");
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find("more than 345"), std::string::npos);
}

TEST_F(ControlTest, LostPortEndsAcquisitionWithAMessage) {
    press();
    pty.hangUp();
    ASSERT_TRUE(waitFor([&] { return !main->acquiring(); }));
    EXPECT_EQ(main->Stop_Command.Caption(), "Start Plotting");
    EXPECT_FALSE(main->MSComm1.PortOpen());
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find("was lost"), std::string::npos);
}

// The automatic mode clears the chart as the single-test mode does; the pens
// go on from where they are.
TEST_F(ControlTest, AutomaticModeClearsAfterEightTraces) {
    main->Trend_Screen_Item_Click(2);
    std::vector<std::string> numbers;
    for (int i = 0; i < 10; ++i) {
        main->LeftRightScreen.PSet(5, 1000, platform::rgb(255, 0, 0));
        press();
        numbers.push_back(pc().plotnumbertext.Text());
        bool cleared = main->LeftRightScreen.pointColor(5, 1000) != platform::rgb(255, 0, 0);
        EXPECT_EQ(cleared, i == 9) << i;
        press();
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "1"}));
}

// A start always begins with two receive events that only count.
TEST_F(ControlTest, StartSetsTheChunkCountBackToZero) {
    main->ChunkCount = 2;
    press();
    EXPECT_EQ(main->ChunkCount, 0);
}

// Choosing the port that is checked already changes nothing, even while plotting.
TEST_F(ControlTest, ChoosingTheCheckedPortKeepsPlotting) {
    press();
    main->Setup_Item(0).trigger();
    EXPECT_TRUE(main->MSComm1.PortOpen());
    EXPECT_TRUE(main->acquiring());
    EXPECT_EQ(main->MSComm1.CommPort(), 1);
    EXPECT_TRUE(main->Setup_Item(0).Checked());
}

// The port's failure message says why the system refused it.
TEST_F(ControlTest, PortFailureMessageGivesTheSystemsReason) {
    mapComPort(1, platform::joinPath(home, "no-such-device"));
    press();
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    const std::string& text = dialogs.last().text;
    std::size_t at = text.find("cannot be opened: ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_GT(text.size(), at + 18) << text;
}

// The backlog rule: 345 characters waiting (5 x the threshold of 69) are
// still allowed, 346 end acquisition.
TEST_F(ControlTest, BacklogLimitIsMoreThanFiveThresholds) {
    press();
    main->AcquisitionTimer.setEnabled(false);
    main->MSComm1.OnComm = nullptr;
    pty.send(std::string(345, 'x'));
    ASSERT_TRUE(waitFor([&] { return main->MSComm1.InBufferCount() == 345; }));
    main->AcquisitionCheck();
    EXPECT_TRUE(main->acquiring());
    EXPECT_TRUE(main->MSComm1.PortOpen());
    EXPECT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 0u);
    pty.send("x");
    ASSERT_TRUE(waitFor([&] { return main->MSComm1.InBufferCount() == 346; }));
    main->AcquisitionCheck();
    EXPECT_FALSE(main->acquiring());
    EXPECT_FALSE(main->MSComm1.PortOpen());
}

// The acquisition check runs after each receive event, not only on its timer:
// an event that finds the port closed (by a replay, say) ends acquisition.
TEST_F(ControlTest, ReceiveEventRunsTheAcquisitionCheck) {
    press();
    main->AcquisitionTimer.setEnabled(false);
    main->MSComm1.setPortOpen(false);
    EXPECT_TRUE(main->acquiring());
    main->MSComm1_OnComm();
    EXPECT_FALSE(main->acquiring());
    EXPECT_EQ(main->Stop_Command.Caption(), "Stop Plotting"); // a closed port keeps the caption
}
