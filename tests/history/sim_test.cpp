// Plover against the instrument simulator: whole transfers, the count, a
// slow instrument, a record with a bad time field, and the mode panel.
#include "fixture.h"
#include "history/calendar.h"

#include <QProcess>
#include <cstdio>

using namespace history_test;
using platform::ScriptedDialogs;

// Drives the form's buttons against a separate simulator process and checks what ends up in the
// list, the store, the status panel and the saved workbook. A test first calls startSimulator,
// which reads the device name the process prints and maps it to COMM 1; only then can a button
// reach the instrument. The history tests press REQUEST and take the closing of the port as the
// end of the exchange, then compare workbook rows with simRecord, which recomputes the simulator's
// data. The mode tests press the mode buttons directly.
class SimulatorTest : public PloverTest {
protected:
    QProcess sim;

    // The port is closed before the simulator ends, because a far end that vanishes while the port
    // is open is reported as a lost port with a message box.
    void TearDown() override {
        if (form && form->MSComm1.PortOpen()) form->MSComm1.setPortOpen(false);
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(5000)) sim.kill();
            sim.waitForFinished(5000);
        }
        PloverTest::TearDown();
    }
    // Starts the simulator answering requests and points COMM 1 at it.
    void startSimulator(QStringList args) {
        args.prepend("--protocols");
        sim.start(QStringLiteral(QM5275_SIM), args);
        ASSERT_TRUE(sim.waitForStarted(10000));
        // A single ready signal may bring only part of the line, so this loops until a whole one
        // is buffered. A timeout or an early exit of the process also ends the loop, and the empty
        // name then fails the check below.
        while (!sim.canReadLine() && sim.waitForReadyRead(10000)) {
        }
        const std::string device = QString::fromLocal8Bit(sim.readLine()).trimmed().toStdString();
        ASSERT_FALSE(device.empty());
        testsupport::mapComPort(1, device);
    }
    // REQUEST, then the events until the watchdog has closed the port.
    void transfer(int ms = 60000) {
        f().cmdRequest.press();
        ASSERT_TRUE(f().MSComm1.PortOpen());
        ASSERT_TRUE(waitFor([&] { return !f().MSComm1.PortOpen(); }, ms));
    }
    // Record k of the simulator's history of n records with its defaults:
    // parts 1 to 4 in turn, customer code 1000 + part, a leak of
    // (5 + 37 k mod 250) hundredths, one test a minute ending at its clock.
    static std::vector<std::string> simRecord(int k, int n, const std::string& error = "", int relays = 4) {
        const int part = (k - 1) % 4 + 1;
        char leak[16];
        // The remainder is taken before the 5 is added, so leaks run from 0.05 to 2.54. Record 150
        // gives 5550 % 250 = 50, plus 5 is 55, printed as 0.55.
        std::snprintf(leak, sizeof leak, "%.2f", (5 + 37 * k % 250) / 100.0);
        // Record n falls exactly on 100000000 seconds and record 1 lies 60 * (n - 1) seconds
        // earlier, so the expected times depend on n as well as k.
        const std::string time = history::SecsToTimeDate(std::to_string(100000000L - 60L * n + 60L * k));
        const char* on[2] = {"Off", "On"};
        // Bits 2, 3 and 4 of the relay value fill the last three columns: 4 gives On Off Off, 8
        // gives Off On Off. Bit 0 has no column; it marks a power-up, which gets a row of its own,
        // so 5 reads like 4 here.
        return {std::to_string(k), "0" + std::to_string(part), std::to_string(1000 + part), leak, error, time,
                on[(relays >> 2) & 1], on[(relays >> 3) & 1], on[(relays >> 4) & 1]};
    }
};

TEST_F(SimulatorTest, AWholeHistoryIsListedAndSaved) {
    const int n = 250; // past two steps of the store
    startSimulator({"--records", QString::number(n), "--model", "H", "--serial", "9876", "--power-up", "3,120",
                    "--errors", "5=GRS,200"});
    transfer();
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    EXPECT_TRUE(exchangeButtonsEnabled());
    EXPECT_EQ(f().RecCount, n);
    // The store starts with 101 entries and grows by 100 at records 100 and 200.
    EXPECT_EQ(f().HistRecords.size(), 301u);
    EXPECT_EQ(f().Label3.Caption(), "GP   BP   GE  ");
    // One header line, the records, and one extra line for each of the two power-ups.
    ASSERT_EQ(f().List1.ListCount(), 1 + n + 2);
    EXPECT_EQ(f().List1.List(0), "SN = 9876  Model: Cedar");
    EXPECT_EQ(f().List1.List(4), "QM5275 Power UP");
    EXPECT_EQ(f().List1.List(6).substr(0, 22), "5     01  1001        ");
    // The error code is right-aligned in columns 28 to 31, so a four-character code fills them.
    EXPECT_EQ(f().List1.List(6).substr(28, 4), "*GRS");

    const std::string file = path("history.xlsx");
    dialogs.choose(file);
    f().cmdSave.press();
    EXPECT_EQ(f().StatusBar1.PanelText(1), "History data was successfully saved");
    const Sheet sheet = readSheet(file);
    EXPECT_EQ(sheet.size(), static_cast<std::size_t>(2 + n + 2));
    EXPECT_EQ(rowOf(sheet, 1).at(7), "BPRelay");
    EXPECT_EQ(rowOf(sheet, 2), (std::vector<std::string>{"SN = 9876", "Model: Cedar"}));
    EXPECT_EQ(rowOf(sheet, 3), simRecord(1, n));
    EXPECT_EQ(rowOf(sheet, 5), simRecord(3, n, "", 5));
    EXPECT_EQ(rowOf(sheet, 6), (std::vector<std::string>{"QM 5275 Power UP"}));
    EXPECT_EQ(rowOf(sheet, 8), simRecord(5, n, "*GRS", 8));
    // Two heading rows and the power-up rows after records 3 and 120 come first, so record 200 is
    // in row 200 + 4.
    EXPECT_EQ(rowOf(sheet, 204), simRecord(200, n, "*P", 8));
    EXPECT_EQ(rowOf(sheet, 2 + n + 2), simRecord(n, n));
}

TEST_F(SimulatorTest, ACountStopsTheHistoryWithCan) {
    startSimulator({"--records", "50"});
    f().txtNumValues.setText("5");
    transfer();
    EXPECT_EQ(f().RecCount, 5);
    // The record that reaches the count is answered with CAN but still kept: the header plus five
    // records.
    EXPECT_EQ(f().List1.ListCount(), 6);
    EXPECT_EQ(f().List1.List(0), "SN = 1234  Model: Birch");
    EXPECT_EQ(f().Label3.Caption(), "GP  -Rej +Rej");
    // The next REQUEST starts the history again from its first record.
    f().txtNumValues.setText("");
    transfer();
    EXPECT_EQ(f().RecCount, 50);
    EXPECT_EQ(f().List1.ListCount(), 51);
}

// One unreadable record costs nothing of the rest: it is listed and saved as
// unreadable with the text it came with, and the status counts it.
TEST_F(SimulatorTest, ARecordWithABadTimeIsListedAndSavedAsUnreadable) {
    const int n = 300;
    startSimulator({"--records", QString::number(n), "--bad-time", "150"});
    transfer();
    EXPECT_EQ(f().RecCount, n);
    EXPECT_EQ(f().StatusBar1.PanelText(1), "1 of 300 records could not be read");
    ASSERT_EQ(f().List1.ListCount(), 1 + n);
    EXPECT_EQ(f().List1.List(150), "Unreadable record: 150,02,1002,0.55,N,BAD,4");
    // An unreadable record takes its own slot, so the index in the store still equals the record
    // number.
    EXPECT_EQ(joined(f().HistRecords[151]).substr(0, 4), "151;");
    const std::string file = path("history.xlsx");
    dialogs.choose(file);
    f().cmdSave.press();
    EXPECT_EQ(f().StatusBar1.PanelText(1), "History data was successfully saved. 1 of 300 records could not be read");
    const Sheet sheet = readSheet(file);
    EXPECT_EQ(sheet.size(), static_cast<std::size_t>(2 + n));
    EXPECT_EQ(rowOf(sheet, 151), simRecord(149, n));
    EXPECT_EQ(rowOf(sheet, 152), (std::vector<std::string>{"Unreadable record", "150,02,1002,0.55,N,BAD,4"}));
    EXPECT_EQ(rowOf(sheet, 153), simRecord(151, n));
}

// REQUEST again while a long history streams in: the old one is stopped and
// the new one arrives whole, with its own header.
TEST_F(SimulatorTest, RequestDuringAStreamingHistoryGivesAWholeNewOne) {
    const int n = 2000;
    startSimulator({"--records", QString::number(n)});
    f().cmdRequest.press();
    // Waiting for 300 of the 2000 records makes sure the second press lands in the middle of the
    // stream.
    ASSERT_TRUE(waitFor([&] { return f().RecCount >= 300; }, 30000));
    f().cmdRequest.press();
    // The port stays open between the two histories, so its closing marks the end of the second
    // one.
    ASSERT_TRUE(waitFor([&] { return !f().MSComm1.PortOpen(); }, 60000));
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    EXPECT_EQ(f().RecCount, n);
    // The exact count would be exceeded if lines of the stopped history were left over.
    ASSERT_EQ(f().List1.ListCount(), 1 + n);
    EXPECT_EQ(f().List1.List(0), "SN = 1234  Model: Birch");
    EXPECT_EQ(f().Label3.Caption(), "GP  -Rej +Rej");
    EXPECT_EQ(f().List1.List(1).substr(0, 6), "1     ");
    const std::string file = path("again.xlsx");
    dialogs.choose(file);
    f().cmdSave.press();
    EXPECT_EQ(f().StatusBar1.PanelText(1), "History data was successfully saved");
    const Sheet sheet = readSheet(file);
    EXPECT_EQ(sheet.size(), static_cast<std::size_t>(2 + n));
    EXPECT_EQ(rowOf(sheet, 3), simRecord(1, n));
    EXPECT_EQ(rowOf(sheet, 2 + n), simRecord(n, n));
}

TEST_F(SimulatorTest, ASlowInstrumentIsNoResponse) {
    startSimulator({"--records", "3", "--slow"});
    transfer();
    EXPECT_EQ(f().StatusBar1.PanelText(1), "Error - No response from QM5275");
    EXPECT_EQ(f().List1.ListCount(), 0);
    EXPECT_TRUE(exchangeButtonsEnabled());
}

TEST_F(SimulatorTest, ModeQueryAndChange) {
    startSimulator({"--mode", "setup"});
    f().cmdReqMode.press();
    EXPECT_TRUE(waitFor([&] { return f().txtCurrentMode.Text() == "SETUP"; }));
    EXPECT_TRUE(f().optSetUp.Value());
    ASSERT_TRUE(waitFor([&] { return !f().MSComm1.PortOpen(); }));
    f().optData.setValue(true);
    f().txtCurrentMode.setText("");
    f().cmdSetMode.press();
    EXPECT_TRUE(waitFor([&] { return f().txtCurrentMode.Text() == "DATA"; }));
    ASSERT_TRUE(waitFor([&] { return !f().MSComm1.PortOpen(); }));
    // Asks again, so that the mode comes from the instrument's own state and not just from its
    // reply to the change.
    f().cmdReqMode.press();
    EXPECT_TRUE(waitFor([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(f().txtCurrentMode.Text(), "DATA");
    EXPECT_TRUE(f().optData.Value());
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
}

TEST_F(SimulatorTest, ABusyInstrumentKeepsItsMode) {
    startSimulator({"--mode", "run", "--busy"});
    f().optCal.setValue(true);
    f().cmdSetMode.press();
    EXPECT_TRUE(waitFor([&] { return dialogs.count(ScriptedDialogs::Kind::MessageBox) == 1; }));
    EXPECT_EQ(dialogs.last().text, "Test is in progress! Mode cannot be changed");
    EXPECT_EQ(f().txtCurrentMode.Text(), "RUN");
    // The reply moves the selection from the requested option back to the mode the instrument
    // reports.
    EXPECT_TRUE(f().optRun.Value());
}

TEST_F(SimulatorTest, AHistoryPastSixteenBitsArrivesWhole) {
    // Just above 32767, the largest signed 16-bit value, so a record number or index of that width
    // would overflow.
    const int n = 32800;
    startSimulator({"--records", QString::number(n)});
    transfer(100000);
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    EXPECT_EQ(f().RecCount, n);
    EXPECT_EQ(f().List1.ListCount(), n + 1);
    // The store grows when a record reaches its current limit, so record 32800 itself raises the
    // limit from 32800 to 32900.
    EXPECT_EQ(f().HistRecordsMax, 32900);
    EXPECT_EQ(joined(f().HistRecords[32768]).substr(0, 9), "32768;04;");
    EXPECT_EQ(joined(f().HistRecords[n]).substr(0, 6), "32800;");
}
