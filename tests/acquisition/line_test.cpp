// QM5275 on a line: recorded status streams of the simulator brought through
// a pseudo-terminal, as an instrument brings them, and the tests they leave
// in the save folder.
#include "fixture.h"
#include "line_feed.h"
#include "platform/files.h"
#include "tests/common/readonly_folder.h"
#include "tests/platform/file_rights.h"

#include <map>
#include <memory>

#include <QDir>
#include <set>

using namespace testsupport;
using namespace acquisition;

namespace {

// The lines of a text file (CR LF ends each).
std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> out;
    std::string text = platform::readFile(path);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

struct SampleLine {
    int pos = 0, value = 0, comp = 0;
    std::string status;
};

std::vector<SampleLine> sampleLinesOf(const std::string& path) {
    platform::FieldReader r = platform::FieldReader::fromFile(path);
    for (int i = 0; i < 1 + 5 + 7 + 6 + 5; ++i)
        r.next();
    std::vector<SampleLine> out;
    while (!r.atEnd()) {
        SampleLine s;
        s.pos = std::stoi(r.next());
        s.value = std::stoi(r.next());
        s.comp = std::stoi(r.next());
        s.status = r.next();
        out.push_back(s);
    }
    return out;
}

std::size_t firstOf(const std::vector<sim::Piece>& pieces, char status, int test) {
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].sample.status == status && pieces[i].sample.test == test) return i;
    return pieces.size();
}

} // namespace

class LineTest : public Qm5275Test {
protected:
    void SetUp() override {
        Qm5275Test::SetUp();
        mapComPort(1, pty.devicePath());
    }
    void TearDown() override {
        if (main && main->MSComm1.PortOpen()) main->MSComm1.setPortOpen(false);
        Qm5275Test::TearDown();
    }
    std::string saved(const std::string& name) { return platform::joinPath(saveFolder, name); }
    // The save folder goes (it takes no files), and comes back empty.
    void saveFolderGone() { QDir(QString::fromStdString(saveFolder)).removeRecursively(); }
    void saveFolderBack() { QDir().mkpath(QString::fromStdString(saveFolder)); }
    void emptySaveFolder() {
        saveFolderGone();
        saveFolderBack();
    }
    // Plays the stream up to the fill phase of test `n` with the save folder gone.
    void playWithoutFolder(LineFeed& line, const std::vector<sim::Piece>& pieces, std::size_t from, int n) {
        saveFolderGone();
        ASSERT_TRUE(line.play(pieces, from, firstOf(pieces, 'F', n)));
    }
    PtyPair pty;
};

// Plotting started inside a zero phase never saw that phase begin: it gives
// no offset, and the next test is scaled and saved exactly as after a start
// in the ready phase before that test (whose first test it then is).
TEST_F(LineTest, StartInsideAZeroPhaseGivesTheNextTestTheFileOfAStartInReady) {
    const auto pieces = recordStream({}, 3); // version 400, zero time 1 s, factor 0.50
    const std::size_t zero1 = firstOf(pieces, 'Z', 1), fill1 = firstOf(pieces, 'F', 1),
                      zero2 = firstOf(pieces, 'Z', 2);
    ASSERT_LT(zero2, pieces.size());
    struct Run {
        const char* when;
        std::size_t from;
        const char* nextTest; // the file the next test is saved in
    } runs[] = {{"in ready before the next test", zero2 - 10, "0604A1.1"},
                {"inside the zero phase", zero1 + 3, "0604A1.2"},
                {"in the fill phase", fill1 + 2, "0604A1.2"}};
    std::vector<std::string> files;
    for (const Run& run : runs) {
        emptySaveFolder();
        make();
        LineFeed line(pty, *main);
        main->Stop_Command_Click();
        ASSERT_TRUE(line.play(pieces, run.from)) << run.when;
        ASSERT_TRUE(platform::fileExists(saved(run.nextTest))) << run.when;
        files.push_back(platform::readFile(saved(run.nextTest)));
        main->Stop_Command_Click();
    }
    EXPECT_EQ(files[1], files[0]);
    EXPECT_EQ(files[2], files[0]);
    // About full scale 10 at 257 counts a unit above zero flow 490, 20 % below it.
    const auto lines = linesOf(saved(runs[2].nextTest));
    ASSERT_GT(lines.size(), 2u);
    const double top = std::stod(lines[1]), bottom = std::stod(lines[1].substr(lines[1].find(',') + 1));
    EXPECT_NEAR(top, 1777, 6) << lines[1];
    EXPECT_NEAR(bottom, 232, 3) << lines[1];
}

// A noisy line that cuts packets short: every saved sample is the flow of a
// whole packet that was sent, none the mix of a cut packet and the next one.
TEST_F(LineTest, CutPacketsOnANoisyLineAddNoSample) {
    const auto pieces = recordStream({"--cut", "--garbage"}, 2);
    std::set<int> sent;
    int cut = 0;
    for (const sim::Piece& p : pieces) {
        if (p.cut)
            ++cut;
        else
            sent.insert(p.sample.flow);
    }
    ASSERT_GT(cut, 5);
    make();
    LineFeed line(pty, *main);
    main->Stop_Command_Click();
    ASSERT_TRUE(line.play(pieces));
    for (const char* name : {"0604A1.1", "0604A1.2"}) {
        ASSERT_TRUE(platform::fileExists(saved(name))) << name;
        auto samples = sampleLinesOf(saved(name));
        ASSERT_GT(samples.size(), 40u) << name;
        samples.pop_back(); // the blank slot after the newest sample
        for (const SampleLine& s : samples)
            EXPECT_TRUE(sent.count(s.value)) << name << ": " << s.pos << "," << s.value << "," << s.status;
    }
}

// A testconfig.txt of binary garbage: the design settings with a message at
// start, and the tests saved from the line are scaled at full scale 10.
TEST_F(LineTest, UnreadableSettingsFileGivesTestsTheDesignFullScale) {
    std::string garbage;
    for (int i = 0; i < 300; ++i)
        garbage += static_cast<char>((i * 73 + 11) & 0xff);
    platform::replaceFile(platform::joinPath(startFolder, "testconfig.txt"), garbage);
    make();
    ASSERT_GE(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.asked()[0].text.find(platform::joinPath(startFolder, "testconfig.txt")), std::string::npos)
        << dialogs.asked()[0].text;
    EXPECT_NE(dialogs.asked()[0].text.find("full-scale flow 10"), std::string::npos) << dialogs.asked()[0].text;
    EXPECT_EQ(main->Axis[10]->Caption(), "10");
    LineFeed line(pty, *main);
    main->Stop_Command_Click();
    ASSERT_TRUE(line.play(recordStream({"--zero-time", "0"}, 1)));
    const auto lines = linesOf(saved("0604A1.1"));
    ASSERT_GT(lines.size(), 40u);
    EXPECT_EQ(lines[1], "1775,233,490,0.1,10");
    main->Exit_Click();
    EXPECT_EQ(platform::readFile(platform::joinPath(startFolder, "testconfig.txt")),
              "3,10,8,1,0\r\n14,0,8,9,10,11,12,13\r\n");
}

// The save folder refuses files (read-only, or gone) for several tests in a
// row: each waits under the number it would have had, the message says how
// many wait and where, and all reach the folder in order once it takes files
// again, at the next save.
TEST_F(LineTest, TestsTheFolderRefusesWaitAndAreWrittenInOrderWhenItTakesFilesAgain) {
    const auto pieces = recordStream({"--zero-time", "0"}, 5);
    const std::size_t test4 = firstOf(pieces, 'F', 4);
    std::map<std::string, std::string> expected;
    for (const char* how : {"read-only", "gone"}) {
        emptySaveFolder();
        make();
        LineFeed line(pty, *main);
        dialogs.clear();
        main->Stop_Command_Click();
        ASSERT_TRUE(line.play(pieces, 0, firstOf(pieces, 'F', 1))); // ready: nothing saved
        {
            std::unique_ptr<ReadOnlyFolder> readOnly;
            if (std::string(how) == "read-only") {
                readOnly = std::make_unique<ReadOnlyFolder>(QString::fromStdString(saveFolder));
                if (!readOnly->available()) continue;
            } else {
                saveFolderGone();
            }
            ASSERT_TRUE(line.play(pieces, firstOf(pieces, 'F', 1), test4)); // tests 1 to 3 end
            EXPECT_EQ(session->waiting.count(), 3u) << how;
            ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 3u) << how;
            const std::string& m = dialogs.last().text;
            EXPECT_EQ(m.rfind("The test 0604A1.3 could not be saved to " + saveFolder + " (" + saved("0604A1.1") + ": ", 0),
                      0u)
                << m; // the first test that waits is tried first
            EXPECT_NE(m.find("3 tests wait to be saved to " + saveFolder + ";"), std::string::npos) << m;
            EXPECT_FALSE(dialogs.last().waited) << how; // the line is never held
        }
        saveFolderBack();
        ASSERT_TRUE(line.play(pieces, test4)); // test 4 and 5 end: all are written
        EXPECT_TRUE(session->waiting.empty()) << how;
        for (const char* name : {"0604A1.1", "0604A1.2", "0604A1.3", "0604A1.4", "0604A1.5"}) {
            ASSERT_TRUE(platform::fileExists(saved(name))) << how << " " << name;
            const std::string text = platform::readFile(saved(name));
            EXPECT_GT(sampleLinesOf(saved(name)).size(), 50u) << how << " " << name;
            // The same tests, whichever way the folder refused them.
            if (expected.count(name))
                EXPECT_EQ(text, expected[name]) << how << " " << name;
            else
                expected[name] = text;
        }
        main->Stop_Command_Click();
    }
}

// Stop Plotting tries the waiting tests again; Exit with tests still waiting
// asks first: another folder, leave and lose them, or keep running.
TEST_F(LineTest, StopWritesWaitingTestsAndExitAsksBeforeLosingThem) {
    const auto pieces = recordStream({"--zero-time", "0"}, 2);
    make();
    LineFeed line(pty, *main);
    main->Stop_Command_Click();
    playWithoutFolder(line, pieces, 0, 2);
    ASSERT_EQ(session->waiting.count(), 1u);
    saveFolderBack();
    main->Stop_Command_Click(); // stop
    EXPECT_TRUE(session->waiting.empty());
    EXPECT_TRUE(platform::fileExists(saved("0604A1.1")));

    main->Stop_Command_Click(); // start again
    saveFolderGone();
    ASSERT_TRUE(line.play(pieces, firstOf(pieces, 'F', 2)));
    main->Stop_Command_Click();
    ASSERT_EQ(session->waiting.count(), 1u);
    const std::size_t asked = dialogs.asked().size();
    // Cancel: the program keeps running with the test waiting.
    dialogs.answer(platform::Answer::Cancel);
    main->Exit_Click();
    ASSERT_EQ(dialogs.asked().size(), asked + 1);
    EXPECT_EQ(dialogs.last().buttons, platform::Buttons::YesNoCancel);
    EXPECT_NE(dialogs.last().text.find("1 test waits to be saved to " + saveFolder), std::string::npos)
        << dialogs.last().text;
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(session->waiting.count(), 1u);
    // Yes and a folder: the test is saved there under its name, then the program ends.
    const std::string elsewhere = platform::joinPath(home, "Elsewhere");
    dialogs.answer(platform::Answer::Yes);
    dialogs.type(elsewhere);
    main->Exit_Click();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(platform::fileExists(platform::joinPath(elsewhere, "0604A1.2")));
    EXPECT_TRUE(platform::fileExists(platform::joinPath(startFolder, "testconfig.txt")));
}

// The tests that wait are bounded: once the bound is reached, the message
// says that tests are now being lost; the ones kept are still written.
TEST_F(LineTest, WaitingTestsAreBoundedAndTheMessageSaysWhenTestsAreLost) {
    const auto pieces = recordStream({"--zero-time", "0"}, 4);
    make();
    LineFeed line(pty, *main);
    main->Stop_Command_Click();
    playWithoutFolder(line, pieces, 0, 2);
    ASSERT_EQ(session->waiting.count(), 1u);
    session->waiting.setLimit(session->waiting.bytes() * 5 / 2); // room for two tests of this stream
    ASSERT_TRUE(line.play(pieces, firstOf(pieces, 'F', 2), firstOf(pieces, 'F', 4)));
    EXPECT_EQ(session->waiting.count(), 2u);
    EXPECT_EQ(session->waiting.lost(), 1u);
    EXPECT_NE(dialogs.last().text.find("0604A1.3 could not be saved"), std::string::npos) << dialogs.last().text;
    EXPECT_NE(dialogs.last().text.find("tests are now being lost"), std::string::npos) << dialogs.last().text;
    saveFolderBack();
    ASSERT_TRUE(line.play(pieces, firstOf(pieces, 'F', 4)));
    for (const char* name : {"0604A1.1", "0604A1.2", "0604A1.4"})
        EXPECT_TRUE(platform::fileExists(saved(name))) << name;
    EXPECT_FALSE(platform::fileExists(saved("0604A1.3")));
}

// A save folder on a disk of its own that is full: in the automatic mode each
// test that ends waits under its number, and once space is freed every one
// reaches the folder in order, each the file a folder with room would hold.
TEST_F(LineTest, TestsWaitOnAFullDiskAndAreAllWrittenInOrderOnceSpaceIsFreed) {
    platformtest::TinyDisk disk("64k");
    if (!disk.available()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const auto pieces = recordStream({"--zero-time", "0"}, 4);
    const std::size_t test3 = firstOf(pieces, 'F', 3);
    const char* names[] = {"0604A1.1", "0604A1.2", "0604A1.3", "0604A1.4"};
    // The files of a save folder with room.
    std::map<std::string, std::string> expected;
    make();
    {
        LineFeed line(pty, *main);
        main->Stop_Command_Click();
        ASSERT_TRUE(line.play(pieces));
        main->Stop_Command_Click();
    }
    for (const char* name : names) {
        ASSERT_TRUE(platform::fileExists(saved(name))) << name;
        expected[name] = platform::readFile(saved(name));
    }
    std::size_t all = 0;
    for (const auto& [name, text] : expected)
        all += text.size();
    ASSERT_LT(all, 60u * 1024) << "the four tests must fit on the disk once it is empty";

    make();
    const std::string full = disk.folder().toStdString();
    ASSERT_TRUE(QDir::setCurrent(disk.folder())); // the save folder is the current folder
    disk.fill();
    dialogs.clear();
    LineFeed line(pty, *main);
    main->Stop_Command_Click();
    ASSERT_TRUE(line.play(pieces, 0, test3)); // tests 1 and 2 end on the full disk
    EXPECT_EQ(session->waiting.count(), 2u);
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 2u);
    const std::string& m = dialogs.last().text;
    EXPECT_NE(m.find("The test 0604A1.2 could not be saved to " + full), std::string::npos) << m;
    EXPECT_NE(m.find("No space left on device"), std::string::npos) << m;
    EXPECT_NE(m.find("2 tests wait to be saved to " + full + "; they are written, each under its own name as soon as"),
              std::string::npos)
        << m;
    const std::string& first = dialogs.asked().front().text;
    EXPECT_NE(first.find("1 test waits to be saved to " + full + "; it is written under its own name as soon as"),
              std::string::npos)
        << first;
    EXPECT_FALSE(dialogs.last().waited); // the line is never held
    for (const char* name : names)
        EXPECT_FALSE(platform::fileExists(disk.path(name))) << name; // nothing half-written
    ASSERT_TRUE(QFile::remove(QString::fromStdString(disk.path("filler"))));
    ASSERT_TRUE(line.play(pieces, test3)); // tests 3 and 4 end: all are written
    EXPECT_TRUE(session->waiting.empty());
    EXPECT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 2u);
    for (const char* name : names) {
        ASSERT_TRUE(platform::fileExists(disk.path(name))) << name;
        EXPECT_EQ(platform::readFile(disk.path(name)), expected[name]) << name;
    }
    main->Stop_Command_Click();
}

namespace {

// Scripted answers; `during` runs once while the next Yes/No/Cancel question
// is open, as the program's events run under a modal question.
class QuestionDialogs : public platform::ScriptedDialogs {
public:
    std::function<void()> during;
    platform::Answer messageBox(const std::string& text, platform::Buttons buttons, platform::Icon icon,
                                const std::string& title, int defaultButton) override {
        if (buttons == platform::Buttons::YesNoCancel && during) {
            auto run = std::move(during);
            during = {};
            run();
        }
        return ScriptedDialogs::messageBox(text, buttons, icon, title, defaultButton);
    }
};

} // namespace

// Plotting goes on while Exit asks about the tests that wait: a test that
// ends meanwhile waits too, so "No" to a question that named fewer tests is
// asked again with their new number; a second Exit (a termination request)
// while the question is open asks nothing more and ends nothing.
TEST_F(LineTest, ExitAsksAgainWhenMoreTestsWaitThanItsQuestionSaid) {
    const auto pieces = recordStream({"--zero-time", "0"}, 3);
    QuestionDialogs asking;
    make(false);
    main.reset();
    chooser.reset();
    session.reset();
    session = std::make_unique<Session>(asking);
    session->now = [this] { return clock; };
    session->localNow = [this] { return date; };
    main = std::make_unique<LeakMainForm>(*session);
    main->EndProgram = [this] { ++ended; };
    chooser = std::make_unique<testfiles::LoadForm>(*session);
    session->chooser = chooser.get();
    main->Form_Load();
    LineFeed line(pty, *main);
    main->Stop_Command_Click();
    playWithoutFolder(line, pieces, 0, 2); // test 1 waits
    ASSERT_EQ(session->waiting.count(), 1u);
    asking.during = [&] {
        ASSERT_TRUE(line.play(pieces, firstOf(pieces, 'F', 2), firstOf(pieces, 'F', 3))); // test 2 ends
        const std::size_t asked = asking.asked().size();
        main->Exit_Click(); // the termination request
        EXPECT_EQ(asking.asked().size(), asked);
        EXPECT_EQ(ended, 0);
    };
    asking.answer(platform::Answer::No);
    asking.answer(platform::Answer::No);
    main->Exit_Click();
    std::vector<std::string> questions;
    for (const auto& q : asking.asked())
        if (q.buttons == platform::Buttons::YesNoCancel) questions.push_back(q.text);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].rfind("1 test waits to be saved to " + saveFolder, 0), 0u) << questions[0];
    EXPECT_EQ(questions[1].rfind("2 tests wait to be saved to " + saveFolder, 0), 0u) << questions[1];
    EXPECT_EQ(ended, 1);
}
