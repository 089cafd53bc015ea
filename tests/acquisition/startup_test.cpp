// Start-up from and exit to testconfig.txt, and the save-folder recovery.
#include "acquisition/save_folder.h"
#include "fixture.h"
#include "platform/failure.h"
#include "platform/numbers.h"

#include <QFile>

using namespace testsupport;
using namespace acquisition;
using Kind = platform::ScriptedDialogs::Kind;

// Checks how settings travel from testconfig.txt into the menus, text boxes, axis labels and port
// at start-up, and back into the file at exit. A test first prepares the file and queues the
// answers to expected dialogs, then calls make(), which runs the start-up, and only then reads the
// controls. Exit_Click() or closing the window ends the round trip, and the file is compared as
// text. The later tests start without the save folder and follow its recovery, from the typed
// answer to the current folder and the folder chooser's boxes.
class StartupTest : public Qm5275Test {};

TEST_F(StartupTest, AppliesTheFileToMenusAndWindows) {
    // First line: trend mode, full-scale flow, screen-clear count, Comm Port, leak-limit box.
    // Second line: the eight plot colour codes. Mode and port count from 1 but the menu items from
    // 0, so mode 1 checks Trend_Screen_Item(0) and port 2 checks Setup_Item(1).
    writeConfig("1,25.5,4,2,1\r\n2,3,4,5,6,7,8,9\r\n");
    make();
    EXPECT_TRUE(main->Trend_Screen_Item(0).Checked());
    EXPECT_FALSE(main->Trend_Screen_Item(2).Checked());
    EXPECT_EQ(u().MaximumFlow.Text(), "25.5");
    // Label i shows i tenths of the full scale: 25.5 * 1 / 10 = 2.55, 25.5 * 2 / 10 = 5.1, and
    // label 10 the full scale itself.
    EXPECT_EQ(main->Axis[1]->Caption(), "2.55");
    EXPECT_EQ(main->Axis[2]->Caption(), "5.1");
    EXPECT_EQ(main->Axis[10]->Caption(), "25.5");
    EXPECT_EQ(g().ScreenClearCountMax.Text(), "4");
    EXPECT_TRUE(main->Setup_Item(1).Checked());
    EXPECT_FALSE(main->Setup_Item(0).Checked());
    EXPECT_EQ(main->MSComm1.CommPort(), 2);
    EXPECT_EQ(g().LeakLimitCheckBox.Value(), 1);
    EXPECT_EQ(pc().ColourSelect(0).Text(), "2");
    EXPECT_EQ(pc().ColourSelect(7).Text(), "9");
    // Start-up leaves the process in the save folder, so a relative "testconfig.txt" would no
    // longer mean the file in the start folder. The tests therefore build its path from
    // startFolder.
    EXPECT_EQ(platform::currentFolder(), saveFolder);
    // The chart range is not among the file's values; the boxes and the chart's own limits must
    // still agree after start-up.
    EXPECT_EQ(g().HistMaxValue.Text(), "4095");
    EXPECT_EQ(g().HistMinValue.Text(), "0");
    EXPECT_EQ(session->chart.ChartMax, 4095);
    EXPECT_EQ(session->chart.ChartMin, 0);
    EXPECT_EQ(session->ring.slotCount(), 773);
    EXPECT_EQ(main->MSComm1.Settings(), "9600,N,8,1");
    EXPECT_EQ(main->Stop_Command.Caption(), "Start Plotting");
    EXPECT_FALSE(main->MSComm1.PortOpen());
    EXPECT_EQ(dialogs.asked().size(), 0u);
}

TEST_F(StartupTest, ClampsAndUnknownCodesKeepTheDesign) {
    // Too large a value goes to the upper limit: flow 12000 to 9999, count 12 to 8. Below the
    // range the two differ: count 0 goes to its lower limit 1, while flow -5 takes the design
    // value 10. Mode codes 0 and 7 leave the automatic mode checked, and ports 0 and 9 leave port
    // 1.
    struct Case {
        const char* text;
        const char* flow;
        const char* clear;
        bool automatic;
        int port;
    } cases[] = {{"0,12000,12,0,0\r\n14,0,8,9,10,11,12,13\r\n", "9999", "8", true, 1},
                 {"7,-5,0,9,0\r\n14,0,8,9,10,11,12,13\r\n", "10", "1", true, 1}};
    for (const Case& c : cases) {
        writeConfig(c.text);
        make();
        EXPECT_EQ(u().MaximumFlow.Text(), c.flow) << c.text;
        EXPECT_EQ(g().ScreenClearCountMax.Text(), c.clear) << c.text;
        EXPECT_EQ(main->Trend_Screen_Item(2).Checked(), c.automatic) << c.text;
        EXPECT_EQ(main->MSComm1.CommPort(), c.port) << c.text;
    }
}

// A full-scale flow beyond single precision is clamped like 12000: the box,
// the Y labels and the file written back say 9999. One that is no number
// above 0 is no full-scale flow: the design value 10, with a message.
TEST_F(StartupTest, FullScaleBeyondSinglePrecisionIsClampedAndNoneAboveZeroTakesTheDesignValue) {
    // The largest single is about 3.4E38, so 3.5E38 lies just past it, and 1E400 is past a double
    // as well. 1E-400 is too small for a double and counts as 0, hence 10 and not a tiny scale.
    // The sign decides before the size: -1E39 gives 10, not 9999.
    struct Case {
        const char* flow;
        const char* shown;
    } cases[] = {{"1E39", "9999"}, {"3.5E38", "9999"}, {"1E400", "9999"}, {"inf", "9999"}, {"nan", "10"},
                 {"-1E39", "10"},  {"-inf", "10"},     {"1E-400", "10"},  {"0", "10"},      {"-3", "10"}};
    for (const Case& c : cases) {
        writeConfig(std::string("3,") + c.flow + ",8,1,1\r\n14,0,8,9,10,11,12,13\r\n");
        // Forget the dialogs of the round before, so that the count below belongs to this start
        // alone.
        dialogs.clear();
        make();
        const bool replaced = std::string(c.shown) == "10";
        std::vector<std::string> settingsMessages;
        // Pick out the settings messages by their wording; any other dialog does not disturb the
        // count.
        for (const auto& q : dialogs.asked())
            if (q.text.find("The settings file") != std::string::npos) settingsMessages.push_back(q.text);
        // ASSERT rather than EXPECT, because settingsMessages[0] is read next and would be out of
        // bounds on an empty list. A clamped flow must give no message at all.
        ASSERT_EQ(settingsMessages.size(), replaced ? 1u : 0u) << c.flow;
        if (replaced) {
            EXPECT_EQ(settingsMessages[0],
                      "The settings file " + platform::joinPath(startFolder, "testconfig.txt") +
                          " could not be read in full. These settings take their design values: full-scale "
                          "flow 10. They are written to the file when the program is left.")
                << c.flow;
        }
        EXPECT_EQ(u().MaximumFlow.Text(), c.shown) << c.flow;
        EXPECT_EQ(main->Axis[10]->Caption(), c.shown) << c.flow;
        // A tenth of the clamped scale: 9999 / 10 = 999.9, so the labels are worked out from the
        // clamped value and not from the one in the file.
        if (std::string(c.shown) == "9999") {
            EXPECT_EQ(main->Axis[1]->Caption(), "999.9") << c.flow;
        }
        // The exit puts the replaced or clamped flow into the file and leaves the other twelve
        // values as they were read. The next round's writeConfig() then replaces the file.
        main->Exit_Click();
        EXPECT_EQ(platform::readFile(platform::joinPath(startFolder, "testconfig.txt")),
                  std::string("3,") + c.shown + ",8,1,1\r\n14,0,8,9,10,11,12,13\r\n")
            << c.flow;
    }
}

TEST_F(StartupTest, MissingFileKeepsTheDesignValues) {
    make();
    EXPECT_EQ(u().MaximumFlow.Text(), "10");
    EXPECT_EQ(g().ScreenClearCountMax.Text(), "8");
    EXPECT_EQ(g().LeakLimitCheckBox.Value(), 0);
    const char* design[8] = {"14", "0", "8", "9", "10", "11", "12", "13"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pc().ColourSelect(i).Text(), design[i]);
    EXPECT_EQ(main->Axis[10]->Caption(), "10");
    EXPECT_TRUE(main->Trend_Screen_Item(2).Checked());
    EXPECT_EQ(dialogs.asked().size(), 0u);
    // The exit writes them back.
    main->Exit_Click();
    // The checked item 2 is written as mode 3, one more than its index, matching how the mode is
    // read.
    EXPECT_EQ(platform::readFile(platform::joinPath(startFolder, "testconfig.txt")),
              "3,10,8,1,0\r\n14,0,8,9,10,11,12,13\r\n");
    // The end is signalled once, and the exit goes back from the save folder to the start folder.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(platform::currentFolder(), startFolder);
}

TEST_F(StartupTest, TooFewValuesTakeTheDesignValuesForTheRest) {
    // Two of the thirteen values: mode and flow are kept, the other eleven are filled in.
    writeConfig("2,20\r\n");
    make();
    EXPECT_TRUE(main->Trend_Screen_Item(1).Checked());
    EXPECT_EQ(u().MaximumFlow.Text(), "20");
    EXPECT_EQ(g().ScreenClearCountMax.Text(), "8");
    EXPECT_EQ(pc().ColourSelect(0).Text(), "14");
    EXPECT_EQ(pc().ColourSelect(7).Text(), "13");
    EXPECT_EQ(main->MSComm1.CommPort(), 1);
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    // One message covers all that was filled in, and its list begins with the first value the file
    // lacks. Colours are numbered from 1 here, so "plot colour 1" is ColourSelect(0).
    EXPECT_NE(dialogs.last().text.find("screen-clear count 8, Comm Port 1, leak-limit line off, plot colour 1 "
                                       "code 14"),
              std::string::npos)
        << dialogs.last().text;
}

// A testconfig.txt that is there but cannot be read (empty, binary, a
// folder) gives the design values, as a missing one does, with a message that
// names the file.
TEST_F(StartupTest, UnreadableFileGivesTheDesignValuesWithAMessage) {
    for (const char* kind : {"empty", "binary", "folder"}) {
        const std::string path = platform::joinPath(startFolder, "testconfig.txt");
        // Clear the path whether a folder or a file stands there. A file left from the round
        // before would keep mkpath() from making the folder.
        QDir(QString::fromStdString(path)).removeRecursively();
        QFile::remove(QString::fromStdString(path));
        // The binary text needs its length of 19 spelled out, as a plain C string would end at the
        // first zero byte. The literal is split after \x7f because the E would otherwise be read
        // as another hex digit.
        if (std::string(kind) == "empty")
            writeConfig("");
        else if (std::string(kind) == "binary")
            writeConfig(std::string("\x7f""ELF\x02\x01\x01\0\0\0\xff\xfe,\x03\x9c\r\n\x80\x81", 19));
        else
            QDir().mkpath(QString::fromStdString(path));
        dialogs.clear();
        make();
        EXPECT_EQ(u().MaximumFlow.Text(), "10") << kind;
        EXPECT_EQ(g().ScreenClearCountMax.Text(), "8") << kind;
        EXPECT_EQ(g().LeakLimitCheckBox.Value(), 0) << kind;
        const char* design[8] = {"14", "0", "8", "9", "10", "11", "12", "13"};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(pc().ColourSelect(i).Text(), design[i]) << kind;
        EXPECT_EQ(main->Axis[10]->Caption(), "10") << kind;
        EXPECT_TRUE(main->Trend_Screen_Item(2).Checked()) << kind;
        EXPECT_EQ(main->MSComm1.CommPort(), 1) << kind;
        ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u) << kind;
        EXPECT_NE(dialogs.last().text.find(path), std::string::npos) << dialogs.last().text;
        EXPECT_NE(dialogs.last().text.find("design value"), std::string::npos) << dialogs.last().text;
    }
}

TEST_F(StartupTest, ExitWritesBackWhatWasReadWithPoints) {
    writeConfig("1,25.5,4,2,1\r\n2,3,4,5,6,7,8,9\r\n");
    // German writes 25,5 with a comma, which in this file would split the flow into two fields and
    // shift those after it. The locale is set before make() and held past the exit, so both
    // reading and writing run under it.
    platform::setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    make();
    main->Exit_Click();
    platform::resetRegionalLocale();
    EXPECT_EQ(platform::readFile(platform::joinPath(startFolder, "testconfig.txt")),
              "1,25.5,4,2,1\r\n2,3,4,5,6,7,8,9\r\n");
}

TEST_F(StartupTest, ClosingTheWindowWritesTheFileToo) {
    make();
    // Closing the window must end the program just as the menu does: file written, end signalled
    // once.
    main->close();
    EXPECT_TRUE(platform::fileExists(platform::joinPath(startFolder, "testconfig.txt")));
    EXPECT_EQ(ended, 1);
}

TEST_F(StartupTest, UnwritableSettingsFileGivesAMessageAndTheProgramEnds) {
    make();
    // Removed only after make(), so that start-up runs normally and just the writing at exit
    // fails.
    QDir(QString::fromStdString(startFolder)).removeRecursively(); // the start folder has gone
    main->Exit_Click();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    // The path once, with the system's reason.
    EXPECT_EQ(dialogs.last().text, "The settings could not be written to " +
                                       platform::joinPath(startFolder, "testconfig.txt") +
                                       ": No such file or directory");
    // A failed write is reported but does not hold up the end of the program.
    EXPECT_EQ(ended, 1);
}

TEST_F(StartupTest, MissingSaveFolderIsOfferedForCreation) {
    std::string answer = platform::joinPath(home, "Tests");
    // The answer is queued before make(), since the question comes up while start-up is still
    // running.
    dialogs.type(answer);
    // With false as the second argument the save folder is not there at start, which sets off the
    // recovery.
    make(true, false);
    ASSERT_EQ(dialogs.count(Kind::InputBox), 1u);
    EXPECT_EQ(dialogs.last().title, "Path Where QM5275 Leak Files Will Be Saved");
    EXPECT_EQ(dialogs.last().text, "Path " + saveFolder + " not found. Enter new path to create");
    EXPECT_TRUE(platform::folderExists(answer));
    // The new folder must be both made and entered, and the chooser's text box and folder list
    // must follow it.
    EXPECT_EQ(platform::currentFolder(), answer);
    EXPECT_EQ(chooser->SelectedPath.Text(), answer);
    EXPECT_EQ(chooser->Dir1.Path(), answer);
}

TEST_F(StartupTest, EmptyAnswerMakesTheHomeFolderTheSaveFolder) {
    dialogs.type("");
    make(true, false);
    EXPECT_EQ(platform::currentFolder(), home);
    EXPECT_EQ(chooser->SelectedPath.Text(), home);
}

TEST_F(StartupTest, FolderThatCannotBeMadeGivesAMessageAndTheHomeFolder) {
    // A missing parent, and a file of that name: neither can be created nor entered.
    std::string file = platform::joinPath(home, "AFile");
    platform::replaceFile(file, "x\r\n");
    // Only the last part of an answer is created, never its parents, so the first path fails. The
    // second fails because a file already has the name.
    for (const std::string& answer : {platform::joinPath(home, "missing/parent/Tests"), file}) {
        dialogs.clear();
        dialogs.type(answer);
        make(true, false);
        ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u) << answer;
        const std::string& text = dialogs.last().text;
        // Look for the path again from one past its first place; a second find would mean that it
        // is shown twice.
        const std::size_t at = text.find(answer);
        EXPECT_NE(at, std::string::npos);
        EXPECT_EQ(text.find(answer, at + 1), std::string::npos) << text; // the path once
        EXPECT_EQ(platform::currentFolder(), home) << answer;
        EXPECT_EQ(chooser->SelectedPath.Text(), home) << answer;
    }
}

// An answer naming a folder that exists already is the save folder, without a message.
TEST_F(StartupTest, ExistingFolderAnsweredBecomesTheSaveFolder) {
    std::string existing = platform::joinPath(home, "Existing");
    QDir().mkpath(QString::fromStdString(existing));
    dialogs.type(existing);
    make(true, false);
    // The question still comes, because the configured folder is missing; it is the answer that
    // already exists.
    EXPECT_EQ(dialogs.count(Kind::InputBox), 1u);
    EXPECT_EQ(dialogs.count(Kind::MessageBox), 0u);
    EXPECT_EQ(platform::currentFolder(), existing);
    EXPECT_EQ(chooser->SelectedPath.Text(), existing);
    EXPECT_EQ(chooser->Dir1.Path(), existing);
}

// Exit writes back each trend mode, port and leak-limit box value as read.
TEST_F(StartupTest, ExitWritesBackEachModePortAndLeakLimitValue) {
    // The cases cover modes 1 to 3, the ends 1 and 8 of the screen-clear count, the top flow 9999,
    // a flow below 1 that keeps its leading zero, and the box values 0, 1 and 2.
    for (const char* text : {"2,10,8,1,2\r\n14,0,8,9,10,11,12,13\r\n", "3,0.5,1,2,1\r\n0,1,2,3,4,5,6,7\r\n",
                             "1,9999,8,1,0\r\n15,14,13,12,11,10,9,8\r\n"}) {
        writeConfig(text);
        make();
        main->Exit_Click();
        EXPECT_EQ(platform::readFile(platform::joinPath(startFolder, "testconfig.txt")), text);
    }
}

// No trend mode checked is written as 0.
TEST_F(StartupTest, NoTrendModeCheckedIsWrittenAsZero) {
    make();
    for (int i = 0; i < 3; ++i)
        main->Trend_Screen_Item(i).setChecked(false);
    main->Exit_Click();
    // The comma is compared too, so the first field is exactly 0. Read back, 0 is an unknown mode
    // and gives the automatic one.
    EXPECT_EQ(platform::readFile(platform::joinPath(startFolder, "testconfig.txt")).substr(0, 2), "0,");
}

// The recovery by the failure's kind: an access failure shows its message and
// changes nothing; any other failure but a missing folder shows nothing.
TEST_F(StartupTest, RecoveryOfAnAccessFailureOnlyShowsItsMessage) {
    make();
    const std::string folder = platform::currentFolder();
    // Called directly with a made-up failure. The box shows a fixed text, not the failure's own
    // "denied".
    RecoverSaveFolder(platform::Failure(platform::FailureKind::Access, "denied"), dialogs, *chooser,
                      kStartupRecoveryTitle);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.last().kind, Kind::MessageBox);
    EXPECT_EQ(dialogs.last().text, "Path / File access error.");
    EXPECT_EQ(dialogs.last().title, "QM5275");
    EXPECT_EQ(dialogs.last().buttons, platform::Buttons::OK);
    RecoverSaveFolder(platform::Failure(platform::FailureKind::Other, "other"), dialogs, *chooser,
                      kStartupRecoveryTitle);
    // The list was not cleared, so a count still at 1 shows that the second failure added no
    // dialog.
    EXPECT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(platform::currentFolder(), folder);
    EXPECT_EQ(chooser->SelectedPath.Text(), saveFolder);
}
