// One exchange at a time on Kestrel's port, and every exchange ending with a
// result or a message and the port closed: Kestrel on a pseudo-terminal, the
// test playing the instrument.
#include "line.h"
#include "paramwin/formqm5275.h"

#include <gmock/gmock.h>

using namespace paramwin_test;
using platform::ScriptedDialogs;
using ::testing::HasSubstr;

namespace {

class ExchangeTest : public LineTest {
protected:
    paramwin::FormQM5275& w() { return f().formQM5275(); }
    // Every command that starts an exchange or rewrites the editor, by name.
    std::vector<std::pair<std::string, bool>> commands() {
        return {{"System upload", f().cmdSDUpload.Enabled()},
                {"System download", f().cmdSDDnLoad.Enabled()},
                {"Part upload", f().cmdPartUpload.Enabled()},
                {"Part download", f().cmdPartDnload.Enabled()},
                {"Open", f().mnuOpen.Enabled()},
                {"open button", f().Toolbar1.ButtonEnabled("open")},
                {"Query QM5275", w().cmdQuery.Enabled()},
                {"Get Current Mode", w().cmdReqMode.Enabled()},
                {"Change Mode", w().cmdSetMode.Enabled()}};
    }
    void expectAllUnavailable(const std::string& during) {
        for (const auto& [name, enabled] : commands())
            EXPECT_FALSE(enabled) << name << " during " << during;
    }
    void expectAllAvailable(const std::string& after) {
        for (const auto& [name, enabled] : commands())
            EXPECT_TRUE(enabled) << name << " after " << after;
        EXPECT_FALSE(f().MSComm1.PortOpen()) << after;
        EXPECT_FALSE(f().Timer1.Enabled()) << after;
        EXPECT_FALSE(f().ReplyTimer.Enabled()) << after;
        EXPECT_FALSE(f().CompletionTimer.Enabled()) << after;
        EXPECT_FALSE(f().exchange().running()) << after;
    }
    // Acknowledges `count` part records.
    void acknowledge(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(read(17).size(), 17u) << "record " << i;
            reply(ACK);
        }
    }
};

// While one exchange runs, no command starts another (nor a call of its
// handler): nothing goes out and the running one goes on; whatever way the
// exchange ends, the commands come back.
TEST_F(ExchangeTest, CommandsWaitForTheRunningExchangeAndComeBackHoweverItEnds) {
    uploadSystem(false);
    uploadPart("03", false);
    expectAllAvailable("the part upload");
    struct Ending {
        const char* name;
        std::function<void()> start;
        std::function<void()> end;
        const char* status;
    };
    const Ending endings[] = {
        {"a completed download", [&] { f().cmdPartDnload.press(); },
         [&] {
             acknowledge(28);
             reply(frame("5"));
         },
         "Part Download successfully completed"},
        {"a NAK", [&] { f().cmdPartDnload.press(); },
         [&] {
             acknowledge(3);
             read(17);
             reply(NAK);
         },
         "Error - NAK received from leak unit"},
        {"silence", [&] { f().cmdPartDnload.press(); }, [&] { read(17); }, "Error - No response from QM5275"},
        {"a reply past its deadline", [&] { f().cmdSDUpload.press(); },
         [&] {
             read(3);
             reply(STX + "2X01");
         },
         "Error - No complete reply from QM5275"},
        {"an unknown reply", [&] { w().cmdReqMode.press(); },
         [&] {
             read(3);
             reply(frame("Z"));
         },
         "Check QM5275 operating mode!"},
        {"a mode reply", [&] { w().cmdQuery.press(); },
         [&] {
             read(3);
             reply(frame("A1"));
         },
         ""},
    };
    for (const Ending& e : endings) {
        f().StatusBar1.setPanelText(1, "earlier");
        e.start();
        ASSERT_TRUE(f().exchange().running()) << e.name;
        expectAllUnavailable(e.name);
        // A second start of any kind sends nothing and asks nothing.
        dialogs.clear();
        f().cmdPartDnload_Click();
        f().cmdSDUpload_Click();
        w().cmdQuery_Click();
        f().SSTab1_Click(0);
        EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u) << e.name;
        e.end();
        ASSERT_TRUE(until([&] { return !f().exchange().running(); }, 6000)) << e.name;
        EXPECT_EQ(status(), e.status) << e.name;
        expectAllAvailable(e.name);
        EXPECT_EQ(drain(50), "") << e.name;
        dialogs.clear();
        if (e.status == std::string("Error - No complete reply from QM5275")) uploadSystem(false);
        if (f().txtCustCode.Text().empty()) uploadPart("03", false);
    }
}

// A port that cannot be opened ends the request at once: the message, the
// port closed, the timers off and the commands back, so the next request can go.
TEST_F(ExchangeTest, APortThatCannotBeOpenedEndsTheExchangeAtOnce) {
    uploadSystem(false);
    uploadPart("03", false);
    for (platform::CommandButton* b : {&f().cmdSDUpload, &f().cmdPartDnload, &w().cmdReqMode}) {
        uploadPart("03", false);
        f().MSComm1.setPortOpen(true); // held by something else
        dialogs.clear();
        b->press();
        ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u) << b->Caption();
        EXPECT_THAT(dialogs.last().text, ::testing::StartsWith("Can't open comm port!"));
        expectAllAvailable(b->Caption());
    }
    uploadSystem(false);
}

// Double-clicking Download: the second click finds the command unavailable,
// the download goes on to its end.
TEST_F(ExchangeTest, ASecondClickOnDownloadDoesNotRestartIt) {
    uploadSystem(false);
    uploadPart("03", false);
    f().cmdPartDnload.press();
    const std::string first = read(17);
    f().cmdPartDnload.press();
    EXPECT_EQ(drain(50), "");
    reply(ACK);
    EXPECT_EQ(read(17).substr(10, 2), "01"); // record 1 follows record 0
    reply(ACK);
    acknowledge(26);
    reply(frame("5"));
    ASSERT_TRUE(until([&] { return !f().exchange().running(); }));
    EXPECT_EQ(status(), "Part Download successfully completed");
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
    EXPECT_EQ(first.substr(10, 2), "00");
}

// Exit while a download runs asks first, with how many records went out; No
// keeps the program and the download, Yes ends both.
TEST_F(ExchangeTest, ExitDuringADownloadAsksFirst) {
    uploadSystem(false);
    uploadPart("03", false);
    bool ended = false;
    f().EndProgram = [&] { ended = true; };
    f().cmdPartDnload.press();
    acknowledge(3);
    read(17); // record 3 is out: four records sent
    dialogs.answer(platform::Answer::No);
    f().mnuExit.trigger();
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().buttons, platform::Buttons::YesNo);
    EXPECT_THAT(dialogs.last().text, HasSubstr("4 of 28 records have been sent"));
    EXPECT_FALSE(ended);
    EXPECT_TRUE(f().MSComm1.PortOpen());
    reply(ACK);
    EXPECT_EQ(read(17).substr(10, 2), "04");
    dialogs.answer(platform::Answer::Yes);
    f().mnuExit.trigger();
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 2u);
    EXPECT_THAT(dialogs.last().text, HasSubstr("5 of 28 records have been sent"));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(f().MSComm1.PortOpen());
}

// Exit with no download running asks nothing.
TEST_F(ExchangeTest, ExitWithoutADownloadAsksNothing) {
    bool ended = false;
    f().EndProgram = [&] { ended = true; };
    f().mnuExit.trigger();
    EXPECT_TRUE(ended);
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
}

// An ACK before an upload reply answers no record: it is dropped and the reply read.
TEST_F(ExchangeTest, AStrayAckBeforeAnUploadReplyIsDropped) {
    f().cmdSDUpload.press();
    read(3);
    reply(ACK + frame(systemBody(false))); // in one receive event
    ASSERT_TRUE(until([&] { return !f().exchange().running(); }));
    EXPECT_EQ(status(), "SUCCESS");
    EXPECT_EQ(f().txtSerial.Text(), "1234");
    EXPECT_EQ(drain(50), ""); // no download record
    // Also after a download, whose last record an ACK answered before.
    uploadPart("03", false);
    f().cmdPartDnload.press();
    acknowledge(28);
    reply(frame("5"));
    ASSERT_TRUE(until([&] { return !f().exchange().running(); }));
    f().cmdSDUpload.press();
    read(3);
    reply(ACK);
    drain(50);
    reply(frame(systemBody(false)));
    ASSERT_TRUE(until([&] { return !f().exchange().running(); }));
    EXPECT_EQ(status(), "SUCCESS");
    EXPECT_EQ(drain(50), "");
    // A NAK refuses the request: the message, the port closed.
    f().cmdSDUpload.press();
    read(3);
    reply(NAK);
    ASSERT_TRUE(until([&] { return !f().exchange().running(); }));
    EXPECT_EQ(status(), "Error - NAK received from leak unit");
    EXPECT_FALSE(f().MSComm1.PortOpen());
}

// A NAK names the record the instrument refused and how many it accepted.
TEST_F(ExchangeTest, ANakNamesTheRefusedRecordAndTheAcceptedCount) {
    uploadSystem(false);
    uploadPart("03", false);
    f().cmdPartDnload.press();
    acknowledge(11);
    read(17); // record 11, Comp Neg
    reply(NAK);
    ASSERT_TRUE(until([&] { return dialogs.count(ScriptedDialogs::Kind::MessageBox) == 1; }));
    EXPECT_THAT(dialogs.last().text, HasSubstr("\"Comp Neg\" (record 11)"));
    EXPECT_THAT(dialogs.last().text, HasSubstr("accepted 11 of 28 records"));
    EXPECT_EQ(status(), "Error - NAK received from leak unit");
    expectAllAvailable("the NAK");
}

// Each exchange has its own deadline: one that ended leaves none running for the next.
TEST_F(ExchangeTest, TheNextExchangeIsNotCutOffAtAnEarlierDeadline) {
    f().cmdSDUpload.press();
    read(3);
    reply(STX + "2X0"); // the reply stalls: its deadline runs
    ASSERT_TRUE(until([&] { return f().ReplyTimer.Enabled(); }));
    drain(1500);
    // The stalled exchange holds the port: a second request sends nothing and asks nothing.
    f().cmdSDUpload_Click();
    EXPECT_EQ(drain(50), "");
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
    ASSERT_TRUE(until([&] { return status() == "Error - No complete reply from QM5275"; }, 3000));
    // The next one's reply comes in pieces over two seconds and is read whole.
    f().cmdSDUpload.press();
    read(3);
    const std::string body = frame(systemBody(false));
    reply(body.substr(0, 5));
    drain(2000);
    reply(body.substr(5));
    ASSERT_TRUE(until([&] { return !f().exchange().running(); }));
    EXPECT_EQ(status(), "SUCCESS");
}

} // namespace

namespace {

// The mode window opened for the first time while a download runs: its
// requests wait too, and come back when the download ends.
TEST_F(ExchangeTest, TheModeWindowOpenedDuringADownloadWaitsForIt) {
    uploadSystem(false);
    uploadPart("03", false);
    ASSERT_EQ(f().loadedQM5275(), nullptr);
    f().cmdPartDnload.press();
    read(17);
    paramwin::FormQM5275& mode = f().formQM5275();
    for (platform::CommandButton* b : {&mode.cmdQuery, &mode.cmdReqMode, &mode.cmdSetMode})
        EXPECT_FALSE(b->Enabled()) << b->Caption();
    reply(ACK);
    acknowledge(27);
    reply(frame("5"));
    ASSERT_TRUE(until([&] { return !f().exchange().running(); }));
    for (platform::CommandButton* b : {&mode.cmdQuery, &mode.cmdReqMode, &mode.cmdSetMode})
        EXPECT_TRUE(b->Enabled()) << b->Caption();
}

} // namespace
