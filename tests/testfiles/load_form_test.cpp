// The test-file chooser: chosen names and their full paths, GraphFiles, the
// save folder and its recovery.
#include "acquisition/session.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "testfiles/load_form.h"

#include <QAccessible>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace testfiles;
using Kind = platform::ScriptedDialogs::Kind;

// Gives each test a temporary root with folders A and B, a session with scripted dialogs and a
// chooser whose save folder is B. HOME and the current folder belong to the whole process, so they
// are saved and put back.
class LoadFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        oldCwd = QDir::currentPath();
        oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        root = tmp.path().toStdString();
        // With HOME at the temporary root, a fallback to the home folder ends up where the test
        // can check it.
        setenv("HOME", root.c_str(), 1);
        a = platform::joinPath(root, "A");
        b = platform::joinPath(root, "B");
        QDir().mkpath(QString::fromStdString(a));
        QDir().mkpath(QString::fromStdString(b));
        // Both folders hold the same names, so only the full path tells which one a chosen file
        // came from.
        for (const char* n : {"0604A1.1", "0604A1.2", "0604A1.3"}) {
            platform::replaceFile(platform::joinPath(a, n), "x\r\n");
            platform::replaceFile(platform::joinPath(b, n), "y\r\n");
        }
        session = std::make_unique<acquisition::Session>(dialogs);
        form = std::make_unique<LoadForm>(*session);
        form->SelectedPath.setText(b);
    }
    void TearDown() override {
        // The form was built on the session, so it goes first.
        form.reset();
        session.reset();
        // Taking the files moves the current folder into the temporary tree, which is deleted
        // after this; the process must have left it by then.
        QDir::setCurrent(oldCwd);
        setenv("HOME", oldHome.c_str(), 1);
    }
    // Clicks a file of the folder shown.
    void click(const std::string& name) {
        for (int i = 0; i < form->File1.ListCount(); ++i)
            if (form->File1.List(i) == name) {
                // Setting the index stands for the user's click and adds the name to List1, again
                // on each call for the same name.
                form->File1.setListIndex(i);
                return;
            }
        // FAIL returns from this helper only; the test that called it runs on.
        FAIL() << name << " is not listed";
    }
    QTemporaryDir tmp;
    QString oldCwd;
    std::string oldHome, root, a, b;
    // Declared before session and form, and so destroyed after them, as the session is built on
    // it.
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<acquisition::Session> session;
    std::unique_ptr<LoadForm> form;
};

TEST_F(LoadFormTest, DuplicatesAreListedTwiceAndKeepTheFolderTheyWereClickedIn) {
    form->Dir1.setPath(a);
    click("0604A1.1");
    click("0604A1.1");
    form->Dir1.setPath(b);
    click("0604A1.2");
    EXPECT_EQ(form->List1.ListCount(), 3);
    EXPECT_EQ(form->List1.List(0), "0604A1.1");
    form->OKButton_Click();
    EXPECT_EQ(session->GraphFiles[0], platform::joinPath(a, "0604A1.1"));
    EXPECT_EQ(session->GraphFiles[1], platform::joinPath(a, "0604A1.1"));
    EXPECT_EQ(session->GraphFiles[2], platform::joinPath(b, "0604A1.2"));
    // The current folder follows SelectedPath, which SetUp left at B.
    EXPECT_EQ(platform::currentFolder(), b);
    EXPECT_EQ(form->ChosenCount(), 3);
}

TEST_F(LoadFormTest, RemovalWritesFewerSlotsAndLeavesTheRest) {
    form->Dir1.setPath(a);
    click("0604A1.1");
    click("0604A1.2");
    click("0604A1.3");
    form->OKButton_Click();
    // Index 1 is 0604A1.2; the double-click takes it off the list, leaving .1 and .3.
    form->List1.setListIndex(1);
    form->List1_DblClick();
    // Two names now fill slots 0 and 1. Slot 2 is not cleared, so .3 stands in the array twice,
    // and the list's count is what tells how many slots are current.
    form->RefreshFile_Click();
    EXPECT_EQ(form->List1.ListCount(), 2);
    EXPECT_EQ(session->GraphFiles[0], platform::joinPath(a, "0604A1.1"));
    EXPECT_EQ(session->GraphFiles[1], platform::joinPath(a, "0604A1.3"));
    EXPECT_EQ(session->GraphFiles[2], platform::joinPath(a, "0604A1.3")); // kept from the first OK
}

TEST_F(LoadFormTest, CancelChangesNothing) {
    // Starting in A matters: SelectedPath is B, so a Cancel that applied the save folder would
    // show up as a move to B.
    QDir::setCurrent(QString::fromStdString(a));
    form->Dir1.setPath(a);
    click("0604A1.1");
    form->CancelButton_Click();
    EXPECT_EQ(session->GraphFiles[0], "");
    EXPECT_EQ(platform::currentFolder(), a);
}

TEST_F(LoadFormTest, MissingSaveFolderAnsweredEmptyGivesTheHomeFolder) {
    form->SelectedPath.setText(platform::joinPath(root, "gone"));
    // The answer must be queued before the click, because the input box opens and is answered
    // inside the handler.
    dialogs.type("");
    form->OKButton_Click();
    ASSERT_EQ(dialogs.count(Kind::InputBox), 1u);
    EXPECT_EQ(dialogs.last().title, "Path Not Found");
    EXPECT_EQ(dialogs.last().text,
              "Path " + platform::joinPath(root, "gone") + " not found. Enter new path to create");
    // An empty answer falls back to HOME, which SetUp pointed at root, and the text box is
    // corrected to match.
    EXPECT_EQ(platform::currentFolder(), root);
    EXPECT_EQ(form->SelectedPath.Text(), root);
}

TEST_F(LoadFormTest, MissingSaveFolderAnsweredIsCreated) {
    std::string made = platform::joinPath(root, "made");
    form->SelectedPath.setText(platform::joinPath(root, "gone"));
    dialogs.type(made);
    // Refresh goes through the same recovery of the save folder as OK does in the test above.
    form->RefreshFile_Click();
    EXPECT_TRUE(platform::folderExists(made));
    EXPECT_EQ(platform::currentFolder(), made);
    EXPECT_EQ(form->SelectedPath.Text(), made);
}

TEST_F(LoadFormTest, FolderThatCannotBeReadKeepsThePreviousOneWithAMessage) {
    form->Dir1.setPath(a);
    std::string gone = platform::joinPath(root, "gone");
    QDir().mkpath(QString::fromStdString(gone));
    // The folder still exists here, so the change succeeds and File1 shows it; only afterwards is
    // it removed.
    form->Dir1.setPath(gone);
    QDir(QString::fromStdString(gone)).removeRecursively();
    form->Dir1_Change(); // as when the folder list reports a folder that has vanished
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find(gone), std::string::npos);
    // The previous folder is the vanished one itself, so File1 stays on it.
    EXPECT_EQ(form->File1.Path(), gone);
}

// A folder whose path already ends in the separator (the root) gets no second
// one before the name.
TEST_F(LoadFormTest, RootFolderGetsNoSecondSeparator) {
    form->Dir1.setPath("/");
    if (form->File1.ListCount() == 0) GTEST_SKIP() << "no file in the root folder to choose";
    const std::string name = form->File1.List(0);
    click(name);
    form->OKButton_Click();
    EXPECT_EQ(session->GraphFiles[0], "/" + name);
}

// Names after the 513th are not taken; the list keeps them all.
TEST_F(LoadFormTest, AtMost513SlotsAreWritten) {
    form->Dir1.setPath(a);
    // Even clicks choose .1 and odd ones .2, so slot 511 must hold .2 and slot 512, the last, .1;
    // clicks 513 and 514 find no slot.
    for (int i = 0; i < 515; ++i)
        click(i % 2 ? "0604A1.2" : "0604A1.1");
    form->OKButton_Click();
    EXPECT_EQ(form->List1.ListCount(), 515);
    EXPECT_EQ(session->GraphFiles.size(), 513u);
    EXPECT_EQ(session->GraphFiles[511], platform::joinPath(a, "0604A1.2"));
    EXPECT_EQ(session->GraphFiles[512], platform::joinPath(a, "0604A1.1"));
}

// OK takes the files and hides the window; Refresh takes them and leaves it
// shown; Cancel only hides it.
TEST_F(LoadFormTest, OkAndCancelHideRefreshKeepsTheWindow) {
    // Pairs a button's handler with whether the window is still visible after it.
    struct Case {
        void (LoadForm::*button)();
        bool shownAfter;
    } cases[] = {{&LoadForm::OKButton_Click, false},
                 {&LoadForm::RefreshFile_Click, true},
                 {&LoadForm::CancelButton_Click, false}};
    for (const Case& c : cases) {
        // Shown anew in each round, since OK and Cancel leave it hidden.
        form->ShowChooser();
        ASSERT_TRUE(form->isVisible());
        (form.get()->*c.button)();
        EXPECT_EQ(form->isVisible(), c.shownAfter);
    }
}

// A drive or folder that vanishes as it is chosen cannot be read: a message,
// and the lists go back to the drive and folder shown before.
TEST_F(LoadFormTest, DriveOrFolderThatCannotBeReadGoesBackToThePreviousOne) {
    std::string gone = platform::joinPath(root, "vanishing");
    // Puts a wrapper in place of a Change handler: it deletes the folder first and then runs the
    // real handler, so the folder vanishes between being chosen and being read. Returns the real
    // handler so that it can be put back. The wrapper holds copies, as it outlives this call.
    auto vanishFirst = [&](std::function<void()>& change) {
        std::function<void()> handler = change;
        change = [gone, handler] {
            QDir(QString::fromStdString(gone)).removeRecursively();
            handler();
        };
        return handler;
    };
    // The folder list.
    form->Dir1.setPath(a);
    QDir().mkpath(QString::fromStdString(gone));
    std::function<void()> dirHandler = vanishFirst(form->Dir1.Change);
    form->Dir1.setPath(gone);
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find(gone), std::string::npos);
    // Unlike the test that calls Dir1_Change by hand, the folder shown before still exists, so
    // both lists return to A.
    EXPECT_EQ(form->Dir1.Path(), a);
    EXPECT_EQ(form->File1.Path(), a);
    // The real handler goes back in so that the folder list no longer deletes the folder while the
    // drive list is tested.
    form->Dir1.Change = dirHandler;
    // The drive list.
    const std::string drive = form->Drive1.Drive();
    // The first half deleted the folder, so it is made again to be there when chosen as a drive.
    QDir().mkpath(QString::fromStdString(gone));
    vanishFirst(form->Drive1.Change);
    form->Drive1.setDrive(gone);
    // The count runs over the whole test, so 2 means one further message for the drive.
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 2u);
    EXPECT_NE(dialogs.last().text.find(gone), std::string::npos);
    EXPECT_EQ(form->Drive1.Drive(), drive);
}

// A screen reader finds every list and box of the chooser by a name.
TEST_F(LoadFormTest, EveryListAndBoxHasAnAccessibleName) {
    // Each name is the exact text expected from the accessibility interface, so a changed caption
    // has to be changed here too.
    std::vector<std::pair<std::string, QWidget*>> controls{
        {"Drive", form->Drive1.widget()},
        {"Folders", form->Dir1.widget()},
        {"Files", form->File1.widget()},
        {"Files To Be Printed", form->List1.widget()},
        {"Folder Where Leak Files Saved", form->SelectedPath.widget()}};
    for (const auto& [name, widget] : controls) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        // Checked before use, because the query gives null for a widget without an accessible
        // interface.
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), name);
    }
}
