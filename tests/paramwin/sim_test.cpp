// Kestrel against the real qm5275-sim on its pseudo-terminal: the whole
// cycle per data format and the simulator's fault options.
#include "fixture.h"
#include "paramset/clock.h"
#include "paramwin/formqm5275.h"
#include "tests/common/pty_pair.h"
#include "tests/common/wait.h"

#include <QProcess>
#include <QStringList>

using namespace paramwin_test;

namespace {

class KestrelWithSimulator : public KestrelTest {
protected:
    QProcess sim;

    void TearDown() override {
        form->Timer1.setEnabled(false);
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(5000)) sim.kill();
            sim.waitForFinished(5000);
        }
        KestrelTest::TearDown();
    }
    // Starts the simulator in its request mode and points COM1 at it.
    void start(QStringList args) {
        args.prepend(QStringLiteral("--protocols"));
        startAs(args);
    }
    // Starts the simulator with exactly these options (none: its status packet stream).
    void startAs(const QStringList& args) {
        sim.start(QStringLiteral(QM5275_SIM), args);
        ASSERT_TRUE(sim.waitForStarted(10000));
        ASSERT_TRUE(testsupport::waitFor([&] { return sim.canReadLine(); }, 10000));
        const std::string device = QString::fromLocal8Bit(sim.readLine()).trimmed().toStdString();
        ASSERT_FALSE(device.empty());
        testsupport::mapComPort(1, device);
    }
    std::string status() { return f().StatusBar1.PanelText(1); }
    // Presses a button and waits for the exchange to end with this status.
    void exchange(platform::CommandButton& button, const std::string& expected, int ms = 8000) {
        f().StatusBar1.setPanelText(1, "");
        button.press();
        ASSERT_TRUE(testsupport::waitFor([&] { return status() == expected && !f().MSComm1.PortOpen(); }, ms))
            << "status '" << status() << "', waiting for '" << expected << "'";
    }
};

class SimCycle : public KestrelWithSimulator, public ::testing::WithParamInterface<const char*> {};

TEST_P(SimCycle, UploadEditDownloadUploadAgain) {
    const bool v73 = std::string(GetParam()) == "7.3";
    start({"--format", GetParam()});
    exchange(f().cmdSDUpload, "SUCCESS");
    EXPECT_EQ(m.InstrumentVersion, v73 ? "V7.3" : "V7.0");
    EXPECT_EQ(f().txtSerial.Text(), "1234");
    EXPECT_EQ(f().txtTime.Text(), "Mar 03,2007 09:46");
    selectPart("05");
    exchange(f().cmdPartUpload, "SUCCESS");
    EXPECT_EQ(f().txtCustCode.Text(), "1005");
    EXPECT_EQ(f().txtLeakLimit.Text(), "5");

    changeThroughTheEditor(f(), v73, 420);
    ASSERT_EQ(f().txtLeakLimit.Text(), "4.2");

    // The part first: a system download blanks the part texts before it starts.
    exchange(f().cmdPartDnload, "Part Download successfully completed");
    exchange(f().cmdSDDnLoad, "System Download successfully completed");

    exchange(f().cmdSDUpload, "SUCCESS");
    EXPECT_EQ(f().txtEPS.Text(), "ON");
    EXPECT_EQ(f().txtSysZero.Text(), "2000");
    EXPECT_EQ(f().txtLCDDelay.Text(), "3.5");
    EXPECT_EQ(f().txtTime.Text(), "Jul 14,2031 08:30");
    if (v73) {
        EXPECT_EQ(f().txtInitFlowChk.Text(), "OFF");
    }
    exchange(f().cmdPartUpload, "SUCCESS");
    expectThePartChanges(f(), v73);
    EXPECT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 0u);
}

INSTANTIATE_TEST_SUITE_P(DataFormats, SimCycle, ::testing::Values("7.0", "7.3"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param) == "7.3" ? "V73" : "V70";
                         });

// The simulator's part 01 sends Comp Pos and Comp Neg 0.10: the first part
// upload after start shows them (the factors that bound them arrive first).
TEST_F(KestrelWithSimulator, APartUploadKeepsCompPosAndCompNeg) {
    start({});
    exchange(f().cmdSDUpload, "SUCCESS");
    selectPart("01");
    exchange(f().cmdPartUpload, "SUCCESS");
    EXPECT_EQ(f().scrCompPos.Value(), 10);
    EXPECT_EQ(f().txtCompPos.Text(), "0.1");
    EXPECT_EQ(f().scrCompNeg.Value(), 10);
    EXPECT_EQ(f().txtCompNeg.Text(), "0.1");
    // Downloaded and uploaded again, they stay.
    exchange(f().cmdPartDnload, "Part Download successfully completed");
    exchange(f().cmdPartUpload, "SUCCESS");
    EXPECT_EQ(f().txtCompPos.Text(), "0.1");
    EXPECT_EQ(f().txtCompNeg.Text(), "0.1");
}

TEST_F(KestrelWithSimulator, NakAtARecordStopsTheDownload) {
    start({"--nak-at", "3"});
    exchange(f().cmdSDUpload, "SUCCESS");
    exchange(f().cmdSDDnLoad, "Error - NAK received from leak unit");
    EXPECT_TRUE(f().cmdSDUpload.Enabled());
    EXPECT_EQ(f().DnldIndex, 4); // records 0 to 3 went out
}

TEST_F(KestrelWithSimulator, SilenceInTheMiddleOfADownload) {
    start({"--silent-at", "5"});
    exchange(f().cmdSDUpload, "SUCCESS");
    exchange(f().cmdSDDnLoad, "Error - No response from QM5275");
    EXPECT_TRUE(f().cmdSDUpload.Enabled());
    EXPECT_TRUE(f().cmdPartUpload.Enabled());
}

// Double-clicking Download on a slow line: the second click finds the command
// unavailable; the download runs once to its end.
TEST_F(KestrelWithSimulator, ADoubleClickedDownloadRunsOnce) {
    start({"--reply-delay", "100"});
    exchange(f().cmdSDUpload, "SUCCESS");
    selectPart("01");
    exchange(f().cmdPartUpload, "SUCCESS");
    f().cmdPartDnload.press();
    f().cmdPartDnload.press();
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return status() == "Part Download successfully completed" && !f().MSComm1.PortOpen(); }, 15000))
        << status();
    EXPECT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 0u);
}

// An instrument that answers the last record with an ACK only: the download is
// reported complete and the port closed, so the next upload opens it.
TEST_F(KestrelWithSimulator, AnAckOnlyLastRecordCompletesTheDownload) {
    start({"--no-done-frame"});
    exchange(f().cmdSDUpload, "SUCCESS");
    exchange(f().cmdSDDnLoad, "System Download successfully completed");
    EXPECT_TRUE(f().cmdSDUpload.Enabled());
    exchange(f().cmdSDUpload, "SUCCESS");
    EXPECT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 0u);
}

// The whole cycle under a decimal comma: upload, edit by scroll bar, download,
// Save As, reopen, download, upload again.
TEST_F(KestrelWithSimulator, TheWholeCycleUnderADecimalComma) {
    platform::setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    start({});
    exchange(f().cmdSDUpload, "SUCCESS");
    selectPart("01");
    exchange(f().cmdPartUpload, "SUCCESS");
    // The instrument's "5.00" and "1.0" set their bars.
    EXPECT_EQ(f().scrLeakLimit.Value(), 500);
    EXPECT_EQ(f().scrFlowFactor.Value(), 10);
    f().scrLeakLimit.setValue(420);
    ASSERT_EQ(f().txtLeakLimit.Text(), "4,2");
    f().scrFlowFactor.setValue(f().scrFlowFactor.Value() + 1);
    ASSERT_EQ(f().txtFlowFactor.Text(), "1,1");
    exchange(f().cmdPartDnload, "Part Download successfully completed");
    EXPECT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 0u) << dialogs.last().text;

    // Saved in the form every installation reads, and read back.
    dialogs.choose(path("comma.QM"));
    f().mnuSaveAs.trigger();
    const std::string bytes = fileBytes(QString::fromStdString(path("comma.QM")));
    EXPECT_NE(bytes.find("\"4.2\""), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("\"4,2\""), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("\"1,1\""), std::string::npos) << bytes;
    f().scrLeakLimit.setValue(100);
    dialogs.choose(path("comma.QM"));
    f().mnuOpen.trigger();
    EXPECT_EQ(f().StatusBar1.PanelText(3), path("comma.QM"));
    EXPECT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 0u) << dialogs.last().text;
    EXPECT_EQ(f().scrLeakLimit.Value(), 420);
    EXPECT_EQ(f().scrFlowFactor.Value(), 11);
    exchange(f().cmdPartDnload, "Part Download successfully completed");
    exchange(f().cmdSDDnLoad, "System Download successfully completed");
    EXPECT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 0u) << dialogs.last().text;

    exchange(f().cmdSDUpload, "SUCCESS");
    exchange(f().cmdPartUpload, "SUCCESS");
    EXPECT_EQ(f().scrLeakLimit.Value(), 420);
    EXPECT_EQ(f().scrFlowFactor.Value(), 11);
    EXPECT_EQ(f().scrCompPos.Value(), 10);
}

TEST_F(KestrelWithSimulator, SilentInstrument) {
    start({"--silent"});
    exchange(f().cmdSDUpload, "Error - No response from QM5275");
}

// The simulator's default stream of status packets answers no request: each
// upload ends as a reply that never completes, and the next one opens the port again.
TEST_F(KestrelWithSimulator, StatusPacketStreamEndsEachUpload) {
    startAs({});
    for (int i = 0; i < 2; ++i)
        exchange(f().cmdSDUpload, "Error - No complete reply from QM5275");
    EXPECT_TRUE(f().cmdSDUpload.Enabled());
    EXPECT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 0u);
}

TEST_F(KestrelWithSimulator, WrongChecksum) {
    start({"--bad-checksum"});
    exchange(f().cmdSDUpload, "Check sum error");
    EXPECT_FALSE(f().cmdSDDnLoad.Enabled());
}

TEST_F(KestrelWithSimulator, RepliesCutIntoWritesWithNoiseBeforeThem) {
    start({"--split", "4", "--noise"});
    exchange(f().cmdSDUpload, "SUCCESS");
    selectPart("03");
    exchange(f().cmdPartUpload, "SUCCESS");
    EXPECT_EQ(f().txtCustCode.Text(), "1003");
}

TEST_F(KestrelWithSimulator, ModeAndPartsList) {
    start({"--mode", "cal", "--parts", "2,5"});
    auto& w = f().formQM5275();
    w.cmdReqMode.press();
    ASSERT_TRUE(testsupport::waitFor([&] { return w.txtCurrentMode.Text() == "CALIBRATE"; }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return !f().MSComm1.PortOpen(); }, 5000));
    w.optRun.setValue(true);
    w.cmdSetMode.press();
    ASSERT_TRUE(testsupport::waitFor([&] { return w.txtCurrentMode.Text() == "RUN"; }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return !f().MSComm1.PortOpen(); }, 5000));
    w.cmdQuery.press();
    ASSERT_TRUE(testsupport::waitFor([&] { return f().cmbParts.ListCount() == 2; }, 5000));
    EXPECT_EQ(f().cmbParts.List(0), "02");
    EXPECT_EQ(f().cmbParts.List(1), "05");
}

TEST_F(KestrelWithSimulator, BusyInstrumentRefusesTheModeChange) {
    start({"--busy"});
    auto& w = f().formQM5275();
    w.optSetUp.setValue(true);
    w.cmdSetMode.press();
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return dialogs.count(platform::ScriptedDialogs::Kind::MessageBox) == 1; }, 5000));
    EXPECT_EQ(dialogs.last().text, "Test is in progress! Mode cannot be changed");
    EXPECT_EQ(w.txtCurrentMode.Text(), "RUN");
}

} // namespace
