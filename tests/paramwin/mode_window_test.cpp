/*
 * Drives the QM5275 mode window from the main window while the test plays the instrument on a
 * pseudo-terminal: a button press sends a request, the test reads the frame, answers it and waits
 * for the port to close before it checks the controls. The part boxes and the main window's
 * cmbParts are two views of the same parts: loading the window fills the boxes from the selector,
 * while CLOSE and a parts list reply carry changes back to it. The window is loaded on first use,
 * so what the selector holds at that moment decides what the boxes show.
 */
#include "line.h"
#include "paramwin/formqm5275.h"

#include <QAccessible>
#include <QApplication>
#include <QToolBar>

using namespace paramwin_test;
using paramwin::FormQM5275;
using platform::ScriptedDialogs;

namespace {

class ModeWindowTest : public LineTest {
protected:
    // Loads the window if it is not loaded. A test that asks whether it is loaded must call
    // loadedQM5275() before this, or before checked(), which comes through here.
    FormQM5275& w() { return f().formQM5275(); }
    // The selector's entries in list order, including those that have no box.
    std::vector<std::string> parts() {
        std::vector<std::string> out;
        for (int i = 0; i < f().cmbParts.ListCount(); ++i)
            out.push_back(f().cmbParts.List(i));
        return out;
    }
    // Part numbers of the ticked boxes; box index 0 is part 1, hence i + 1.
    std::vector<int> checked() {
        std::vector<int> out;
        for (int i = 0; i < 32; ++i)
            if (w().Check1[static_cast<std::size_t>(i)]->Value() == 1) out.push_back(i + 1);
        return out;
    }
};

TEST_F(ModeWindowTest, LayoutAndCaptions) {
    EXPECT_EQ(w().Caption(), "QM5275 ");
    EXPECT_EQ(w().Frame1.Caption(), "Coinfigure Part Numbers for QM5275");
    EXPECT_EQ(w().Frame2.Caption(), "QM5275 Operating Mode");
    EXPECT_EQ(w().cmdQuery.Caption(), "Query QM5275");
    EXPECT_EQ(w().cmdReqMode.Caption(), "Get Current Mode");
    EXPECT_EQ(w().cmdSetMode.Caption(), "Change Mode");
    EXPECT_EQ(w().cmdClose.Caption(), "CLOSE");
    EXPECT_EQ(w().txtCurrentMode.Text(), "");
    // Nothing is preselected, since the mode is unknown until a reply brings it.
    EXPECT_FALSE(w().optSetUp.Value() || w().optCal.Value() || w().optRun.Value() || w().optData.Value());
    // Four columns of eight: parts 1 to 8 down the first, 9 starts the second.
    auto at = [&](int part) { return w().Check1[static_cast<std::size_t>(part - 1)]->widget()->geometry(); };
    for (int part = 2; part <= 8; ++part) {
        EXPECT_EQ(at(part).x(), at(1).x());
        EXPECT_GT(at(part).y(), at(part - 1).y());
    }
    // Part 9 must lie to the right of part 8 and level with part 1, which is what makes it the top
    // of the second column.
    EXPECT_GT(at(9).x(), at(8).x());
    EXPECT_EQ(at(9).y(), at(1).y());
    EXPECT_GT(at(25).x(), at(17).x());
    EXPECT_EQ(w().Label1[31]->Caption(), "Part #32");
    // Each box right of its label.
    EXPECT_GT(w().Label1[0]->widget()->geometry().x(), at(1).x());
}

TEST_F(ModeWindowTest, EveryControlIsReachableByItsCaption) {
    f().show();
    w().show();
    QApplication::processEvents();
    // Keyed by name and filled with emplace, so the first element with a name keeps its role, and
    // a count of 1 means the name was found, not that it is unique.
    std::map<std::string, QAccessible::Role> found;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
        // Qt may return null for an object or child without an accessible interface.
        if (!a) return;
        found.emplace(a->text(QAccessible::Name).toStdString(), a->role());
        for (int i = 0; i < a->childCount(); ++i)
            walk(a->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(&w()));
    for (const char* caption : {"Query QM5275", "Get Current Mode", "Change Mode", "CLOSE"})
        EXPECT_EQ(found.count(caption), 1u) << caption;
    for (const char* caption : {"SETUP", "CALIBRATE", "RUN", "DATA", "Part #1", "Part #17", "Part #32",
                                "QM5275 Operating Mode", "Coinfigure Part Numbers for QM5275"})
        EXPECT_EQ(found.count(caption), 1u) << caption;
    EXPECT_EQ(found["Query QM5275"], QAccessible::Button);
    w().hide();
}

TEST_F(ModeWindowTest, RequestsAreExactFrames) {
    w().cmdReqMode.press();
    EXPECT_EQ(read(3), STX + "8" + ETX);
    EXPECT_TRUE(f().Timer1.Enabled());
    reply(frame("830"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(w().txtCurrentMode.Text(), "DATA");
    EXPECT_TRUE(w().optData.Value());

    struct Case {
        platform::OptionButton* option;
        const char* digit;
    };
    // The reply above selected DATA; it has to be cleared so that the first case, which sets no
    // option, sends "?".
    w().optData.setValue(false);
    const Case cases[] = {
        {nullptr, "?"}, {&w().optRun, "2"}, {&w().optCal, "1"}, {&w().optSetUp, "0"}, {&w().optData, "3"}};
    for (const Case& c : cases) {
        if (c.option) c.option->setValue(true);
        // A leftover text makes the empty status below prove that the press cleared the panel.
        f().StatusBar1.setPanelText(1, "earlier");
        w().cmdSetMode.press();
        EXPECT_EQ(read(4), STX + "9" + c.digit + ETX) << c.digit;
        EXPECT_EQ(status(), "");
        // A reply without a mode ends the exchange and changes nothing.
        reply(frame("8X0"));
        // Waits for the button as well as the port, because the next pass presses the same button
        // again.
        ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen() && w().cmdSetMode.Enabled(); }));
    }
    // The flag in "8X0" is 0, so none of the replies may have raised the busy message.
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
}

TEST_F(ModeWindowTest, BusyReplyShowsTheModeThenTheMessage) {
    w().cmdReqMode.press();
    read(3);
    reply(frame("821"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(w().txtCurrentMode.Text(), "RUN");
    EXPECT_TRUE(w().optRun.Value());
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().text, "Test is in progress! Mode cannot be changed");
    // A digit outside 0 to 3 leaves the display; the busy flag still shows its message.
    w().cmdReqMode.press();
    read(3);
    reply(frame("8X1"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(w().txtCurrentMode.Text(), "RUN");
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 2u);
}

TEST_F(ModeWindowTest, PartsListReplyFillsTheBoxesAndTheSelector) {
    f().cmbParts.AddItem("05");
    f().cmbParts.AddItem("00"); // from a file: no part number 1 to 32, left alone
    w().cmdQuery.press();
    EXPECT_EQ(read(3), STX + "A" + ETX);
    // One flag per part follows the "A": a 1 for part 1, thirty zeros for parts 2 to 31 and a 1
    // for part 32. The zero for part 5 also takes "05" out of the selector.
    reply(frame("A1" + std::string(30, '0') + "1"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(checked(), (std::vector<int>{1, 32}));
    EXPECT_EQ(parts(), (std::vector<std::string>{"00", "01", "32"}));
    // A short reply clears every part whose flag is missing.
    w().cmdQuery.press();
    read(3);
    // Three flags, 0, 1 and 1, select parts 2 and 3; part 32 has no flag now and loses both its
    // tick and its selector entry.
    reply(frame("A011"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(checked(), (std::vector<int>{2, 3}));
    EXPECT_EQ(parts(), (std::vector<std::string>{"00", "02", "03"}));
}

// Each byte of the line is one character of the body, also one above 7F.
TEST_F(ModeWindowTest, RepliesCountLineCharacters) {
    w().cmdQuery.press();
    read(3);
    // The byte E9 takes the place of part 1's flag and is not a 1, so the 31 ones fall on parts 2
    // to 32. If it were dropped, they would fall on parts 1 to 31 instead.
    reply(frame("A\xE9" + std::string(31, '1')));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    std::vector<int> twoTo32;
    for (int k = 2; k <= 32; ++k)
        twoTo32.push_back(k);
    EXPECT_EQ(checked(), twoTo32);
    EXPECT_EQ(parts().size(), 31u);

    w().cmdReqMode.press();
    read(3);
    // The "1" is a literal of its own because a hex escape takes every hex digit that follows, so
    // "\xB01" would be read as a single escape.
    reply(frame(std::string("8\xB0") + "1"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs.last().text, "Test is in progress! Mode cannot be changed");
}

TEST_F(ModeWindowTest, LoadTakesTheBoxesFromTheSelectorAndCloseGivesThemBack) {
    // Part 45 is above 32 and has no box, so it must come through every copy unchanged.
    for (const char* p : {"03", "10", "45"})
        f().cmbParts.AddItem(p);
    // The first use of the window in this test, so the load happens here, after the selector was
    // filled.
    EXPECT_EQ(checked(), (std::vector<int>{3, 10}));
    w().Check1[0]->setValue(1);
    w().Check1[9]->setValue(0);
    // The close box unloads without copying; the next use loads the boxes again.
    platform::Form::setModalRunner([](platform::Form& shown) { shown.close(); });
    f().mnuQM5275.trigger();
    EXPECT_EQ(f().loadedQM5275(), nullptr);
    EXPECT_EQ(parts(), (std::vector<std::string>{"03", "10", "45"}));
    EXPECT_EQ(checked(), (std::vector<int>{3, 10}));
    // CLOSE copies the boxes and only hides the window.
    w().txtCurrentMode.setText("SETUP");
    bool modal = false;
    platform::Form::setModalRunner([&](platform::Form& shown) {
        modal = shown.isModalShowing();
        // The cast holds because the toolbar's "mode" button shows this window and no other.
        auto& q = static_cast<FormQM5275&>(shown);
        q.Check1[0]->setValue(1);
        q.Check1[9]->setValue(0);
        q.cmdClose.press();
    });
    f().Toolbar1.press("mode");
    EXPECT_TRUE(modal);
    ASSERT_NE(f().loadedQM5275(), nullptr);
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(w().txtCurrentMode.Text(), "SETUP"); // kept for the next showing
    // Ticking box 1 added "01", clearing box 10 removed "10", and "45" stayed.
    EXPECT_EQ(parts(), (std::vector<std::string>{"01", "03", "45"}));
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
}

TEST_F(ModeWindowTest, MoreThan32EntriesTouchOnly32Boxes) {
    // Entries 33 to 40 have no box; the load must pass over them without indexing past the last of
    // the 32.
    for (int k = 1; k <= 40; ++k)
        f().cmbParts.AddItem(paramset::ZeroPad(std::to_string(k), 2));
    std::vector<int> all(32);
    for (int i = 0; i < 32; ++i)
        all[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_EQ(checked(), all);
}

// A port that cannot be opened: the message, nothing sent, and the request
// ends with the port closed, so the next one can open it.
TEST_F(ModeWindowTest, PortThatCannotBeOpenedSendsNothingAndEndsClosed) {
    for (platform::CommandButton* b : {&w().cmdQuery, &w().cmdReqMode, &w().cmdSetMode}) {
        // Opening the port beforehand makes the request's own attempt to open it fail. Each pass
        // can do so again only because the press before it left the port closed.
        f().MSComm1.setPortOpen(true);
        dialogs.clear();
        b->press();
        ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
        EXPECT_EQ(dialogs.last().text, "Can't open comm port!");
        EXPECT_FALSE(f().MSComm1.PortOpen());
        EXPECT_FALSE(f().Timer1.Enabled());
        EXPECT_TRUE(b->Enabled());
    }
    // Read once after all three requests, so a byte sent by any of them would show up here.
    EXPECT_EQ(drain(), "");
}

TEST_F(ModeWindowTest, NoReplyIsTheMainWindowsWatchdog) {
    w().cmdQuery.press();
    read(3);
    // No reply is ever sent; the status text has to appear within 2.5 seconds, and the port must
    // then be closed and the boxes untouched.
    ASSERT_TRUE(until([&] { return status() == "Error - No response from QM5275"; }, 2500));
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_EQ(checked(), std::vector<int>{});
}

TEST_F(ModeWindowTest, LeavingTheSystemTabWithoutPartDataQueriesThePartsList) {
    f().SSTab1.setTabEnabled(1, true);
    EXPECT_EQ(f().loadedQM5275(), nullptr);
    f().SSTab1.setTab(1);
    EXPECT_EQ(read(3), STX + "A" + ETX);
    ASSERT_NE(f().loadedQM5275(), nullptr); // loaded hidden
    EXPECT_FALSE(w().isVisible());
    // The fifth flag is the only 1, so the selector ends up with "05" alone.
    reply(frame("A00001"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    EXPECT_EQ(parts(), std::vector<std::string>{"05"});
    f().SSTab1.setTab(0); // changing back sends nothing
    EXPECT_EQ(drain(), "");
    // A customer code is enough to count as part data, so the same tab change no longer sends the
    // query.
    f().txtCustCode.setText("12");
    f().SSTab1.setTab(1); // part data shown: nothing
    EXPECT_EQ(drain(), "");
}

TEST_F(ModeWindowTest, AReplyLoadsTheWindowHidden) {
    f().cmbParts.AddItem("07");
    f().cmdSDUpload.press(); // any exchange; the reply is a mode reply
    read(3);
    // The reply is handled by its own first character, 8, although the request was a system
    // upload.
    reply(frame("800"));
    ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
    // Checked before w() is called, which would load the window itself and hide a failure.
    ASSERT_NE(f().loadedQM5275(), nullptr);
    EXPECT_EQ(checked(), std::vector<int>{7}); // its load ran first
    EXPECT_EQ(w().txtCurrentMode.Text(), "SETUP");
}

TEST_F(ModeWindowTest, ShutdownUnloadsTheWindow) {
    (void)w();
    f().close();
    // Asks with loadedQM5275() because w() would load the window again.
    EXPECT_EQ(f().loadedQM5275(), nullptr);
}

} // namespace
