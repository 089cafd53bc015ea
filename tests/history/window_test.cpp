// Plover's window: its controls, captions, fonts and accessible texts, its
// fixed size, and the port file HISTPARAMS.DAT.
#include "fixture.h"
#include "history/portfile.h"
#include "tests/common/readonly_folder.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cerrno>
#include <cstring>
#include <set>

using namespace history_test;
using platform::ScriptedDialogs;

namespace {

std::string accessibleText(QObject* o, QAccessible::Text t = QAccessible::Name) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(t).toStdString() : std::string("<none>");
}

// Every accessible name under an object, walking the accessibility tree as a screen reader does.
void collectNames(QAccessibleInterface* a, std::multiset<std::string>& names, int depth = 0) {
    // A null child ends its branch. The object given counts as depth 0, so names are gathered down
    // to depth 12 and no further. The multiset keeps repeats, which lets a caller tell one control
    // of a name from two.
    if (!a || depth > 12) return;
    names.insert(a->text(QAccessible::Name).toStdString());
    for (int i = 0; i < a->childCount(); ++i)
        collectNames(a->child(i), names, depth + 1);
}

} // namespace

// The state of the form before a test touches it. Without a port file the port falls back to 1, so
// COMM 1 is selected while none of the four operating modes is. The timer and the serial port are
// set up, but the one is stopped and the other closed.
TEST_F(PloverTest, StartsAsDesigned) {
    EXPECT_EQ(f().Caption(), "QM 5275 History Data Upload (V1.1)");
    for (platform::OptionButton* o : {&f().optComm2, &f().optComm3, &f().optComm4, &f().optComm5, &f().optSetUp,
                                      &f().optData, &f().optRun, &f().optCal})
        EXPECT_FALSE(o->Value()) << o->Caption();
    EXPECT_TRUE(f().optComm1.Value()); // no HISTPARAMS.DAT
    EXPECT_EQ(f().CommPort, 1);
    for (platform::CommandButton* b :
         {&f().cmdExit, &f().cmdSetMode, &f().cmdReqMode, &f().cmdRequest, &f().cmdCancel, &f().cmdSave})
        EXPECT_TRUE(b->Enabled()) << b->Caption();
    EXPECT_EQ(f().txtCurrentMode.Text(), "");
    EXPECT_EQ(f().txtNumValues.Text(), "");
    EXPECT_EQ(f().Label3.Caption(), "GP  -Rej +Rej");
    EXPECT_EQ(f().List1.ListCount(), 0);
    EXPECT_EQ(f().StatusBar1.PanelCount(), 1);
    EXPECT_EQ(f().StatusBar1.PanelText(1), "");
    EXPECT_FALSE(f().Timer1.Enabled());
    EXPECT_EQ(f().Timer1.Interval(), 500);
    EXPECT_EQ(f().MSComm1.Settings(), "9600,N,8,1");
    EXPECT_EQ(f().MSComm1.RThreshold(), 1);
    EXPECT_EQ(f().MSComm1.InputLen(), 0);
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_FALSE(f().NoResponse);
    EXPECT_NE(f().Image1(), nullptr);
    EXPECT_FALSE(f().Image1()->pixmap().isNull());
}

TEST_F(PloverTest, EveryControlIsReachableByItsCaption) {
    // Some captions name two controls: a box or list carries the text of the frame or label that
    // describes it, as txtNumValues carries that of Label1. The counts further down depend on
    // this.
    struct Named {
        platform::Control* control;
        const char* caption;
    } controls[] = {
        {&f().cmdExit, "EXIT"},
        {&f().Frame1, "Select Comm Port"},
        {&f().optComm1, "COMM 1"},
        {&f().optComm2, "COMM 2"},
        {&f().optComm3, "COMM 3"},
        {&f().optComm4, "COMM 4"},
        {&f().optComm5, "COMM 5"},
        {&f().Frame2, "QM5275 Operating Mode"},
        {&f().optSetUp, "SETUP"},
        {&f().optData, "DATA"},
        {&f().optRun, "RUN"},
        {&f().optCal, "CALIBRATE"},
        {&f().cmdSetMode, "Change Mode"},
        {&f().cmdReqMode, "Get Mode"},
        {&f().txtCurrentMode, "QM5275 Operating Mode"},
        {&f().Frame3, "QM5275 History Data"},
        {&f().cmdRequest, "REQUEST"},
        {&f().cmdCancel, "CANCEL"},
        {&f().cmdSave, "SAVE"},
        {&f().txtNumValues, "Number Values To Get (Blank for all Values)"},
        {&f().Label1, "Number Values To Get (Blank for all Values)"},
        {&f().Label2, "Seq#  PN  Cust Code     Leak  Err Time/Date"},
        {&f().Label3, "GP  -Rej +Rej"},
        {&f().Label4, "<---RELAYS-->"},
        {&f().List1, "Seq#  PN  Cust Code     Leak  Err Time/Date"},
    };
    for (const Named& n : controls) {
        // The name is checked as the wrapper reports it, then as Qt's accessibility layer reports
        // it for the real widget.
        EXPECT_EQ(n.control->accessibleName(), n.caption);
        EXPECT_EQ(accessibleText(n.control->widget()), n.caption);
    }
    // Each of the window's buttons is found by its caption alone.
    for (const char* caption : {"EXIT", "Change Mode", "Get Mode", "REQUEST", "CANCEL", "SAVE"}) {
        int found = 0;
        for (QPushButton* b : f().findChildren<QPushButton*>())
            if (accessibleText(b) == caption) ++found;
        EXPECT_EQ(found, 1) << caption;
    }
    // Each caption is reached from the window through the accessibility tree.
    f().Show();
    std::multiset<std::string> names;
    collectNames(QAccessible::queryAccessibleInterface(&f()), names);
    // At least one is asked here, because a name such as "QM5275 Operating Mode" belongs to both a
    // frame and a box. The captions in the next loop belong to one control each, so there the
    // count is exactly 1.
    for (const Named& n : controls)
        EXPECT_GE(names.count(n.caption), 1u) << n.caption;
    for (const char* caption : {"EXIT", "Change Mode", "Get Mode", "REQUEST", "CANCEL", "SAVE", "COMM 1", "RUN"})
        EXPECT_EQ(names.count(caption), 1u) << caption;
    // The two groups of options are apart.
    f().optComm3.setValue(true);
    // If both sets of options were one exclusive group, selecting RUN would clear COMM 3.
    f().optRun.setValue(true);
    EXPECT_TRUE(f().optComm3.Value() && f().optRun.Value());
    EXPECT_EQ(f().CommPort, 3);
    EXPECT_EQ(accessibleText(f().Image1()), "QM 5275");
    EXPECT_EQ(accessibleText(&f()), "QM 5275 History Data Upload (V1.1)");
}

TEST_F(PloverTest, ShownTextsAreReadableThroughAccessibility) {
    f().Show();
    received({"1Q12345", "117,05,123,0.25,N,0,5"});
    f().txtCurrentMode.setText("RUN");
    f().setStatus("Error - No response from QM5275");
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f().List1.widget());
    ASSERT_NE(list, nullptr);
    std::vector<std::string> lines;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        // A child can be null or something other than a row; the role check leaves only the rows,
        // in list order, to compare with listLines().
        if (item && item->role() == QAccessible::ListItem) lines.push_back(item->text(QAccessible::Name).toStdString());
    }
    EXPECT_EQ(lines, listLines());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "QM5275 Power UP");
    QAccessibleInterface* mode = QAccessible::queryAccessibleInterface(f().txtCurrentMode.widget());
    ASSERT_NE(mode, nullptr);
    // The content of a text box is its Value. Its Name stays the describing caption, so the Name
    // would not show the mode.
    EXPECT_EQ(mode->text(QAccessible::Value).toStdString(), "RUN");
    ASSERT_NE(mode->textInterface(), nullptr);
    EXPECT_EQ(accessibleText(f().Label3.widget()), "GP  -Rej +Rej");
    bool panelRead = false;
    // It does not matter which label inside the status bar holds the text; |= keeps a match when
    // later labels differ.
    for (QLabel* l : f().StatusBar1.widget()->findChildren<QLabel*>())
        panelRead |= accessibleText(l) == "Error - No response from QM5275";
    EXPECT_TRUE(panelRead);
}

TEST_F(PloverTest, BoldButtonsAndAFixedPitchList) {
    for (platform::CommandButton* b :
         {&f().cmdExit, &f().cmdSetMode, &f().cmdReqMode, &f().cmdRequest, &f().cmdCancel, &f().cmdSave}) {
        const QFont font = b->widget()->font();
        EXPECT_TRUE(font.bold()) << b->Caption();
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25) << b->Caption();
        // QFontInfo tells which font the system really matched, while QFont holds only the
        // request. The fixed-pitch checks therefore depend on the fonts installed where the test
        // runs.
        EXPECT_FALSE(QFontInfo(font).fixedPitch()) << b->Caption();
    }
    EXPECT_TRUE(f().Label1.widget()->font().bold());
    // The casts give the braces a single element type, without which the loop would not compile.
    // The titles share the list's pitch and size because they stand over its columns.
    for (platform::Control* c : {static_cast<platform::Control*>(&f().List1), static_cast<platform::Control*>(&f().Label2),
                                 static_cast<platform::Control*>(&f().Label3), static_cast<platform::Control*>(&f().Label4)}) {
        const QFont font = c->widget()->font();
        EXPECT_TRUE(QFontInfo(font).fixedPitch()) << c->accessibleName();
        EXPECT_TRUE(font.bold());
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
    }
}

// A record line wider than the list, followed by a short line (its power-up
// mark), shows whole: the list scrolls sideways to its end.
TEST_F(PloverTest, ALongRecordLineShowsWholeAndTheListScrollsSideways) {
    f().Show();
    // The short power-up line lands last, so a list that took its width from the newest line alone
    // would fail below.
    received({"1Q12345", "11234567,123456,CUSTOMER-CODE-OF-MANY-CHARACTERS,123456789,GRS,0,5"});
    QApplication::processEvents();
    auto* w = qobject_cast<QListWidget*>(f().List1.widget());
    ASSERT_EQ(w->count(), 3);
    EXPECT_EQ(w->item(2)->text().toStdString(), "QM5275 Power UP");
    const int textWidth = QFontMetrics(w->font()).horizontalAdvance(w->item(1)->text());
    // If the line fitted the view, the checks below would pass without any scrolling.
    ASSERT_GT(textWidth, w->viewport()->width());
    EXPECT_GE(w->visualItemRect(w->item(1)).width(), textWidth);
    // At full scroll the right edge of the view lies at the maximum plus the view's width. For a
    // text of 900 pixels in a view of 600, the maximum must be at least 300.
    EXPECT_GE(w->horizontalScrollBar()->maximum() + w->viewport()->width(), textWidth);
}

TEST_F(PloverTest, ControlsStayInsideTheWindowAndApart) {
    f().Show();
    QApplication::processEvents();
    const QRect client(QPoint(0, 0), f().client()->size());
    std::vector<QWidget*> top;
    // Only direct children are compared: the geometry of a control within a frame is relative to
    // that frame and cannot be set against the client area.
    for (QWidget* w : f().client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) top.push_back(w);
    EXPECT_EQ(top.size(), 9u); // exit, three frames, list, three titles, logo
    for (std::size_t i = 0; i < top.size(); ++i) {
        EXPECT_TRUE(client.contains(top[i]->geometry())) << accessibleText(top[i]);
        for (std::size_t j = i + 1; j < top.size(); ++j)
            EXPECT_FALSE(top[i]->geometry().intersects(top[j]->geometry()))
                << accessibleText(top[i]) << " / " << accessibleText(top[j]);
    }
    // The relay titles stand over the relay columns of a record line.
    const int cw = QFontMetrics(f().List1.widget()->font()).horizontalAdvance(QLatin1Char('0'));
    EXPECT_EQ(f().Label3.widget()->x() - f().Label2.widget()->x(), 55 * cw);
    // With PLOVER_SNAPSHOT set to a file path, the test also saves a picture of the window with
    // two records in it. Nothing is checked here, and it comes last so that the added lines cannot
    // affect the layout checks.
    if (qEnvironmentVariableIsSet("PLOVER_SNAPSHOT")) {
        received({"1Q12345", "117,05,123,0.25,N,0,5", "118,05,123,1.5,P,100000000,28"});
        f().grab().save(qEnvironmentVariable("PLOVER_SNAPSHOT"));
    }
}

TEST_F(PloverTest, KeepsItsSizeButCanBeMinimised) {
    f().Show();
    QApplication::processEvents();
    // Fifteen twips make a pixel here, so the window is 973 by 695 pixels. Both divisions come out
    // even, which lets the twip values be compared exactly.
    EXPECT_EQ(f().width(), 14595 / 15);
    EXPECT_EQ(f().height(), 10425 / 15);
    EXPECT_EQ(f().WidthTwips(), 14595);
    EXPECT_EQ(f().HeightTwips(), 10425);
    // This asks for 9000 by 6000 twips, and the size must still read as before once the events
    // have run.
    f().resize(600, 400); // dragging the border
    QApplication::processEvents();
    EXPECT_EQ(f().WidthTwips(), 14595);
    EXPECT_EQ(f().HeightTwips(), 10425);
    f().showMinimized();
    QApplication::processEvents();
    EXPECT_EQ(f().State(), platform::Form::WindowState::Minimized);
    f().showNormal();
    QApplication::processEvents();
    EXPECT_EQ(f().WidthTwips(), 14595);
}

// ---------------------------------------------------------------- HISTPARAMS.DAT

namespace {

const char* const kPortFile = "HISTPARAMS.DAT";

} // namespace

TEST_F(PloverTest, PortFileStandsInTheProgramFolderBehindASeparator) {
    EXPECT_EQ(history::PortSettingsPath("/opt/plover"), "/opt/plover/HISTPARAMS.DAT");
    EXPECT_EQ(history::PortSettingsPath("/opt/plover/"), "/opt/plover/HISTPARAMS.DAT");
    ASSERT_TRUE(QDir(dir.path()).mkdir("app"));
    // The two files make a wrong join visible: "app" and the file name put together without a
    // separator would name the file beside the folder, and the port would be 5 instead of 3.
    writeBytes(dir.filePath("app/HISTPARAMS.DAT"), "\"3\"\r\n");
    writeBytes(dir.filePath("appHISTPARAMS.DAT"), "\"5\"\r\n");
    form = std::make_unique<history::Form1>(dialogs, dir.filePath("app").toStdString());
    EXPECT_EQ(f().CommPort, 3);
    EXPECT_TRUE(f().optComm3.Value());
}

// Quotes around the number are optional, and a fraction is rounded. Text that is no number, or a
// number too large for 16 bits, gives port 1. A whole number outside 1 to 5 is kept as the port,
// but selects no option.
TEST_F(PloverTest, PortFileContentsAtStart) {
    struct Case {
        const char* bytes; // nullptr: no file
        int port;
        // A function instead of a pointer, because the option has to be looked up in the form that
        // stands after open(). nullptr means that all five options must be clear.
        platform::OptionButton* (*option)(history::Form1&);
    } cases[] = {
        {nullptr, 1, [](history::Form1& w) { return &w.optComm1; }},
        {"\"3\"\r\n", 3, [](history::Form1& w) { return &w.optComm3; }},
        {"5\r\n", 5, [](history::Form1& w) { return &w.optComm5; }},
        {"\"7\"\r\n", 7, nullptr},
        {"\"0\"\r\n", 0, nullptr},
        {"\"2.5\"\r\n", 2, [](history::Form1& w) { return &w.optComm2; }}, // halves to even
        {"\"COMM2\"\r\n", 1, [](history::Form1& w) { return &w.optComm1; }},
        {"\"\"\r\n", 1, [](history::Form1& w) { return &w.optComm1; }},
        {"", 1, [](history::Form1& w) { return &w.optComm1; }},
        {"\"99999\"\r\n", 1, [](history::Form1& w) { return &w.optComm1; }}, // beyond 16 bits
    };
    for (const Case& c : cases) {
        // Removing the file first keeps the cases independent of their order. The new one must be
        // in place before open(), since the port is read at start.
        QFile::remove(dir.filePath(kPortFile));
        if (c.bytes) writeBytes(dir.filePath(kPortFile), c.bytes);
        open();
        EXPECT_EQ(f().CommPort, c.port) << (c.bytes ? c.bytes : "no file");
        platform::OptionButton* comm[] = {&f().optComm1, &f().optComm2, &f().optComm3, &f().optComm4, &f().optComm5};
        for (platform::OptionButton* o : comm)
            EXPECT_EQ(o->Value(), c.option && o == c.option(f())) << (c.bytes ? c.bytes : "no file") << o->Caption();
    }
    // Unusable contents fall back to port 1 without a message to the user.
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 0u);
}

TEST_F(PloverTest, ClosingWritesTheChosenPortOnce) {
    f().optComm4.setValue(true);
    f().close();
    EXPECT_EQ(fileBytes(dir.filePath(kPortFile)), "\"4\"\r\n");
    // The file is changed between the two unloads. A second write would put 4 back, so finding 2
    // shows that there was none.
    writeBytes(dir.filePath(kPortFile), "\"2\"\r\n");
    f().Form_Unload(); // a second unload writes nothing
    EXPECT_EQ(fileBytes(dir.filePath(kPortFile)), "\"2\"\r\n");
}

TEST_F(PloverTest, ExitWritesThePortAndEndsTheProgram) {
    bool ended = false;
    // The hook stands in for really ending the program, so the test can go on to look at the file.
    f().EndProgram = [&] { ended = true; };
    f().cmdExit.press();
    EXPECT_TRUE(ended);
    EXPECT_EQ(fileBytes(dir.filePath(kPortFile)), "\"1\"\r\n");
}

// No option is selected for port 7, so the number written at closing has to come from CommPort and
// not from the buttons.
TEST_F(PloverTest, APortThatIsNoOptionIsWrittenBackAsItStood) {
    writeBytes(dir.filePath(kPortFile), "\"7\"\r\n");
    open();
    f().close();
    EXPECT_EQ(fileBytes(dir.filePath(kPortFile)), "\"7\"\r\n");
}

TEST_F(PloverTest, AnUnwritableFolderIsReportedAndTheProgramStillEnds) {
    writeBytes(dir.filePath(kPortFile), "\"2\"\r\n");
    open();
    // The choice differs from the 2 on disk, so a write that got through would show in the last
    // check.
    f().optComm5.setValue(true);
    // The folder is locked only after the file is written and the form has read it. Where locking
    // has no effect, the skip leaves the test at this point.
    testsupport::ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.available()) GTEST_SKIP() << "cannot make a folder refuse files here";
    bool ended = false;
    f().EndProgram = [&] { ended = true; };
    f().cmdExit.press();
    EXPECT_TRUE(ended);
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::MessageBox), 1u);
    // The message names the system's reason (refused by the folder's rights or its immutable mark).
    const std::string text = dialogs.last().text;
    EXPECT_TRUE(text == std::string("Error writing application file: ") + std::strerror(EACCES) ||
                text == std::string("Error writing application file: ") + std::strerror(EPERM))
        << text;
    EXPECT_EQ(dialogs.last().title, platform::Dialogs::programTitle());
    EXPECT_EQ(dialogs.last().buttons, platform::Buttons::OK);
    EXPECT_EQ(fileBytes(dir.filePath(kPortFile)), "\"2\"\r\n"); // the former file stays whole
}
