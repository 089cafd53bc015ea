// QM5275 against the instrument simulator on a pseudo-terminal: the windows
// offscreen, "Start Plotting" pressed in the automatic mode, several tests at
// an accelerated rate; each test yields one test data file. The rate (20
// packets a second, twice the instrument's) leaves about 250 ms before the
// backlog rule ends plotting, so a slow moment of a loaded machine or a
// sanitizer build does not end it.
#include "acquisition/leak_main_form.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "acquisition/test_data_file.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "testfiles/load_form.h"
#include "tests/common/pty_pair.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <thread>

#include <csignal>

namespace {

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
        lines.push_back(text.substr(start, p - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string x; std::getline(ss, x, ',');)
        f.push_back(x);
    if (!line.empty() && line.back() == ',') f.emplace_back();
    return f;
}

bool isNumber(const std::string& s) {
    try {
        platform::strictly(s, '.');
        return true;
    } catch (...) {
        return false;
    }
}

class Qm5275WithSimulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        oldCwd = QDir::currentPath();
        oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", tmp.path().toLocal8Bit().constData(), 1);
        saveFolder = platform::joinPath(tmp.path().toStdString(), "Leak");
        QDir().mkpath(QString::fromStdString(saveFolder));
        QDir::setCurrent(tmp.path());
        platform::Dialogs::setProgramTitle("QM5275");
    }
    void TearDown() override {
        main.reset();
        chooser.reset();
        session.reset();
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(5000)) sim.kill();
            sim.waitForFinished(5000);
        }
        QDir::setCurrent(oldCwd);
        setenv("HOME", oldHome.c_str(), 1);
    }
    // Starts the simulator and points COM1 at its pseudo-terminal.
    void startSimulator(const QStringList& args) {
        sim.start(QStringLiteral(QM5275_SIM), args);
        ASSERT_TRUE(sim.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return sim.canReadLine(); }, std::chrono::seconds(10)));
        std::string device = QString::fromLocal8Bit(sim.readLine()).trimmed().toStdString();
        ASSERT_FALSE(device.empty());
        testsupport::mapComPort(1, device);
    }
    // QM5275 as main.cpp builds it, with scripted dialogs (or the given ones).
    void makeProgram() { makeProgram(dialogs); }
    void makeProgram(platform::Dialogs& with) {
        session = std::make_unique<acquisition::Session>(with);
        main = std::make_unique<acquisition::LeakMainForm>(*session);
        chooser = std::make_unique<testfiles::LoadForm>(*session);
        session->chooser = chooser.get();
        main->EndProgram = [] {};
        main->Form_Load();
        main->Show();
    }
    std::string savedPath(int n) const {
        return platform::joinPath(saveFolder,
                                  acquisition::datePart(QDate::currentDate()) + "A1." + std::to_string(n));
    }
    int savedCount(int upTo) const {
        int n = 0;
        for (int i = 1; i <= upTo; ++i)
            n += platform::fileExists(savedPath(i));
        return n;
    }
    // The five header lines: a quoted footer, then 5, 7, 6 and 4 numbers and the quoted test series.
    void expectHeader(const std::vector<std::string>& lines) {
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[0].rfind("\"Part #01  ,Set Pressure: 100 PSI,  Cal Leak: 3.00 SCCM,  ", 0), 0u)
            << lines[0];
        const std::size_t counts[] = {5, 7, 6, 5};
        for (int l = 1; l <= 4; ++l) {
            auto f = fieldsOf(lines[l]);
            ASSERT_EQ(f.size(), counts[l - 1]) << lines[l];
            for (std::size_t k = 0; k < (l == 4 ? 4 : f.size()); ++k)
                EXPECT_TRUE(isNumber(f[k])) << lines[l];
        }
        EXPECT_EQ(fieldsOf(lines[4])[4], "\"A1\"");
    }
    QTemporaryDir tmp;
    QString oldCwd;
    std::string oldHome, saveFolder;
    QProcess sim;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<acquisition::Session> session;
    std::unique_ptr<acquisition::LeakMainForm> main;
    std::unique_ptr<testfiles::LoadForm> chooser;
};

TEST_F(Qm5275WithSimulator, AutomaticModeSavesOneFilePerTest) {
    platform::ScriptedDialogs dialogs;
    acquisition::Session session(dialogs);
    acquisition::LeakMainForm main(session);
    testfiles::LoadForm chooser(session);
    session.chooser = &chooser;
    main.EndProgram = [] {};
    main.Form_Load();
    main.Show();
    ASSERT_TRUE(main.Trend_Screen_Item(2).Checked());

    const int tests = 3;
    startSimulator({"--rate", "20", "--tests", QString::number(tests), "--ready", "30", "--zero-time", "20",
                    "--fill", "10", "--stab", "10", "--read", "10"});
    main.Stop_Command.press();
    ASSERT_EQ(main.Stop_Command.Caption(), "Stop Plotting");

    const std::string base = acquisition::datePart(QDate::currentDate()) + "A1.";
    auto saved = [&] {
        int n = 0;
        for (int i = 1; i <= tests; ++i)
            n += platform::fileExists(platform::joinPath(saveFolder, base + std::to_string(i)));
        return n;
    };
    ASSERT_TRUE(waitFor([&] { return saved() == tests; }, std::chrono::seconds(60)))
        << saved() << " files; messages: " << dialogs.asked().size();
    EXPECT_EQ(dialogs.asked().size(), 0u);
    EXPECT_EQ(main.Stop_Command.Caption(), "Stop Plotting");
    main.Stop_Command.press();
    EXPECT_FALSE(main.MSComm1.PortOpen());

    for (int i = 1; i <= tests; ++i) {
        SCOPED_TRACE(base + std::to_string(i));
        auto lines = linesOf(platform::readFile(platform::joinPath(saveFolder, base + std::to_string(i))));
        ASSERT_GE(lines.size(), 5u + 20u);
        EXPECT_EQ(lines[0].rfind("\"Part #01  ,Set Pressure: 100 PSI,  Cal Leak: 3.00 SCCM,  ", 0), 0u)
            << lines[0];
        EXPECT_EQ(lines[0].back(), '"');
        const std::size_t counts[] = {5, 7, 6, 5};
        for (int l = 1; l <= 4; ++l) {
            auto f = fieldsOf(lines[l]);
            ASSERT_EQ(f.size(), counts[l - 1]) << lines[l];
            for (std::size_t k = 0; k < (l == 4 ? 4 : f.size()); ++k)
                EXPECT_TRUE(isNumber(f[k])) << lines[l];
        }
        EXPECT_EQ(fieldsOf(lines[4])[4], "\"A1\"");
        auto line3 = fieldsOf(lines[2]);
        EXPECT_EQ(line3[0], "1");                    // part number
        EXPECT_EQ(line3[1], "1");                    // fill time 10 counts at 0.1 s
        EXPECT_EQ(line3[4], "4");                    // version 400
        EXPECT_EQ(fieldsOf(lines[3]).back(), "0.1"); // time base
        // The samples of one test: zero, fill, stabilisation and read in order, then the empty slot
        // (the two receive events after each re-arm only count, so the zero phase is long enough to
        // keep samples).
        std::string order;
        int lastPos = -1;
        for (std::size_t s = 5; s + 1 < lines.size(); ++s) {
            auto f = fieldsOf(lines[s]);
            ASSERT_EQ(f.size(), 4u) << lines[s];
            int pos = std::stoi(f[0]);
            EXPECT_GT(pos, lastPos) << lines[s];
            lastPos = pos;
            ASSERT_EQ(f[3].size(), 3u) << lines[s];
            char status = f[3][1];
            if (order.empty() || order.back() != status) order.push_back(status);
        }
        EXPECT_EQ(order, "ZFSR");
        auto last = fieldsOf(lines.back());
        EXPECT_EQ(last[0], "0");
        EXPECT_EQ(last[1], "0");
        EXPECT_EQ(last[3], "\"\"");
    }
}

} // namespace

TEST_F(Qm5275WithSimulator, OlderFirmwareAtOneSecondPerCountWithStabZero) {
    makeProgram();
    startSimulator({"--rate",    "20",  "--tests",     "2", "--ready",       "30",   "--timebase", "1",
                    "--version", "372", "--zero-time", "0", "--zero-select", "stab", "--fill",     "2",
                    "--stab",    "2",   "--read",      "2"});
    main->Stop_Command.press();
    ASSERT_TRUE(waitFor([&] { return savedCount(2) == 2; }, std::chrono::seconds(60)))
        << savedCount(2) << " " << (dialogs.asked().empty() ? std::string() : dialogs.last().text);
    main->Stop_Command.press();
    EXPECT_EQ(dialogs.asked().size(), 0u) << (dialogs.asked().empty() ? std::string() : dialogs.last().text);
    EXPECT_FALSE(session->setUp().MinFlow.Visible());
    EXPECT_EQ(session->statusForm().Text16.Text(), "STAB");
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        auto lines = linesOf(platform::readFile(savedPath(i)));
        expectHeader(lines);
        auto line3 = fieldsOf(lines[2]);
        EXPECT_EQ(line3[1], "2");    // fill time: 2 counts of 1 s
        EXPECT_EQ(line3[4], "3.72"); // version
        EXPECT_EQ(fieldsOf(lines[3]).back(), "1");
        std::string order;
        for (std::size_t k = 5; k + 1 < lines.size(); ++k) {
            char status = fieldsOf(lines[k])[3][1];
            if (order.empty() || order.back() != status) order.push_back(status);
        }
        EXPECT_EQ(order, "FSR");
    }
}

// Noise between whole packets changes nothing: one file per test.
TEST_F(Qm5275WithSimulator, GarbageBetweenPacketsStillGivesOneFilePerTest) {
    makeProgram();
    startSimulator({"--rate", "20", "--tests", "3", "--ready", "30", "--zero-time", "20", "--fill", "20",
                    "--stab", "20", "--read", "20", "--garbage"});
    main->Stop_Command.press();
    ASSERT_TRUE(waitFor([&] { return savedCount(3) == 3; }, std::chrono::seconds(60)))
        << savedCount(3) << " files; button " << main->Stop_Command.Caption() << "; port open "
        << main->MSComm1.PortOpen() << "; " << (dialogs.asked().empty() ? "" : dialogs.last().text);
    main->Stop_Command.press();
    EXPECT_EQ(dialogs.asked().size(), 0u) << (dialogs.asked().empty() ? "" : dialogs.last().text);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        auto lines = linesOf(platform::readFile(savedPath(i)));
        expectHeader(lines);
        EXPECT_GT(lines.size(), 5u + 40u);
    }
}

// A cut packet is decoded as it stands (its fields run into what follows),
// so whether a test's end is seen depends on where the receive events fall;
// plotting goes on through them and the tests it sees are saved whole.
TEST_F(Qm5275WithSimulator, CutPacketsNeitherStopPlottingNorSpoilASavedFile) {
    makeProgram();
    startSimulator({"--rate", "20", "--ready", "30", "--zero-time", "20", "--fill", "20", "--stab", "20",
                    "--read", "20", "--garbage", "--cut"});
    main->Stop_Command.press();
    ASSERT_TRUE(waitFor([&] { return savedCount(1) == 1; }, std::chrono::seconds(60)))
        << "button " << main->Stop_Command.Caption() << "; port open " << main->MSComm1.PortOpen() << "; "
        << (dialogs.asked().empty() ? "" : dialogs.last().text);
    EXPECT_TRUE(main->MSComm1.PortOpen());
    main->Stop_Command.press();
    EXPECT_EQ(main->Stop_Command.Caption(), "Start Plotting");
    EXPECT_EQ(dialogs.asked().size(), 0u) << (dialogs.asked().empty() ? "" : dialogs.last().text);
    for (int i = 1; platform::fileExists(savedPath(i)); ++i) {
        SCOPED_TRACE(i);
        expectHeader(linesOf(platform::readFile(savedPath(i))));
    }
}

TEST_F(Qm5275WithSimulator, FloodEndsPlottingWithAMessage) {
    makeProgram();
    startSimulator({"--flood"});
    main->Stop_Command.press();
    // The packets are handled as they come ...
    ASSERT_TRUE(
        waitFor([&] { return !main->acquiring() || main->ChunkCount == 2; }, std::chrono::seconds(30)));
    if (main->acquiring()) {
        // ... until the PC is busy for a moment (no events serviced) and the input piles up;
        // the next check of the acquisition then ends it. Whether a check falls into such a
        // moment by itself depends on the machine's load, so the test makes the moment.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (main->MSComm1.PortOpen() && main->MSComm1.InBufferCount() <= 345 &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        main->AcquisitionCheck();
    }
    EXPECT_FALSE(main->acquiring());
    EXPECT_FALSE(main->MSComm1.PortOpen());
    EXPECT_EQ(main->Stop_Command.Caption(), "Start Plotting");
    ASSERT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find("waiting unread"), std::string::npos) << dialogs.last().text;
}

TEST_F(Qm5275WithSimulator, SingleTestModeSavesFromTheMenuAndContinuousDrawsReadyToo) {
    makeProgram();
    main->Trend_Screen_Item(1).trigger();
    startSimulator({"--rate", "20", "--ready", "40", "--zero-time", "10", "--fill", "10", "--stab", "10",
                    "--read", "10"});
    main->Stop_Command.press();
    // Wait for the end of a test: a read phase followed by ready.
    bool sawRead = false;
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string t = session->pkt.TestStatus;
            if (t == "R") sawRead = true;
            return sawRead && t == "Y";
        },
        std::chrono::seconds(30)));
    main->Stop_Command.press();
    ASSERT_GT(session->ring.HistCount, 10);
    for (int k = 0; k < session->ring.HistCount; ++k)
        EXPECT_NE(session->ring.HistStatus[k], "Y");
    dialogs.type("5");
    main->Save.trigger();
    EXPECT_EQ(dialogs.count(platform::ScriptedDialogs::Kind::InputBox), 1u);
    ASSERT_TRUE(platform::fileExists(savedPath(5)));
    expectHeader(linesOf(platform::readFile(savedPath(5))));
    EXPECT_EQ(session->ring.HistCount, 0);

    main->Trend_Screen_Item(0).trigger();
    main->Stop_Command.press();
    ASSERT_TRUE(waitFor(
        [&] {
            for (int k = 0; k < session->ring.HistCount; ++k)
                if (session->ring.HistStatus[k] == "Y") return true;
            return false;
        },
        std::chrono::seconds(30)));
    main->Stop_Command.press();
    EXPECT_EQ(savedCount(4), 0); // the continuous mode never saves by itself
}

// The real message boxes on the screen, watched as a user would: each one
// seen is noted; a box that stands before `leaveFrom` is answered at once, a
// later one is left open for `openFor` and then answered with its OK. Also
// notes the most characters ever seen waiting at the port meanwhile.
class BoxWatcher {
public:
    struct Seen {
        std::string text;
        bool modal;
        std::chrono::steady_clock::time_point shown, closed;
        bool savedWhileOpen = false;
    };
    BoxWatcher(std::chrono::milliseconds openFor, std::function<void(Seen&)> beforeClosing)
        : openFor_(openFor), beforeClosing_(std::move(beforeClosing)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(50);
    }
    void leaveOpenFromNowOn() { leave_ = true; }
    std::vector<Seen> seen;
    std::function<int()> waiting;
    int mostWaiting = 0;

private:
    void look() {
        if (waiting) mostWaiting = std::max(mostWaiting, waiting());
        const auto now = std::chrono::steady_clock::now();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            auto it = open_.find(box);
            if (it == open_.end()) {
                seen.push_back({box->text().toStdString(), box->isModal(), now, {}});
                it = open_.emplace(box, std::make_pair(seen.size() - 1, leave_)).first;
            }
            Seen& s = seen[it->second.first];
            if (it->second.second && now - s.shown < openFor_) continue;
            if (beforeClosing_) beforeClosing_(s);
            s.closed = now;
            open_.erase(it);
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        }
    }
    std::chrono::milliseconds openFor_;
    std::function<void(Seen&)> beforeClosing_;
    bool leave_ = false;
    std::map<QMessageBox*, std::pair<std::size_t, bool>> open_;
    QTimer timer_;
};

// A full-scale flow of 250 puts the chart's top beyond its range: the read
// start warns "At maximum Y value ..." from inside the receive path. That box,
// a real one left open for 3 s, holds nothing: plotting goes on, the input
// never piles up past the backlog rule, the test that ends while it is open
// is saved, and so are the tests after it.
TEST_F(Qm5275WithSimulator, MessageOfTheReceivePathLeftOpenHoldsNothing) {
    platform::replaceFile(platform::joinPath(tmp.path().toStdString(), "testconfig.txt"),
                          "3,250,8,1,1\r\n14,0,8,9,10,11,12,13\r\n");
    const int tests = 3;
    BoxWatcher watcher(std::chrono::seconds(3),
                       [&](BoxWatcher::Seen& s) { s.savedWhileOpen = platform::fileExists(savedPath(1)); });
    platform::QtDialogs real;
    makeProgram(real);
    ASSERT_EQ(session->setUp().MaximumFlow.Text(), "250");
    startSimulator({"--rate", "20", "--tests", QString::number(tests), "--ready", "30", "--zero-time", "10",
                    "--fill", "10", "--stab", "10", "--read", "10"});
    const std::size_t atStartUp = watcher.seen.size(); // start-up's own warning, answered at once
    watcher.leaveOpenFromNowOn();
    watcher.waiting = [&] { return main->MSComm1.PortOpen() ? main->MSComm1.InBufferCount() : 0; };
    main->Stop_Command.press();
    ASSERT_TRUE(
        waitFor([&] { return savedCount(tests) == tests || !main->acquiring(); }, std::chrono::seconds(60)))
        << savedCount(tests) << " files";
    watcher.waiting = nullptr;
    EXPECT_TRUE(main->acquiring());
    EXPECT_TRUE(main->MSComm1.PortOpen());
    EXPECT_EQ(savedCount(tests), tests);
    EXPECT_LE(watcher.mostWaiting, 5 * main->MSComm1.RThreshold());
    main->Stop_Command.press();
    ASSERT_TRUE(
        waitFor([&] { return QApplication::activeModalWidget() == nullptr; }, std::chrono::seconds(10)));

    ASSERT_EQ(watcher.seen.size(), atStartUp + 1);
    const BoxWatcher::Seen& box = watcher.seen.back();
    EXPECT_EQ(box.text, "At maximum Y value. Y Axis Scaling Will Be Inaccurate");
    EXPECT_FALSE(box.modal);
    EXPECT_GE(box.closed - box.shown, std::chrono::milliseconds(2900));
    EXPECT_TRUE(box.savedWhileOpen) << "the test that ended while the box was open was not saved by then";
    for (int i = 1; i <= tests; ++i) {
        SCOPED_TRACE(i);
        auto lines = linesOf(platform::readFile(savedPath(i)));
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(fieldsOf(lines[1])[4], "250");
        std::string order;
        for (std::size_t k = 5; k + 1 < lines.size(); ++k) {
            char status = fieldsOf(lines[k])[3][1];
            if (order.empty() || order.back() != status) order.push_back(status);
        }
        EXPECT_EQ(order, "ZFSR");
    }
}

// A save that fails at the end of every test (the save folder has gone) is
// reported from the receive path without waiting, in one box that shows the
// latest failure; plotting goes on from test to test.
TEST_F(Qm5275WithSimulator, SaveFailingAtEveryTestShowsOneBoxAndPlottingGoesOn) {
    const int tests = 3;
    BoxWatcher watcher(std::chrono::minutes(5), nullptr);
    watcher.leaveOpenFromNowOn();
    platform::QtDialogs real;
    makeProgram(real);
    ASSERT_TRUE(QDir(QString::fromStdString(saveFolder)).removeRecursively());
    startSimulator({"--rate", "20", "--tests", QString::number(tests), "--ready", "30", "--zero-time", "10",
                    "--fill", "10", "--stab", "10", "--read", "10"});
    main->Stop_Command.press();
    const std::string last = acquisition::datePart(QDate::currentDate()) + "A1." + std::to_string(tests);
    auto openBoxes = [] {
        std::vector<QMessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.push_back(box);
        return boxes;
    };
    auto lastReported = [&] {
        for (QMessageBox* box : openBoxes())
            if (box->text().toStdString().find(last) != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return lastReported() || !main->acquiring(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(main->acquiring());
    EXPECT_TRUE(main->MSComm1.PortOpen());
    const auto boxes = openBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0]->isModal());
    EXPECT_NE(boxes[0]->text().toStdString().find("could not be saved"), std::string::npos);
    EXPECT_EQ(watcher.seen.size(), 1u);
    main->Stop_Command.press();
}

// Whether the process `pid` catches SIGTERM (its handler is installed).
static bool catchesSigterm(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// Starts the program in a folder whose testconfig.txt holds `config`, sends
// it SIGTERM once it handles the signal, and gives the testconfig.txt it left.
class SigtermTest : public Qm5275WithSimulator {
protected:
    std::string terminatedWith(const std::string& config) {
        const QString start = tmp.filePath("start");
        QDir().mkpath(start);
        const std::string path = platform::joinPath(start.toStdString(), "testconfig.txt");
        platform::replaceFile(path, config);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", tmp.path());
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(start);
        program.start(QStringLiteral(QM5275_APP), {});
        EXPECT_TRUE(program.waitForStarted(10000));
        EXPECT_TRUE(waitFor([&] { return catchesSigterm(program.processId()); }, std::chrono::seconds(20)));
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        const bool finished = program.waitForFinished(20000);
        if (!finished) program.kill();
        EXPECT_TRUE(finished) << "the program kept running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        return platform::readFile(path);
    }
};

// A logout or a shutdown (SIGTERM) leaves the program as Exit does: the
// settings are written back to testconfig.txt and the program ends normally.
TEST_F(SigtermTest, SigtermLeavesAsExitDoesAndWritesTheSettings) {
    EXPECT_EQ(terminatedWith("1,25.50,4,2,1\r\n2,3,4,5,6,7,8,9\r\n"), "1,25.5,4,2,1\r\n2,3,4,5,6,7,8,9\r\n");
}

// A termination request while start-up's message about an unreadable
// testconfig.txt is open ends the program too, and writes back the values
// that were read (the others at their design values).
TEST_F(SigtermTest, SigtermDuringStartUpsMessageEndsTheProgramAndKeepsTheValuesRead) {
    EXPECT_EQ(terminatedWith("1,25.50,4,2,1\r\n2,3,4,\x01\xfe\x02,6,7,8,9\r\n"),
              "1,25.5,4,2,1\r\n2,3,4,9,6,7,8,9\r\n");
}
