// The history transfer and the mode panel over a real pseudo-terminal, with
// the test in the instrument's place.
#include "fixture.h"
#include "paramset/text.h"
#include "platform/comm.h"

#include <functional>

using namespace history_test;
using platform::ScriptedDialogs;

namespace {

const std::string kRequest = frame("1");
const std::string kHeader = "1Q12345";
std::string record(int k, const std::string& relay = "4") {
    return "1" + std::to_string(k) + ",05,123,0.25,N," + std::to_string(k * 60) + "," + relay;
}

} // namespace

TEST_F(InstrumentTest, RequestWithNoInstrumentEndsAfterTheWatchdog) {
    f().setStatus("old text");
    f().cmdRequest.press();
    EXPECT_EQ(fromProgram(3), kRequest);
    EXPECT_TRUE(f().MSComm1.PortOpen());
    EXPECT_TRUE(f().Timer1.Enabled());
    EXPECT_TRUE(f().NoResponse);
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    EXPECT_FALSE(f().cmdSave.Enabled() || f().cmdSetMode.Enabled() || f().cmdReqMode.Enabled());
    EXPECT_TRUE(f().cmdRequest.Enabled() && f().cmdCancel.Enabled() && f().cmdExit.Enabled());
    ASSERT_TRUE(closedByWatchdog());
    EXPECT_EQ(f().StatusBar1.PanelText(1), "Error - No response from QM5275");
    EXPECT_FALSE(f().Timer1.Enabled());
    EXPECT_FALSE(f().NoResponse);
    EXPECT_TRUE(exchangeButtonsEnabled());
    EXPECT_EQ(f().RecCount, -1);
    EXPECT_EQ(f().HistRecords.size(), 101u);
}

TEST_F(InstrumentTest, FullTransferListsStoresAndAcknowledgesEveryFrame) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    EXPECT_EQ(answer(kHeader), kAck);
    EXPECT_EQ(f().Label3.Caption(), "GP  -Rej +Rej");
    EXPECT_EQ(answer("117,05,123,0.25,N,0,4"), kAck);
    EXPECT_EQ(answer("118,06,77,1.5,P,100000000,25"), kAck);
    EXPECT_EQ(answer("119,07,78,2,N,soon,0"), kAck); // a bad time field: still answered
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");      // told at the end
    EXPECT_EQ(answer("120,08,79,3,N,60,0"), kAck);
    EXPECT_TRUE(f().MSComm1.PortOpen());
    EXPECT_FALSE(f().NoResponse);
    ASSERT_TRUE(closedByWatchdog()); // silence after the last record
    EXPECT_EQ(f().StatusBar1.PanelText(1), "1 of 4 records could not be read");
    EXPECT_TRUE(exchangeButtonsEnabled());
    EXPECT_EQ(listLines(),
              (std::vector<std::string>{"SN = 12345  Model: Birch",
                                        "17    05  123           0.25      Jan 01/04 00:00:00   On   Off  Off",
                                        "18    06  77             1.5  *P  Mar 03/07 09:46:40   Off  On   On ",
                                        "QM5275 Power UP",
                                        "Unreadable record: 19,07,78,2,N,soon,0",
                                        "20    08  79               3      Jan 01/04 00:01:00   Off  Off  Off"}));
    EXPECT_EQ(f().RecCount, 4);
    ASSERT_EQ(f().HistRecords.size(), 101u);
    EXPECT_EQ(joined(f().HistRecords[0]), "SN = 12345;Model: Birch");
    EXPECT_EQ(joined(f().HistRecords[1]), "17;05;123;0.25;;Jan 01/04 00:00:00;4");
    EXPECT_EQ(joined(f().HistRecords[2]), "18;06;77;1.5;*P;Mar 03/07 09:46:40;25");
    EXPECT_TRUE(f().HistRecords[3].isUnreadable());
    EXPECT_EQ(joined(f().HistRecords[3]), "19,07,78,2,N,soon,0");
    EXPECT_EQ(joined(f().HistRecords[4]), "20;08;79;3;;Jan 01/04 00:01:00;0");
    // Saved, every record has its row and the status still counts the unreadable one.
    dialogs.choose(path("whole.xlsx"));
    f().cmdSave.press();
    EXPECT_EQ(f().StatusBar1.PanelText(1), "History data was successfully saved. 1 of 4 records could not be read");
    const Sheet sheet = readSheet(path("whole.xlsx"));
    EXPECT_EQ(rowOf(sheet, 6), (std::vector<std::string>{"Unreadable record", "19,07,78,2,N,soon,0"}));
    EXPECT_EQ(rowOf(sheet, 7).at(0), "20");
    EXPECT_EQ(sheet.size(), 7u);
}

TEST_F(InstrumentTest, ACountStopsWithCanAndTheWatchdogEndsAfterTheLastAck) {
    f().txtNumValues.setText("3");
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    EXPECT_EQ(answer("1X99"), kAck);
    EXPECT_EQ(f().Label3.Caption(), "GP   BP   GE  ");
    EXPECT_EQ(answer(record(1)), kAck);
    EXPECT_EQ(answer(record(2)), kAck);
    EXPECT_EQ(answer(record(3)), kCan);
    EXPECT_EQ(f().AckChar, history::CAN);
    // An instrument that goes on sending is answered with CAN, and the
    // watchdog, not restarted by those answers, still ends the transfer.
    int sentAfterCan = 0;
    for (int k = 4; k < 14 && f().MSComm1.PortOpen(); ++k) {
        pty.send(frame(record(k)));
        const std::string reply = fromProgram(1, 150);
        if (!reply.empty()) {
            EXPECT_EQ(reply, kCan) << k;
        }
        ++sentAfterCan;
        idle(100);
    }
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_LT(sentAfterCan, 10);
    EXPECT_TRUE(exchangeButtonsEnabled());
    EXPECT_GE(f().List1.ListCount(), 4);
    EXPECT_EQ(f().List1.List(3).substr(0, 2), "3 ");
}

TEST_F(InstrumentTest, CountZeroTakesTheHeaderOnly) {
    f().txtNumValues.setText("0");
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    EXPECT_EQ(answer(kHeader), kCan);
    EXPECT_EQ(f().List1.ListCount(), 1);
    EXPECT_TRUE(closedByWatchdog());
}

TEST_F(InstrumentTest, ABlankWordFractionOrNegativeCountNeverStops) {
    for (const char* count : {"", "all", "1.5", "-1"}) {
        f().txtNumValues.setText(count);
        f().cmdRequest.press();
        ASSERT_EQ(fromProgram(3), kRequest) << count;
        EXPECT_EQ(answer(kHeader), kAck) << count;
        EXPECT_EQ(answer(record(1)), kAck) << count;
        EXPECT_EQ(answer(record(2)), kAck) << count;
        EXPECT_EQ(f().RecCount, 2);
        ASSERT_TRUE(closedByWatchdog());
    }
}

TEST_F(InstrumentTest, CancelAnswersTheNextRecordWithCanAfterKeepingIt) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    EXPECT_EQ(answer(kHeader), kAck);
    EXPECT_EQ(answer(record(1)), kAck);
    f().cmdCancel.press();
    EXPECT_TRUE(f().MSComm1.PortOpen()); // CANCEL only changes the next answer
    EXPECT_EQ(f().List1.ListCount(), 2);
    EXPECT_EQ(answer(record(2)), kCan);
    EXPECT_EQ(f().List1.ListCount(), 3);
    EXPECT_EQ(joined(f().HistRecords[2]), "2;05;123;0.25;;Jan 01/04 00:02:00;4");
    ASSERT_TRUE(closedByWatchdog());
    // The next REQUEST answers with ACK again.
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    EXPECT_EQ(answer(kHeader), kAck);
    EXPECT_EQ(f().List1.ListCount(), 1);
}

// REQUEST while a record is on its way: that record is answered with CAN and
// not kept, the new request goes out once the line has been quiet, and the
// new history has its own header and every record, and saves.
TEST_F(InstrumentTest, RequestDuringATransferStopsTheOldHistoryAndStartsANewOne) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    EXPECT_EQ(answer(kHeader), kAck);
    EXPECT_EQ(answer(record(1)), kAck);
    pty.send(frame(record(2))); // in flight as REQUEST is pressed
    f().cmdRequest.press();
    EXPECT_EQ(f().List1.ListCount(), 0);
    EXPECT_FALSE(exchangeButtonsEnabled());
    EXPECT_EQ(fromProgram(1), kCan);
    EXPECT_EQ(f().List1.ListCount(), 0);
    EXPECT_EQ(f().RecCount, -1);
    // Nothing goes out until the line has been quiet for the watchdog's time.
    EXPECT_EQ(fromProgram(1, 300), "");
    EXPECT_EQ(fromProgram(3), kRequest);
    EXPECT_TRUE(f().MSComm1.PortOpen());
    EXPECT_EQ(answer("1S777"), kAck);
    EXPECT_EQ(answer(record(1, "0")), kAck);
    EXPECT_EQ(answer(record(2, "0")), kAck);
    ASSERT_TRUE(closedByWatchdog());
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    EXPECT_EQ(f().Label3.Caption(), "GP   BP   GE  ");
    EXPECT_EQ(listLines(), (std::vector<std::string>{"SN = 777  Model: Alder",
                                                     "1     05  123           0.25      Jan 01/04 00:01:00   Off  Off  Off",
                                                     "2     05  123           0.25      Jan 01/04 00:02:00   Off  Off  Off"}));
    dialogs.choose(path("again.xlsx"));
    f().cmdSave.press();
    EXPECT_EQ(f().StatusBar1.PanelText(1), "History data was successfully saved");
    const Sheet sheet = readSheet(path("again.xlsx"));
    EXPECT_EQ(rowOf(sheet, 2), (std::vector<std::string>{"SN = 777", "Model: Alder"}));
    EXPECT_EQ(rowOf(sheet, 4).at(0), "2");
    EXPECT_EQ(sheet.size(), 4u);
}

// A transfer whose last frame went unanswered (a stray byte before it, a cut
// or overlong frame, a receive overflow) ended early: the status says so
// with the record count, and so does SAVE, which still saves what came. A
// history whose instrument fell silent after an answered record is whole.
TEST_F(InstrumentTest, AHistoryThatEndedEarlySaysSo) {
    const std::string stx(1, history::STX);
    struct Case {
        const char* name;
        std::function<void()> end; // after the header and record 1 were answered
        const char* status;
    } cases[] = {
        {"silent after an answered record", [] {}, ""},
        {"a stray ETX before record 2",
         [&] { pty.send(std::string(1, history::ETX) + frame(record(2))); },
         "History is incomplete after 1 record: the transfer broke off"},
        {"STX zz before record 2", [&] { pty.send(stx + "zz" + frame(record(2))); },
         "History is incomplete after 1 record: the transfer broke off"},
        {"a cut frame", [&] { pty.send(stx + "12,05,12"); },
         "History is incomplete after 1 record: the transfer broke off"},
        {"a frame longer than the receive buffer's bound",
         [&] {
             for (int i = 0; i < 6; ++i) {
                 pty.send((i == 0 ? stx + "12,05," : std::string()) + std::string(900, 'x'));
                 idle(30);
             }
             pty.send(",0.25,N,0,4" + std::string(1, history::ETX));
         },
         "History is incomplete after 1 record: the transfer broke off"},
        {"a frame over the input buffer in one burst",
         [&] { pty.send(frame("12,05," + std::string(2000, 'x') + ",0.25,N,0,4")); },
         "History is incomplete after 1 record: the receive buffer overflowed"},
        {"an overflow, then answered records",
         [&] {
             f().MSComm1.injectEvent(platform::CommControl::comEventRxOver);
             ASSERT_TRUE(waitFor([&] { return f().StatusBar1.PanelText(1) == "Error - RX buffer overflow"; }));
             EXPECT_EQ(answer(record(2)), kAck);
         },
         "History is incomplete after 2 records: the receive buffer overflowed"},
    };
    for (const Case& c : cases) {
        f().cmdRequest.press();
        ASSERT_EQ(fromProgram(3), kRequest) << c.name;
        ASSERT_EQ(answer(kHeader), kAck) << c.name;
        ASSERT_EQ(answer(record(1)), kAck) << c.name;
        c.end();
        ASSERT_TRUE(closedByWatchdog()) << c.name;
        EXPECT_EQ(fromProgram(1, 50), "") << c.name; // nothing more was answered
        EXPECT_EQ(f().StatusBar1.PanelText(1), c.status) << c.name;
        dialogs.choose(path("early.xlsx"));
        f().cmdSave.press();
        EXPECT_EQ(f().StatusBar1.PanelText(1),
                  "History data was successfully saved" + std::string(*c.status ? ". " : "") + c.status)
            << c.name;
        EXPECT_EQ(rowOf(readSheet(path("early.xlsx")), 3).at(0), "1") << c.name;
    }
}

// No header at all: characters came, so it is no silent instrument, but no
// history came either; SAVE keeps saying so.
TEST_F(InstrumentTest, NoHeaderMeansNoHistoryCame) {
    const std::string stx(1, history::STX);
    const std::string statusPacket = stx + std::string(66, '0'); // a status stream, no frames
    for (const std::string& line : {stx + "1Q12", statusPacket + statusPacket + statusPacket}) {
        f().cmdRequest.press();
        ASSERT_EQ(fromProgram(3), kRequest);
        pty.send(line);
        ASSERT_TRUE(closedByWatchdog());
        EXPECT_EQ(f().StatusBar1.PanelText(1), "No history came from QM5275");
        EXPECT_EQ(f().List1.ListCount(), 0);
        dialogs.choose(path("none.xlsx"));
        f().cmdSave.press();
        EXPECT_EQ(f().StatusBar1.PanelText(1), "History data was successfully saved. No history came from QM5275");
    }
}

// A history stopped by the count is whole, also when the line drops before
// the watchdog's tick.
TEST_F(InstrumentTest, AHistoryStoppedByTheCountStaysWholeWhenTheLineDrops) {
    f().txtNumValues.setText("2");
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    ASSERT_EQ(answer(kHeader), kAck);
    ASSERT_EQ(answer(record(1)), kAck);
    ASSERT_EQ(answer(record(2)), kCan);
    pty.hangUp();
    ASSERT_TRUE(waitFor([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    dialogs.choose(path("counted.xlsx"));
    f().cmdSave.press();
    EXPECT_EQ(f().StatusBar1.PanelText(1), "History data was successfully saved");
    EXPECT_EQ(readSheet(path("counted.xlsx")).size(), 4u);
}

// CANCEL while the new request waits for a quiet line stops the new history at its first frame.
TEST_F(InstrumentTest, CancelWhileTheNewRequestWaitsStopsTheNewHistory) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    ASSERT_EQ(answer(kHeader), kAck);
    f().cmdRequest.press();
    f().cmdCancel.press();
    EXPECT_EQ(fromProgram(3), kRequest);
    EXPECT_EQ(answer("1S777"), kCan);
    ASSERT_TRUE(closedByWatchdog());
    EXPECT_EQ(listLines(), (std::vector<std::string>{"SN = 777  Model: Alder"}));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
}

TEST_F(InstrumentTest, APortThatCannotBeOpenedSendsNothing) {
    testsupport::mapComPort(1, dir.filePath("no-such-device").toStdString());
    f().cmdRequest.press();
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().text, "Can't open comm port");
    EXPECT_EQ(dialogs.last().buttons, platform::Buttons::OK);
    EXPECT_EQ(dialogs.last().title, platform::Dialogs::programTitle());
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_TRUE(exchangeButtonsEnabled());
    EXPECT_EQ(f().List1.ListCount(), 0);
    // The watchdog restarted before the opening still ticks, quietly.
    EXPECT_TRUE(f().Timer1.Enabled());
    EXPECT_TRUE(waitFor([&] { return !f().Timer1.Enabled(); }));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
}

TEST_F(InstrumentTest, AReadWithTheEndOfOneFrameAndTheStartOfTheNextLosesTheStart) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    pty.send(frame(kHeader) + std::string(1, history::STX) + "117,05,");
    EXPECT_EQ(fromProgram(1), kAck);
    EXPECT_TRUE(f().RxBuffer.empty());
    EXPECT_EQ(f().List1.ListCount(), 1);
    // The rest of the cut frame holds an end but no start: it is never listed.
    pty.send("123,0.25,N,0,4" + std::string(1, history::ETX));
    EXPECT_EQ(fromProgram(1, 300), "");
    EXPECT_EQ(f().List1.ListCount(), 1);
    EXPECT_EQ(f().RecCount, 0);
}

TEST_F(InstrumentTest, FramesOfOtherCodesAndNoiseAreDroppedWithoutAnAnswer) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    EXPECT_EQ(answer(kHeader), kAck);
    // A record split over two reads is put together.
    pty.send(std::string(1, history::STX) + "117,05,1");
    idle(50);
    pty.send("23,0.25,N,0,4" + std::string(1, history::ETX));
    EXPECT_EQ(fromProgram(1), kAck);
    EXPECT_EQ(f().List1.ListCount(), 2);
    // Then noise and frames of other codes: no answer, nothing listed. (The
    // watchdog runs from the last answer, so these stay well within its 500 ms.)
    pty.send("noise" + frame("2abc"));
    EXPECT_EQ(fromProgram(1, 120), "");
    pty.send(frame(""));
    EXPECT_EQ(fromProgram(1, 120), "");
    EXPECT_EQ(f().RecCount, 1);
    EXPECT_EQ(f().List1.ListCount(), 2);
    EXPECT_TRUE(f().RxBuffer.empty());
    ASSERT_TRUE(closedByWatchdog());
}

TEST_F(InstrumentTest, ASlowInstrumentLosesTheRest) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    EXPECT_EQ(answer(kHeader), kAck);
    ASSERT_TRUE(closedByWatchdog());
    pty.send(frame(record(1))); // too late: the port is closed
    idle(100);
    EXPECT_EQ(f().List1.ListCount(), 1);
    EXPECT_EQ(f().StatusBar1.PanelText(1), ""); // the header did arrive
}

TEST_F(InstrumentTest, SerialErrorsAreReportedAndAnOverflowDropsTheBuffer) {
    struct Case {
        int event;
        const char* text;
    } cases[] = {{platform::CommControl::comEventBreak, "Error - break received"},
                 {platform::CommControl::comEventFrame, "Error - framing error"},
                 {platform::CommControl::comEventOverrun, "Error - data lost"},
                 {platform::CommControl::comEventRxParity, "Error - Parity error"},
                 {platform::CommControl::comEventTxFull, "Error - TX buffer full"},
                 {platform::CommControl::comEventDCB, "Error - retrieving DCB"},
                 {platform::CommControl::comEventRxOver, "Error - RX buffer overflow"}};
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    for (const Case& c : cases) {
        f().RxBuffer = std::string(1, history::STX) + "1part";
        f().MSComm1.injectEvent(c.event);
        EXPECT_TRUE(waitFor([&] { return f().StatusBar1.PanelText(1) == c.text; })) << c.event;
        EXPECT_EQ(f().RxBuffer.empty(), c.event == platform::CommControl::comEventRxOver) << c.event;
    }
    // An error event goes on to look for a whole frame in what was received.
    f().RxBuffer = frame(kHeader);
    f().MSComm1.injectEvent(platform::CommControl::comEventFrame);
    EXPECT_EQ(fromProgram(1), kAck);
    EXPECT_EQ(f().List1.ListCount(), 1);
}

TEST_F(InstrumentTest, TheStoreGrowsAtTheHundredthRecord) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    EXPECT_EQ(answer(kHeader), kAck);
    for (int k = 1; k <= 99; ++k)
        ASSERT_EQ(answer(record(k)), kAck) << k;
    EXPECT_EQ(f().HistRecords.size(), 101u);
    EXPECT_EQ(f().HistRecordsMax, 100);
    EXPECT_EQ(answer(record(100)), kAck);
    EXPECT_EQ(f().HistRecords.size(), 201u);
    EXPECT_EQ(f().HistRecordsMax, 200);
    EXPECT_EQ(joined(f().HistRecords[100]), "100;05;123;0.25;;Jan 01/04 01:40:00;4");
    EXPECT_EQ(joined(f().HistRecords[99]), "99;05;123;0.25;;Jan 01/04 01:39:00;4");
}

// ---------------------------------------------------------------- the mode panel

TEST_F(InstrumentTest, GetModeShowsTheReplyAndTheWatchdogClosesThePort) {
    f().cmdReqMode.press();
    EXPECT_EQ(fromProgram(3), frame("8"));
    EXPECT_TRUE(f().Timer1.Enabled());
    EXPECT_TRUE(f().cmdSave.Enabled() && f().cmdRequest.Enabled() && f().cmdSetMode.Enabled());
    pty.send(frame("821"));
    EXPECT_TRUE(waitFor([&] { return f().txtCurrentMode.Text() == "RUN"; }));
    EXPECT_TRUE(f().optRun.Value());
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().text, "Test is in progress! Mode cannot be changed");
    EXPECT_EQ(fromProgram(1, 200), ""); // a mode reply is not answered
    EXPECT_TRUE(f().MSComm1.PortOpen());
    ASSERT_TRUE(closedByWatchdog());
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
}

TEST_F(InstrumentTest, ChangeModeSendsTheChosenDigit) {
    struct Case {
        platform::OptionButton* (*option)(history::Form1&);
        const char* body;
    } cases[] = {{nullptr, "9?"},
                 {[](history::Form1& w) { return &w.optData; }, "93"},
                 {[](history::Form1& w) { return &w.optSetUp; }, "90"},
                 {[](history::Form1& w) { return &w.optCal; }, "91"},
                 {[](history::Form1& w) { return &w.optRun; }, "92"}};
    for (const Case& c : cases) {
        if (c.option) c.option(f())->setValue(true);
        f().cmdSetMode.press();
        EXPECT_EQ(fromProgram(3), frame(c.body)) << c.body;
        ASSERT_TRUE(closedByWatchdog());
        EXPECT_EQ(f().StatusBar1.PanelText(1), "Error - No response from QM5275");
    }
    pty.send(frame("830")); // after the watchdog the port is closed: nothing changes
    idle(100);
    EXPECT_EQ(f().txtCurrentMode.Text(), "");
}

TEST_F(InstrumentTest, ModeReplyDuringAChangeShowsTheMode) {
    f().optCal.setValue(true);
    f().cmdSetMode.press();
    EXPECT_EQ(fromProgram(3), frame("91"));
    pty.send(frame("810"));
    EXPECT_TRUE(waitFor([&] { return f().txtCurrentMode.Text() == "CALIBRATE"; }));
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
    ASSERT_TRUE(closedByWatchdog());
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
}

TEST_F(InstrumentTest, ModeButtonsWithAPortThatCannotBeOpened) {
    testsupport::mapComPort(1, dir.filePath("no-such-device").toStdString());
    f().setStatus("before");
    f().cmdReqMode.press();
    f().cmdSetMode.press();
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 2u);
    EXPECT_EQ(dialogs.asked()[0].text, "Can't open comm port!");
    EXPECT_EQ(dialogs.asked()[1].text, "Can't open comm port!");
    EXPECT_FALSE(f().Timer1.Enabled());
    EXPECT_FALSE(f().NoResponse);
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
}

TEST_F(InstrumentTest, APortOfTheFileThatIsNoOptionIsUsedByTheRequests) {
    testsupport::PtyPair seventh;
    testsupport::mapComPort(7, seventh.devicePath());
    writeBytes(dir.filePath("HISTPARAMS.DAT"), "\"7\"\r\n");
    open();
    f().cmdRequest.press();
    EXPECT_EQ(f().MSComm1.CommPort(), 7);
    EXPECT_EQ(seventh.receive(3, std::chrono::milliseconds(2000)), kRequest);
    EXPECT_EQ(fromProgram(1, 100), "");
    f().MSComm1.setPortOpen(false);
}

TEST_F(InstrumentTest, ChoosingAnotherPortDuringAnExchangeIsRefused) {
    testsupport::PtyPair second;
    testsupport::mapComPort(2, second.devicePath());
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    f().optComm2.setValue(true);
    f().cmdReqMode.setEnabled(true);
    f().cmdReqMode.press();
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().text, "Can't open comm port!");
    ASSERT_TRUE(closedByWatchdog());
    // The next exchange takes the new port.
    f().cmdReqMode.press();
    EXPECT_EQ(second.receive(3, std::chrono::milliseconds(2000)), frame("8"));
    f().MSComm1.setPortOpen(false);
}

// ---------------------------------------------------------------- a vanished instrument, the line's characters

// The far end closes after the header, three records and 12 bytes of the
// fourth: the program says so, closes the port, gives the buttons back and
// marks the history as incomplete, also once it is saved.
TEST_F(InstrumentTest, AVanishedInstrumentIsReportedAndTheHistoryMarkedIncomplete) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    ASSERT_EQ(answer(kHeader), kAck);
    for (int k = 1; k <= 3; ++k)
        ASSERT_EQ(answer(record(k)), kAck) << k;
    pty.send(std::string(1, history::STX) + record(4).substr(0, 11));
    pty.hangUp();
    ASSERT_TRUE(waitFor([&] { return dialogs.count(ScriptedDialogs::Kind::MessageBox) == 1; }));
    const ScriptedDialogs::Question& q = dialogs.last();
    EXPECT_EQ(q.text.rfind("Comm Port 1 (" + pty.devicePath() + ") was lost: ", 0), 0u) << q.text;
    EXPECT_GT(q.text.size(), ("Comm Port 1 (" + pty.devicePath() + ") was lost: ").size()); // the system's reason
    EXPECT_EQ(q.icon, platform::Icon::Exclamation);
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_FALSE(f().Timer1.Enabled());
    EXPECT_TRUE(exchangeButtonsEnabled());
    EXPECT_TRUE(f().cmdRequest.Enabled() && f().cmdCancel.Enabled());
    EXPECT_EQ(f().StatusBar1.PanelText(1), "History is incomplete after 3 records: the port was lost");
    EXPECT_EQ(f().List1.ListCount(), 4);
    EXPECT_EQ(f().RecCount, 3);
    EXPECT_TRUE(f().RxBuffer.empty());
    idle(700); // the watchdog stays quiet
    EXPECT_EQ(f().StatusBar1.PanelText(1), "History is incomplete after 3 records: the port was lost");
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);

    dialogs.choose(path("partial.xlsx"));
    f().cmdSave.press();
    EXPECT_EQ(f().StatusBar1.PanelText(1),
              "History data was successfully saved. History is incomplete after 3 records: the port was lost");
    EXPECT_EQ(readSheet(path("partial.xlsx")).size(), 5u);
}

// A lost port during a mode request is reported too; no history is marked.
TEST_F(InstrumentTest, AVanishedInstrumentDuringAModeRequestIsReported) {
    f().cmdReqMode.press();
    ASSERT_EQ(fromProgram(3), frame("8"));
    pty.hangUp();
    ASSERT_TRUE(waitFor([&] { return dialogs.count(ScriptedDialogs::Kind::MessageBox) == 1; }));
    EXPECT_NE(dialogs.last().text.find(") was lost: "), std::string::npos);
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_FALSE(f().Timer1.Enabled());
    EXPECT_TRUE(exchangeButtonsEnabled());
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
}

// Each byte of the line is one character: the columns of a record with bytes
// above 127 in its fields line up as those of any other, and the store and the
// workbook keep the characters.
TEST_F(InstrumentTest, BytesAbove127AreOneCharacterEach) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    ASSERT_EQ(answer("1\xC9" "42"), kAck); // model letter E9 upper case
    ASSERT_EQ(answer("117,\xB0" "5,caf\xE9,0.2\xB5,\xE9,0,4"), kAck);
    ASSERT_EQ(answer("118,05,123,0.25,N,0,4"), kAck);
    EXPECT_EQ(listLines(),
              (std::vector<std::string>{"SN = 42  Model: \xC3\x89",
                                        "17    \xC2\xB0" "5  caf\xC3\xA9          0.2\xC2\xB5  *\xC3\xA9  Jan 01/04 00:00:00   On   Off  Off",
                                        "18    05  123           0.25      Jan 01/04 00:00:00   On   Off  Off"}));
    EXPECT_EQ(joined(f().HistRecords[1]), "17;\xC2\xB0" "5;caf\xC3\xA9;0.2\xC2\xB5;*\xC3\xA9;Jan 01/04 00:00:00;4");
    ASSERT_TRUE(closedByWatchdog());
    dialogs.choose(path("latin1.xlsx"));
    f().cmdSave.press();
    const Sheet sheet = readSheet(path("latin1.xlsx"));
    EXPECT_EQ(rowOf(sheet, 2).at(1), "Model: \xC3\x89");
    EXPECT_EQ(rowOf(sheet, 3).at(2), "caf\xC3\xA9");
}

// A line that never closes a frame does not grow the receive buffer without
// bound, and a frame that follows is still taken.
TEST_F(InstrumentTest, TheReceiveBufferIsBounded) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    ASSERT_EQ(answer(kHeader), kAck);
    f().Timer1.setEnabled(false); // the line stays open however long this takes
    // A start, then 40,000 characters that never end the frame.
    std::size_t most = 0;
    for (int i = 0; i < 40; ++i) {
        pty.send((i == 0 ? std::string(1, history::STX) : std::string()) + std::string(1000, 'x'));
        idle(20);
        ASSERT_TRUE(waitFor([&] { return f().MSComm1.InBufferCount() == 0; }));
        most = std::max(most, f().RxBuffer.size());
    }
    EXPECT_LE(most, history::Form1::kRxBufferLimit);
    EXPECT_GT(most, 1000u);
    // The next whole frame is taken.
    EXPECT_EQ(answer(record(1)), kAck);
    EXPECT_EQ(f().RecCount, 1);
}

// The bound counts line characters: a frame of 3,000 characters above 127
// (6,000 bytes of the program's text) coming in parts is still taken whole.
TEST_F(InstrumentTest, TheReceiveBufferBoundCountsLineCharacters) {
    f().cmdRequest.press();
    ASSERT_EQ(fromProgram(3), kRequest);
    ASSERT_EQ(answer(kHeader), kAck);
    f().Timer1.setEnabled(false); // the line stays open however long this takes
    pty.send(std::string(1, history::STX) + "11,05," + std::string(900, '\xE9'));
    for (int i = 0; i < 2; ++i) {
        idle(30);
        ASSERT_TRUE(waitFor([&] { return f().MSComm1.InBufferCount() == 0; }));
        pty.send(std::string(900, '\xE9'));
    }
    idle(30);
    ASSERT_TRUE(waitFor([&] { return f().MSComm1.InBufferCount() == 0; }));
    ASSERT_GT(f().RxBuffer.size(), history::Form1::kRxBufferLimit); // in bytes of the program's text
    pty.send(std::string(300, '\xE9') + ",0.25,N,0,4" + std::string(1, history::ETX));
    EXPECT_EQ(fromProgram(1), kAck);
    EXPECT_EQ(f().RecCount, 1);
    ASSERT_EQ(f().List1.ListCount(), 2);
    EXPECT_EQ(paramset::characterCount(std::string(f().HistRecords[1][2])), 3000);
}
