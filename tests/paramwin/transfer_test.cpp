#include "line.h"
#include "paramset/catalogue.h"
#include "paramset/wire.h"
#include "paramwin/formqm5275.h"

#include <algorithm>

using namespace paramwin_test;
using paramset::Tx;
using platform::CommControl;
using platform::ScriptedDialogs;

// ---------------------------------------------------------------- uploads

TEST_F(LineTest, SystemUploadV70FillsTheSystemTab) {
    f().txtSerial.setText("old");
    uploadSystem(false);
    EXPECT_EQ(m.InstrumentVersion, "V7.0");
    EXPECT_EQ(f().StatusBar1.PanelText(2), "QM5275 V7.2 or earlier");
    EXPECT_EQ(f().txtEPS.Text(), "OFF");
    EXPECT_TRUE(f().optEPSOff.Value());
    EXPECT_EQ(f().txtDrnVlv.Text(), "N CLOSED");
    EXPECT_EQ(f().txtOpenDrn.Text(), "NO");
    EXPECT_EQ(f().txtCalProtect.Text(), "ON");
    EXPECT_EQ(f().txtAbortOP.Text(), "OFF");
    EXPECT_EQ(f().txtHFFillVlv.Text(), "CLOSED");
    EXPECT_EQ(f().txtPresNumDecimals.Text(), "0");
    EXPECT_EQ(f().txtFlowNumDecimals.Text(), "1");
    EXPECT_EQ(f().scrFlowNumDecimals.Value(), 10);
    EXPECT_EQ(m.FlowNumDecimals, 1);
    EXPECT_EQ(f().txtPresEngUnits.Text(), "PSI");
    EXPECT_EQ(f().txtFCDelayStat.Text(), "ON");
    EXPECT_EQ(f().txtFlowEngUnits.Text(), "CCM");
    EXPECT_EQ(f().txtErrFlash.Text(), "ON");
    EXPECT_EQ(f().txtRTCPrompt.Text(), "OFF");
    EXPECT_EQ(f().txtDrvVlvDelay.Text(), "2.5");
    EXPECT_EQ(f().scrDrnVlvDelay.Value(), 25);
    EXPECT_EQ(f().txtLCDDelay.Text(), "OFF");
    EXPECT_EQ(f().txtGPRDelay.Text(), "1");
    EXPECT_EQ(f().scrRS232.Value(), 30);
    EXPECT_EQ(f().txtRS232.Text(), "3");
    EXPECT_EQ(f().txtSysZero.Text(), "2048");
    EXPECT_EQ(f().txtOptionCode.Text(), "Q12341A");
    EXPECT_EQ(f().txtModel.Text(), "BRC");
    EXPECT_EQ(f().txtRefFailure.Text(), "ON");
    EXPECT_EQ(f().txtSerial.Text(), "1234");
    EXPECT_EQ(f().txtNumLeakRdgs.Text(), "10");
    EXPECT_EQ(f().txtTime.Text(), "Mar 03,2007 09:46");
    EXPECT_TRUE(f().cmdSDDnLoad.Enabled());
    EXPECT_TRUE(f().cmdPartUpload.Enabled());
    EXPECT_TRUE(f().cmdPartDnload.Enabled());
    EXPECT_TRUE(f().SSTab1.TabEnabled(1));
    EXPECT_FALSE(f().mnuSaveAs.Enabled()); // only a part reply makes Save As available
    EXPECT_FALSE(f().Timer1.Enabled());
    EXPECT_TRUE(f().RxBuffer.empty());
}

TEST_F(LineTest, SystemUploadV73SetsTheInitialFlowCheck) {
    uploadSystem(true);
    EXPECT_EQ(m.InstrumentVersion, "V7.3");
    EXPECT_EQ(f().txtInitFlowChk.Text(), "ON");
    EXPECT_TRUE(f().optIFCOn.Value());
    EXPECT_TRUE(f().frmInitFlowCheck.Enabled());
}

TEST_F(LineTest, PartUploadRequestIsZeroFilledAndTheReplyFillsThePartTab) {
    uploadSystem(false);
    uploadPart("5", false); // 02 33 30 35 03
    EXPECT_EQ(m.InstrumentVersion, "V7.0");
    EXPECT_EQ(f().txtTempComp.Text(), "ON");
    EXPECT_EQ(f().txtTimeBase.Text(), "0.1 SEC");
    EXPECT_EQ(f().txtZeroSel.Text(), "CAL");
    EXPECT_EQ(f().txtCompTime.Text(), "1");
    EXPECT_EQ(f().txtFillTime.Text(), "1.5");
    EXPECT_EQ(f().scrFillTime.Value(), 15);
    EXPECT_EQ(f().txtBlkTime.Text(), "0.8");
    EXPECT_EQ(f().scrBlkTime.Min(), 8);
    EXPECT_EQ(f().txtFCDelay.Text(), "5");
    EXPECT_EQ(f().scrFCDelay.Value(), 50);
    EXPECT_EQ(f().txtFlowZero.Text(), "1500");
    EXPECT_EQ(f().txtCompPos.Text(), "1.5");
    EXPECT_EQ(f().scrCompPos.Value(), 15);
    EXPECT_EQ(f().txtLeakLimit.Text(), "3.5");
    EXPECT_EQ(f().txtGrossLimit.Text(), "9.5");
    EXPECT_EQ(f().txtTempFactor.Text(), "2.5");
    EXPECT_EQ(f().scrTempFactor.Value(), 25);
    EXPECT_EQ(f().txtFFPres.Text(), "10");
    EXPECT_EQ(f().scrFFPres.Value(), 10);
    EXPECT_EQ(f().txtFlowFactor.Text(), "1.5");
    EXPECT_EQ(f().txtPresDecay.Text(), "7");
    EXPECT_EQ(f().txtCustCode.Text(), "123456");
    EXPECT_EQ(f().txtCalOffset.Text(), "-25");
    EXPECT_EQ(f().scrCalOffset.Value(), -25);
    EXPECT_TRUE(f().mnuSaveAs.Enabled());
    EXPECT_TRUE(f().mnuPrint.Enabled());
    EXPECT_TRUE(f().Toolbar1.ButtonEnabled("print"));
}

TEST_F(LineTest, PartReplyV73ReadsTheInitialFlowCheckRows) {
    uploadSystem(false);
    f().txtInitLimit.setText("kept");
    uploadPart("07", true);
    EXPECT_EQ(m.InstrumentVersion, "V7.3");
    EXPECT_EQ(f().txtInitLimit.Text(), "2.5");
    EXPECT_EQ(f().scrInitLimit.Value(), 25);
    EXPECT_EQ(f().txtInitTime.Text(), "3");
    EXPECT_EQ(f().scrInitTime.Value(), 30);
}

TEST_F(LineTest, RefusedRepliesReportInThePanelOnly) {
    uploadSystem(false);
    // A wrong checksum changes nothing at all.
    const std::string good = systemBody(true);
    f().cmdSDUpload.press();
    read(3);
    reply(frame(good.substr(0, good.rfind(',') + 1) + "1"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(status(), "Check sum error");
    EXPECT_EQ(m.InstrumentVersion, "V7.0");
    EXPECT_EQ(f().txtSerial.Text(), ""); // blanked by the request, not refilled

    // A part reply for another part: the format switches, nothing else.
    uploadSystem(false);
    selectPart("07");
    f().cmdPartUpload.press();
    read(5);
    reply(frame(partBody("05", true)));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(status(), "ERROR - Invalid part number");
    EXPECT_EQ(m.InstrumentVersion, "V7.3");
    EXPECT_EQ(f().txtCustCode.Text(), "");
    EXPECT_FALSE(f().mnuSaveAs.Enabled());

    // A part reply with a wrong checksum.
    f().cmdPartUpload.press();
    read(5);
    const std::string part = partBody("07", false);
    reply(frame(part.substr(0, part.rfind(',') + 1) + "9"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(status(), "Check sum error");
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
}

TEST_F(LineTest, FramesAreCutFromTheLineWhereverTheyFall) {
    // Noise before the STX, the frame split over several receive events.
    f().cmdSDUpload.press();
    read(3);
    const std::string body = frame(systemBody(false));
    reply("xx" + body.substr(0, 10));
    ASSERT_TRUE(until([&] { return f().RxBuffer.size() == 12; }));
    EXPECT_FALSE(f().Timer1.Enabled()); // the first characters stop the watchdog
    reply(body.substr(10, 20));
    ASSERT_TRUE(until([&] { return f().RxBuffer.size() == 32; }));
    reply(body.substr(30) + "yy");
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(status(), "SUCCESS");
    EXPECT_EQ(f().txtSerial.Text(), "1234");
    EXPECT_TRUE(f().RxBuffer.empty()); // what followed the ETX is dropped

    // A stray ETX before the first STX goes with what came before it; the reply is still read.
    f().cmdSDUpload.press();
    read(3);
    reply(ETX + "zz" + STX);
    ASSERT_TRUE(until([&] { return f().RxBuffer == "zz" + STX; }));
    EXPECT_TRUE(f().MSComm1.PortOpen());
    reply(body.substr(1));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(status(), "SUCCESS");
    EXPECT_EQ(f().txtSerial.Text(), "1234");
}

TEST_F(LineTest, UnknownAndCompletionFrames) {
    const std::pair<std::string, std::string> cases[] = {
        {"xx" + frame("4") + "yy", "System Download successfully completed"},
        {frame("5"), "Part Download successfully completed"},
        {frame("7abc"), "Check QM5275 operating mode!"},
        {frame(""), "Check QM5275 operating mode!"},
    };
    for (const auto& [bytes, text] : cases) {
        f().cmdSDUpload.press();
        read(3);
        f().cmdPartUpload.setEnabled(false);
        reply(bytes);
        ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); })) << text;
        EXPECT_EQ(status(), text);
        EXPECT_EQ(f().cmdPartUpload.Enabled(), text == "Check QM5275 operating mode!") << text;
    }
}

TEST_F(LineTest, SilenceIsReportedOnceAfterOneSecond) {
    f().cmdSDUpload.setEnabled(true);
    f().cmdSDUpload.press();
    read(3);
    ASSERT_TRUE(f().Timer1.Enabled());
    ASSERT_TRUE(until([&] { return status() == "Error - No response from QM5275"; }, 2500));
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_FALSE(f().Timer1.Enabled());
    EXPECT_TRUE(f().cmdSDUpload.Enabled());
    EXPECT_TRUE(f().cmdPartUpload.Enabled());

    // After the first characters no tick comes; a reply that never completes ends at its deadline.
    f().cmdSDUpload.press();
    read(3);
    reply(STX + "2X");
    drain(1300);
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(f().MSComm1.PortOpen());
    f().cmdSDUpload.setEnabled(false);
    f().cmdPartUpload.setEnabled(false);
    ASSERT_TRUE(until([&] { return status() == "Error - No complete reply from QM5275"; },
                      paramwin::Form1::kReplyDeadlineMs + 3000));
    expectExchangeAbandoned();
    // The next upload opens the port again.
    uploadSystem(false);
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
}

// Status packets (STX, never an ETX) streaming as fast as the line takes them:
// the exchange ends, the port is free again and what waits stays bounded.
TEST_F(LineTest, AStreamThatNeverClosesAReplyIsCutOffWithTheBufferBounded) {
    const std::string packet = STX + std::string(66, '5') + "\r\n";
    f().cmdSDUpload.press();
    ASSERT_EQ(read(3), STX + "2" + ETX);
    std::size_t longest = 0;
    ASSERT_TRUE(until(
        [&] {
            // Nobody reads the line once the port is closed: stop sending then.
            if (status() == "Error - No complete reply from QM5275") return true;
            reply(packet + packet);
            longest = std::max(longest, f().RxBuffer.size());
            return false;
        },
        15000));
    EXPECT_LE(longest,
              static_cast<std::size_t>(paramwin::Form1::kRxBufferLimit + f().MSComm1.InBufferSize()));
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_FALSE(f().ReplyTimer.Enabled());
    EXPECT_TRUE(f().cmdSDUpload.Enabled());
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
}

// The far end vanishes during an upload, a download and a request of the mode
// window: a message with the port and the system's reason, the port closed,
// both uploads enabled.
class LostPort : public LineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LostPort, IsReportedAndFreesThePort) {
    const std::string when = GetParam();
    if (when == "upload") {
        f().cmdSDUpload.press();
        read(3);
        reply(frame(systemBody(true)).substr(0, 30)); // 30 bytes into the reply
        ASSERT_TRUE(until([&] { return f().RxBuffer.size() == 30; }));
    } else if (when == "download") {
        uploadSystem(false);
        f().cmdSDDnLoad.press();
        for (int i = 0; i < 3; ++i) {
            read(15);
            reply(ACK);
        }
        read(15);
        ASSERT_FALSE(f().cmdSDUpload.Enabled());
    } else {
        f().formQM5275().cmdReqMode.press();
        read(3);
        reply(STX + "8");
    }
    f().cmdPartUpload.setEnabled(false);
    pty.hangUp();
    ASSERT_TRUE(until([&] { return dialogs.count(ScriptedDialogs::Kind::MessageBox) == 1; }));
    EXPECT_NE(dialogs.last().text.find("Comm Port 1 (" + pty.devicePath() + ") was lost: "),
              std::string::npos)
        << dialogs.last().text;
    EXPECT_GT(dialogs.last().text.size(), ("Comm Port 1 (" + pty.devicePath() + ") was lost: ").size());
    expectExchangeAbandoned();
    EXPECT_EQ(status(), "Error - Comm Port 1 was lost");
    // A download names where it stopped and what the instrument had accepted.
    EXPECT_EQ(dialogs.last().text.find("The download stopped at") != std::string::npos, when == "download")
        << dialogs.last().text;
    if (when == "download") {
        EXPECT_NE(dialogs.last().text.find(
                      "\"Calibration Protect\" (record 3); the QM5275 had accepted 3 of 25 records."),
                  std::string::npos)
            << dialogs.last().text;
    }
    EXPECT_TRUE(f().mnuOpen.Enabled());
}

INSTANTIATE_TEST_SUITE_P(During, LostPort, ::testing::Values("upload", "download", "mode"));

TEST_F(LineTest, PortAlreadyOpenOrMissingGivesTheMessageAndClosesIt) {
    f().MSComm1.setPortOpen(true);
    f().cmdSDUpload.press();
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().text, "Can't open comm port! Please Try Again");
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_EQ(drain(), "");
    // A port number without a device.
    m.CommPort = 4;
    testsupport::mapComPort(4, "/nonexistent/tty");
    f().cmdSDUpload.press();
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 2u);
    EXPECT_FALSE(f().MSComm1.PortOpen());
}

TEST_F(LineTest, PartUploadWithoutAPartAsksForOne) {
    uploadSystem(false);
    for (const char* part : {"", "00"}) {
        if (*part) selectPart(part);
        f().cmdPartUpload.press();
        EXPECT_EQ(dialogs.last().text, "Please select a part number");
        EXPECT_FALSE(f().MSComm1.PortOpen());
    }
    EXPECT_EQ(drain(), "");
}

TEST_F(LineTest, SerialEventsReportTheirTexts) {
    const std::pair<int, const char*> cases[] = {
        {CommControl::comEventBreak, "Error - break received"},
        {CommControl::comEventFrame, "Error - framing error"},
        {CommControl::comEventOverrun, "Error - data lost"},
        {CommControl::comEventRxParity, "Error - Parity error"},
        {CommControl::comEventTxFull, "Error - TX buffer full"},
        {CommControl::comEventDCB, "Error - retrieving DCB"},
        {CommControl::comEventRxOver, "Error - RX buffer overflow"},
    };
    f().cmdSDUpload.press();
    read(3);
    for (auto [number, text] : cases) {
        f().StatusBar1.setPanelText(1, "");
        f().MSComm1.injectEvent(number);
        ASSERT_TRUE(until([&] { return status() == text; })) << number;
    }
    // An error event goes on with the buffer tests: a frame already collected is handled.
    f().RxBuffer = frame("5");
    f().MSComm1.injectEvent(CommControl::comEventFrame);
    ASSERT_TRUE(until([&] { return status() == "Part Download successfully completed"; }));
    // A receive overflow discards the buffer and what waits.
    f().cmdSDUpload.press();
    read(3);
    f().RxBuffer = STX + "2";
    f().MSComm1.injectEvent(CommControl::comEventRxOver);
    ASSERT_TRUE(until([&] { return f().RxBuffer.empty(); }));
    EXPECT_TRUE(f().MSComm1.PortOpen());
    // Other event numbers do nothing.
    f().RxBuffer = frame("4");
    f().StatusBar1.setPanelText(1, "");
    f().MSComm1.injectEvent(1005);
    drain(100);
    EXPECT_EQ(status(), "");
    EXPECT_EQ(f().RxBuffer, frame("4"));
}

// ---------------------------------------------------------------- downloads

TEST_F(LineTest, SystemDownloadSendsEveryRecordAfterTheAckOfTheOneBefore) {
    for (bool v73 : {false, true}) {
        uploadSystem(v73);
        selectPart("05");
        f().txtCustCode.setText("123");
        f().cmdSDDnLoad.press();
        EXPECT_FALSE(f().cmdSDUpload.Enabled());
        EXPECT_EQ(f().txtCustCode.Text(), ""); // the part texts are blanked first
        const std::size_t count = v73 ? 26 : 25;
        std::vector<std::string> records;
        for (std::size_t i = 0; i < count; ++i) {
            records.push_back(read(15));
            EXPECT_EQ(drain(30), "") << "record " << i << " came before its ACK";
            reply(ACK);
        }
        EXPECT_EQ(drain(100), ""); // nothing after the last
        // The port waits a little for the completion frame; the upload comes back with the exchange's end.
        EXPECT_TRUE(f().MSComm1.PortOpen());
        EXPECT_TRUE(f().CompletionTimer.Enabled());
        EXPECT_FALSE(f().cmdSDUpload.Enabled());
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(records[i].substr(0, 2), STX + "4");
            EXPECT_EQ(records[i].substr(8, 2), paramset::ZeroPad(std::to_string(i), 2));
            EXPECT_EQ(records[i].back(), '\x03');
        }
        EXPECT_EQ(records[11], STX + "4002048110453" + ETX); // System Zero 2048
        EXPECT_EQ(records[7], STX + "4000025" + "07" +
                                  paramset::ZeroPad(std::to_string(paramset::CalcChecksum("400002507")), 4) +
                                  ETX);
        EXPECT_EQ(records[19].substr(2, 6), "002007");
        // The completion frame reports and closes the port.
        reply(frame("4"));
        ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
        EXPECT_EQ(status(), "System Download successfully completed");
        EXPECT_TRUE(f().cmdSDUpload.Enabled());
        EXPECT_FALSE(f().CompletionTimer.Enabled());
    }
}

TEST_F(LineTest, PartDownloadCarriesThePartNumberAndTheWorkedRecord) {
    uploadSystem(false);
    uploadPart("03", false);
    f().cmdPartDnload.press();
    EXPECT_FALSE(f().cmdPartUpload.Enabled());
    std::vector<std::string> records;
    for (int i = 0; i < 28; ++i) {
        records.push_back(read(17));
        reply(ACK);
    }
    EXPECT_EQ(drain(100), "");
    EXPECT_EQ(records[9], STX + "500150003090552" + ETX); // Flow Zero 1500 of part 3
    EXPECT_EQ(records[4].substr(2, 6), "000015");         // Fill Time 1.5 s in tenths
    EXPECT_EQ(records[27].substr(2, 6), "-00025");        // Zero Offset keeps its sign
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(records[static_cast<std::size_t>(i)].substr(8, 4),
                  "03" + paramset::ZeroPad(std::to_string(i), 2));
    reply(ACK + frame("5")); // an ACK and a frame in one event: only the ACK counts
    drain(150);
    EXPECT_TRUE(f().MSComm1.PortOpen());
    EXPECT_TRUE(f().RxBuffer.empty());
    // The wait for a completion frame ends it all the same.
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(status(), "Part Download successfully completed");
    EXPECT_TRUE(f().cmdPartUpload.Enabled());
}

TEST_F(LineTest, V73PartDownloadSendsThirtyRecords) {
    uploadSystem(true);
    uploadPart("12", true);
    f().cmdPartDnload.press();
    std::string last;
    for (int i = 0; i < 30; ++i) {
        last = read(17);
        reply(ACK);
    }
    ASSERT_TRUE(until([&] { return f().cmdPartUpload.Enabled(); }));
    EXPECT_EQ(last.substr(2, 10), "0000301229"); // Initial Flow Check Time 3 s in tenths
}

TEST_F(LineTest, NakStopsTheDownloadClosesThePortAndFreesTheUpload) {
    uploadSystem(false);
    uploadPart("03", false);
    f().cmdPartDnload.press();
    read(17);
    reply(ACK);
    read(17);
    reply(NAK);
    ASSERT_TRUE(until([&] { return status() == "Error - NAK received from leak unit"; }));
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_TRUE(f().cmdPartUpload.Enabled());
    EXPECT_EQ(drain(100), "");
}

TEST_F(LineTest, SilenceInTheMiddleOfADownloadIsReported) {
    uploadSystem(false);
    f().cmdSDDnLoad.press();
    for (int i = 0; i < 5; ++i) {
        read(15);
        reply(ACK);
    }
    read(15); // record 5 goes unanswered
    ASSERT_TRUE(until([&] { return status() == "Error - No response from QM5275"; }, 2500));
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_TRUE(f().cmdSDUpload.Enabled());
    EXPECT_TRUE(f().cmdPartUpload.Enabled());
}

TEST_F(LineTest, AckWithoutADownloadSendsNothing) {
    f().cmdSDUpload.press();
    read(3);
    reply(ACK);
    ASSERT_TRUE(until([&] { return f().RxBuffer.empty() && !f().Timer1.Enabled(); }));
    EXPECT_EQ(drain(100), "");
}

TEST_F(LineTest, ABlankOrUnreadableRecordStopsTheDownloadBeforeThePortOpens) {
    uploadSystem(false);
    uploadPart("03", false);
    // A file could bring texts like these; the part texts stay as they are.
    f().txtFillTime.setText("");
    f().txtStabTime.setText("abc");
    f().cmdPartDnload.press();
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find("Fill Time"), std::string::npos);
    EXPECT_NE(dialogs.last().text.find("Stab Time"), std::string::npos);
    EXPECT_EQ(dialogs.last().text.find("Read Time"), std::string::npos);
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_FALSE(f().Timer1.Enabled());
    EXPECT_TRUE(f().cmdPartUpload.Enabled());
    EXPECT_EQ(drain(), "");

    // A failed part upload blanks the part texts: a download then sends nothing.
    f().cmdPartUpload.press();
    read(5);
    ASSERT_TRUE(until([&] { return status() == "Error - No response from QM5275"; }, 2500));
    EXPECT_TRUE(f().cmdPartDnload.Enabled());
    f().txtCustCode.setText("12");
    f().cmdPartDnload.press();
    EXPECT_NE(dialogs.last().text.find("Temperature Compensation"), std::string::npos);
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_EQ(drain(), "");

    // The system download: a clock text that names no date; the part texts are not blanked.
    f().txtCustCode.setText("99");
    f().txtTime.setText("Feb 30,2007 17:05");
    f().cmdSDDnLoad.press();
    EXPECT_NE(dialogs.last().text.find("Time"), std::string::npos);
    EXPECT_EQ(f().txtCustCode.Text(), "99");
    EXPECT_TRUE(f().cmdSDUpload.Enabled());
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_EQ(drain(), "");
}

// A value that cannot go into its field is refused before the first record,
// by the caption of its parameter.
TEST_F(LineTest, EveryValueThatCannotBeSentIsRefusedBeforeTheFirstRecord) {
    uploadSystem(false);
    uploadPart("03", false);
    struct Case {
        platform::TextBox* box;
        std::string text;
        const char* caption;
    };
    const Case cases[] = {
        {&f().txtPresHiLim, "abc", "Pressure High Limit"},                 // unreadable
        {&f().txtPresHiLim, std::string(700, '1'), "Pressure High Limit"}, // far too long
        {&f().txtFlowZero, "1234567", "Flow Zero"},                        // one digit too wide
        {&f().txtCalOffset, "-123456", "Zero Offset"},                     // the sign counts in the width
        // Only the form the instrument's own replies use.
        {&f().txtPresHiLim, " 75", "Pressure High Limit"},
        {&f().txtPresHiLim, "+75", "Pressure High Limit"},
        {&f().txtPresHiLim, "1e1", "Pressure High Limit"},
        {&f().txtCustCode, "1e5", "Customer Code"},
    };
    for (const Case& c : cases) {
        const std::string before = c.box->Text();
        c.box->setText(c.text);
        dialogs.clear();
        f().cmdPartDnload.press();
        ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u) << c.caption;
        EXPECT_NE(dialogs.last().text.find(c.caption), std::string::npos) << dialogs.last().text;
        EXPECT_FALSE(f().MSComm1.PortOpen());
        EXPECT_FALSE(f().Timer1.Enabled());
        EXPECT_TRUE(f().cmdPartUpload.Enabled());
        EXPECT_EQ(drain(), "") << c.caption;
        c.box->setText(before);
    }
    // A part number wider than its field, or none of the instrument's parts 01 to 32.
    for (const char* part : {"123", "99", "33"}) {
        selectPart(part);
        dialogs.clear();
        f().cmdPartDnload.press();
        ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u) << part;
        EXPECT_NE(dialogs.last().text.find("Select Part"), std::string::npos) << part;
        EXPECT_EQ(drain(), "") << part;
    }
}

// A value that stops being sendable while the download runs (read as its
// record goes) ends the download: a message naming it, the port closed, the
// timers off, the upload enabled again.
TEST_F(LineTest, ARecordThatCannotBeSentEndsTheDownloadWithAMessage) {
    uploadSystem(false);
    uploadPart("03", false);
    f().cmdPartDnload.press();
    for (int i = 0; i < 20; ++i) {
        read(17);
        if (i == 19) f().txtPresHiLim.setText("1234567"); // record 20's value, one digit too wide
        reply(ACK);
    }
    ASSERT_TRUE(until([&] { return dialogs.count(ScriptedDialogs::Kind::MessageBox) == 1; }));
    EXPECT_NE(dialogs.last().text.find("The download stopped at \"Pressure High Limit\""), std::string::npos)
        << dialogs.last().text;
    EXPECT_NE(dialogs.last().text.find("The 20 records before it"), std::string::npos) << dialogs.last().text;
    EXPECT_EQ(drain(), ""); // record 20 never went out
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_FALSE(f().Timer1.Enabled());
    EXPECT_FALSE(f().ReplyTimer.Enabled());
    EXPECT_TRUE(f().cmdPartUpload.Enabled());
    EXPECT_TRUE(f().cmdSDUpload.Enabled());
    EXPECT_EQ(f().DnldIndex, 20);
    // The next upload opens the port again.
    f().txtPresHiLim.setText("40");
    uploadPart("03", false);
}

TEST_F(LineTest, PartDownloadAsksForAPartAndACustomerCode) {
    uploadSystem(false);
    f().cmdPartDnload.press();
    EXPECT_EQ(dialogs.last().text, "Please select a part number");
    selectPart("03");
    f().cmdPartDnload.press();
    EXPECT_EQ(dialogs.last().text, "Please enter a customer code");
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_EQ(drain(), "");
}

TEST_F(LineTest, ADownloadGoesToThePortTheUserChose) {
    uploadSystem(false);
    testsupport::PtyPair second;
    testsupport::mapComPort(2, second.devicePath());
    m.CommPort = 2; // as the port dialog sets it
    f().cmdSDDnLoad.press();
    std::string got;
    ASSERT_TRUE(until([&] {
        got += second.receive(15, std::chrono::milliseconds(5));
        return got.size() >= 15;
    }));
    EXPECT_EQ(got.substr(0, 2), STX + "4");
    EXPECT_EQ(drain(), "");
    EXPECT_EQ(f().MSComm1.CommPort(), 2);
}

// Under a decimal comma every value goes on the line as the instrument writes
// it, with ".": the instrument's own texts as they came, and the editor's comma texts.
TEST_F(LineTest, UnderADecimalCommaTheLineCarriesThePoint) {
    platform::setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    uploadSystem(false);
    uploadPart("03", false);
    // The instrument's "1.5" set the bars as under any other setting.
    EXPECT_EQ(f().scrCompPos.Value(), 15);
    EXPECT_EQ(f().scrFlowFactor.Value(), 15);
    f().scrLeakLimit.setValue(42);
    ASSERT_EQ(f().txtLeakLimit.Text(), "4,2");
    f().scrFillTime.setValue(25);
    ASSERT_EQ(f().txtFillTime.Text(), "2,5");
    f().cmdPartDnload.press();
    std::vector<std::string> records;
    for (int i = 0; i < 28; ++i) {
        records.push_back(read(17));
        reply(ACK);
    }
    reply(frame("5"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(status(), "Part Download successfully completed");
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
    EXPECT_EQ(records[10].substr(2, 6), "0001.5"); // Comp Pos
    EXPECT_EQ(records[12].substr(2, 6), "0004.2"); // Leak Limit, edited
    EXPECT_EQ(records[4].substr(2, 6), "000025");  // Fill Time 2,5 s in tenths
    EXPECT_EQ(records[22].substr(2, 6), "0001.5"); // Flow Factor
    for (const std::string& r : records)
        EXPECT_EQ(r.find(','), std::string::npos) << r;
}

// A part upload holds Comp Pos and Comp Neg within the limits its own flow
// zero and factors give, not those of the part shown before: after a part
// whose temperature factor of 20 bounds them below 5, a part with 9.0 and 8.0
// and a factor of 0.5 shows 9 and 8.
TEST_F(LineTest, APartUploadHoldsTheCompValuesWithinItsOwnLimits) {
    auto body = [](const std::string& part, const char* compPos, const char* compNeg,
                   const char* tempFactor) {
        const std::vector<std::string> fields = {
            "3" + part, "110",   "10",  "15",  "50",  "50",  "8",        "20",     "1500",
            compPos,    compNeg, "3.5", "4.5", "5.5", "0.5", tempFactor, "10",     "20",
            "30",       "40",    "5",   "1.5", "50",  "9.5", "7",        "123456", "-25"};
        std::string b;
        for (const std::string& f : fields)
            b += f + ",";
        return withChecksum(b);
    };
    uploadSystem(false);
    struct Step {
        const char* part;
        const char* compPos;
        const char* compNeg;
        const char* tempFactor;
        int posBar, negBar;
    };
    const Step steps[] = {{"01", "1.5", "2.5", "20", 15, 25}, {"02", "9.0", "8.0", "0.5", 90, 80}};
    for (const Step& s : steps) {
        selectPart(s.part);
        f().cmdPartUpload.press();
        read(5);
        reply(frame(body(s.part, s.compPos, s.compNeg, s.tempFactor)));
        ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
        ASSERT_EQ(status(), "SUCCESS");
        EXPECT_EQ(f().scrCompPos.Value(), s.posBar) << s.part;
        EXPECT_EQ(f().scrCompNeg.Value(), s.negBar) << s.part;
    }
    EXPECT_EQ(f().txtCompPos.Text(), "9");
    EXPECT_EQ(f().txtCompNeg.Text(), "8");
}
