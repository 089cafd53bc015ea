/*
 * Checks the main window's own behaviour: which commands are available, how controls are captioned
 * and laid out, how the port file is read and written, and what the dialogs and the part list do.
 * Each test drives the form through f() and reads the outcome from the form, from the shared state
 * m, from files in dir or from the questions recorded in dialogs. Modal windows are played by a
 * callback set with setModalRunner, which has to be in place before the menu command that shows
 * the window. The tab test attaches a pseudo-terminal, because changing the tab sends a query to
 * the port.
 */
#include "fixture.h"
#include "paramwin/formport.h"
#include "paramwin/frmabout.h"
#include "platform/failure.h"
#include "tests/common/pty_pair.h"

#include <QApplication>
#include <QGroupBox>
#include <QTabWidget>
#include <QToolBar>

using namespace paramwin_test;
using platform::ScriptedDialogs;

// The enabled states are the starting point of a sequence. A successful system upload makes both
// downloads, the part upload and the second tab available, and a part reply then makes Save As and
// Print available. A command enabled too early would act on blank texts.
TEST_F(KestrelTest, StartsWithOnlyTheFirstCommandsAvailable) {
    EXPECT_EQ(f().Caption(), "QM5275 Parameter Upload/Download");
    EXPECT_TRUE(f().mnuOpen.Enabled());
    EXPECT_FALSE(f().mnuSave.Enabled());
    EXPECT_FALSE(f().mnuSaveAs.Enabled());
    EXPECT_FALSE(f().mnuPrint.Enabled());
    EXPECT_TRUE(f().mnuExit.Enabled());
    EXPECT_TRUE(f().mnuComm.Enabled());
    EXPECT_TRUE(f().mnuQM5275.Enabled());
    EXPECT_TRUE(f().mnuAbout.Enabled());
    EXPECT_TRUE(f().Toolbar1.ButtonEnabled("open"));
    EXPECT_FALSE(f().Toolbar1.ButtonEnabled("save"));
    EXPECT_FALSE(f().Toolbar1.ButtonEnabled("print"));
    EXPECT_TRUE(f().Toolbar1.ButtonEnabled("mode"));
    EXPECT_TRUE(f().cmdSDUpload.Enabled());
    EXPECT_FALSE(f().cmdSDDnLoad.Enabled());
    EXPECT_FALSE(f().cmdPartUpload.Enabled());
    EXPECT_FALSE(f().cmdPartDnload.Enabled());
    EXPECT_TRUE(f().SSTab1.TabEnabled(0));
    EXPECT_FALSE(f().SSTab1.TabEnabled(1));
    // Selecting a disabled tab throws instead of being ignored, so code and tests must call
    // setTabEnabled(1, true) before setTab(1).
    EXPECT_THROW(f().SSTab1.setTab(1), platform::Failure);
    // Status panels count from 1, whereas the tabs above count from 0.
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(f().StatusBar1.PanelText(p), "");
    EXPECT_EQ(m.CommPort, 1); // no ZVPARAMS.DAT
    EXPECT_FALSE(f().Timer1.Enabled());
    // Timer1 is the watchdog for a silent instrument, in milliseconds. The transfer tests wait up
    // to 2500 ms for its report, so a much longer interval would fail them.
    EXPECT_EQ(f().Timer1.Interval(), 1000);
    EXPECT_EQ(f().MSComm1.Settings(), "9600,N,8,1");
    EXPECT_EQ(f().MSComm1.InputLen(), 0);
    EXPECT_FALSE(f().MSComm1.PortOpen());
    EXPECT_EQ(f().CommonDialog1.filter, "QM5275|*.QM");
    EXPECT_EQ(f().CommonDialog1.initDir, dir.path().toStdString());
    EXPECT_TRUE(f().CommonDialog1.overwritePrompt);
    EXPECT_FALSE(f().CommonDialog1.fileMustExist); // Open takes a name of a file that does not exist
    // Nothing is rendered at start: the texts are blank, the bars hold their initial values.
    EXPECT_EQ(f().txtStabTime.Text(), "");
    EXPECT_EQ(f().scrStabTime.Value(), 50);
    EXPECT_EQ(f().scrCalOffset.Value(), 1);
    EXPECT_EQ(f().scrBlkTime.Min(), 0);
    // Both options must be unset: a preselected one would show a setting that no instrument or
    // file has supplied.
    EXPECT_FALSE(f().optEPSOff.Value() || f().optEPSOn.Value());
    // The Initial Flow Check controls are enabled until a format is chosen.
    EXPECT_TRUE(f().frmInitFlowCheck.Enabled() && f().scrInitTime.Enabled());
}

TEST_F(KestrelTest, MenusAndToolbarAsDesigned) {
    EXPECT_EQ(f().mnuOpen.Caption(), "Open...");
    EXPECT_EQ(f().mnuSaveAs.Caption(), "Save As...");
    EXPECT_EQ(f().mnuComm.Caption(), "Comm...");
    EXPECT_EQ(f().mnuQM5275.Caption(), "QM5275...");
    EXPECT_EQ(f().mnuAbout.Caption(), "About...");
    auto* bar = qobject_cast<QToolBar*>(f().Toolbar1.widget());
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> actions = bar->actions();
    // The loop below indexes actions 0 to 3, so a wrong count has to stop the test here.
    ASSERT_EQ(actions.size(), 4);
    const char* keys[] = {"open", "save", "print", "mode"};
    const char* tips[] = {"Open Parameter File", "Save Parameters", "Print Report",
                          "QM5275 Mode and Part Numbers"};
    for (int i = 0; i < 4; ++i) {
        // The object names are the same keys that ButtonEnabled and setButtonEnabled are called
        // with, in display order.
        EXPECT_EQ(actions[i]->objectName().toStdString(), keys[i]);
        EXPECT_EQ(actions[i]->toolTip().toStdString(), tips[i]);
        EXPECT_FALSE(actions[i]->icon().isNull());
    }
}

// The expectations come from the catalogue itself, so a new row is checked without a change here.
// What fails is a control whose setup differs from its row.
TEST_F(KestrelTest, EditorControlsAsCatalogued) {
    for (const paramset::ParameterRow& r : paramset::ParameterCatalogue()) {
        const platform::TextBox& box = f().editor()[r.box];
        EXPECT_EQ(box.accessibleName(), r.caption) << paramset::nameOf(r.box);
        EXPECT_EQ(box.ReadOnly(), !r.typing) << paramset::nameOf(r.box);
        // Rows without a scroll bar skip this block, and rows without choices pass through the
        // loop after it with nothing to check.
        if (r.scroll) {
            const platform::ScrollBar& bar = f().editor()[r.scroll->bar];
            EXPECT_EQ(bar.Min(), r.scroll->min) << paramset::nameOf(r.scroll->bar);
            EXPECT_EQ(bar.Max(), r.scroll->max);
            EXPECT_EQ(bar.SmallChange(), r.scroll->smallChange);
            EXPECT_EQ(bar.LargeChange(), r.scroll->largeChange);
            EXPECT_EQ(bar.Value(), r.scroll->initial);
            EXPECT_EQ(bar.accessibleName(), r.caption);
        }
        for (const paramset::Choice& c : r.choices)
            EXPECT_EQ(f().editor()[c.option].Caption(), c.word);
    }
    EXPECT_EQ(f().Label7.Caption(), "Range: 0 to 999999");
    EXPECT_EQ(f().cmdTime.Caption(), "Set Time");
}

TEST_F(KestrelTest, FramesStayOnTheirTabAndApart) {
    f().Show();
    auto* tabs = static_cast<QTabWidget*>(f().SSTab1.widget());
    for (int page = 0; page < 2; ++page) {
        QWidget* p = tabs->widget(page);
        p->resize(tabs->size()); // lay out the hidden page as shown
        // Only direct children are compared. A nested group box has its geometry in its parent's
        // coordinates, so testing it against the outer frames would give meaningless overlaps.
        const auto boxes = p->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
        // Guards against an empty pass: if no frames were found, the loops below would check
        // nothing and still succeed.
        EXPECT_GT(boxes.size(), 20);
        for (int i = 0; i < boxes.size(); ++i) {
            const QRect g = boxes[i]->geometry();
            EXPECT_TRUE(QRect(QPoint(0, 0), QSize(877, 640)).contains(g)) << boxes[i]->title().toStdString();
            // Starting at i + 1 tests each pair once and never a frame against itself; 21 frames
            // give 210 pairs.
            for (int j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(g.intersects(boxes[j]->geometry()))
                    << boxes[i]->title().toStdString() << " / " << boxes[j]->title().toStdString();
        }
    }
    // The variable's value is a path prefix, not a switch: "/tmp/k" writes /tmp/k-system.png and
    // /tmp/k-part.png. Without it no image is written.
    if (qEnvironmentVariableIsSet("KESTREL_SNAPSHOT")) {
        f().grab().save(qEnvironmentVariable("KESTREL_SNAPSHOT") + "-system.png");
        f().SSTab1.setTabEnabled(1, true);
        f().SSTab1.setTab(1);
        f().grab().save(qEnvironmentVariable("KESTREL_SNAPSHOT") + "-part.png");
    }
}

TEST_F(KestrelTest, WindowKeepsItsDesignSize) {
    f().Show();
    EXPECT_EQ(f().WidthTwips(), paramwin::Form1::kWidthTwips);
    EXPECT_EQ(f().HeightTwips(), paramwin::Form1::kHeightTwips);
    // The requested size must not stick. The events are processed first so that the form can react
    // before its size is read.
    f().resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(f().width(), 877);
    EXPECT_EQ(f().height(), 710);
    EXPECT_EQ(f().StatusBar1.PanelWidthTwips(1), 9810);
    // The tolerance of 15 twips is one pixel at 96 dots per inch, so 2177 to 2207 passes and
    // rounding to whole pixels does no harm.
    EXPECT_NEAR(f().StatusBar1.PanelWidthTwips(2), 2192, 15);
    EXPECT_NEAR(f().StatusBar1.PanelWidthTwips(3), 6577, 15);
}

TEST_F(KestrelTest, PortNumberIsReadAtStartAndWrittenAtExit) {
    // The file must exist before open(), because the port number is read as the form starts. Its
    // format is the number in quotes followed by CR LF, and the comparison after the exit is byte
    // for byte.
    writeBytes(dir.filePath("ZVPARAMS.DAT"), "\"4\"\r\n");
    open();
    EXPECT_EQ(m.CommPort, 4);
    m.CommPort = 2;
    f().mnuExit.trigger();
    EXPECT_EQ(fileBytes(dir.filePath("ZVPARAMS.DAT")), "\"2\"\r\n");
    EXPECT_EQ(dialogs.asked().size(), 0u);
}

TEST_F(KestrelTest, ClosingTheWindowWritesThePortFile) {
    m.CommPort = 3;
    f().Show();
    f().close();
    EXPECT_EQ(fileBytes(dir.filePath("ZVPARAMS.DAT")), "\"3\"\r\n");
    // The file goes to the program folder itself, not beside it under a joined name.
    EXPECT_FALSE(QFile::exists(dir.path() + "ZVPARAMS.DAT"));
}

TEST_F(KestrelTest, ExitEndsTheProgram) {
    bool ended = false;
    // EndProgram is the hook the exit command calls, so the test can observe the end of the
    // program as a flag.
    f().EndProgram = [&] { ended = true; };
    f().mnuExit.trigger();
    EXPECT_TRUE(ended);
}

// Each case sets the port in use, opens the dialog and lets the runner act as the user. For {2, 4,
// true, 2, 4} the dialog opens with COMM 2 selected, the runner picks COMM 4 and presses OK, and
// CommPort becomes 4; with Cancel it would stay 2.
TEST_F(KestrelTest, PortDialog) {
    struct Case {
        int commPort;
        int choose; // 0: none
        bool ok;
        int selectedAtOpen;
        int after;
    };
    const Case cases[] = {
        {7, 0, false, 1, 1}, // out of range: COMM 1 and CommPort 1, even after Cancel
        {2, 3, false, 2, 2}, // Cancel keeps the port
        {2, 4, true, 2, 4},  // OK takes the chosen one
        {5, 0, true, 5, 5},
    };
    for (const Case& c : cases) {
        m.CommPort = static_cast<std::int16_t>(c.commPort);
        int selected = 0;
        // The runner refers to this pass's case and its selected variable, so it is set anew for
        // each case.
        platform::Form::setModalRunner([&](platform::Form& w) {
            auto& port = static_cast<paramwin::FormPort&>(w);
            platform::OptionButton* o[] = {&port.optComm1, &port.optComm2, &port.optComm3, &port.optComm4,
                                           &port.optComm5};
            // Options are numbered from 1 here, as the ports are, so selected stays 0 if the
            // dialog opens with none chosen.
            for (int i = 0; i < 5; ++i)
                if (o[i]->Value()) selected = i + 1;
            if (c.choose) o[c.choose - 1]->setValue(true);
            (c.ok ? port.cmdOK : port.cmdCancel).press();
            EXPECT_FALSE(port.isVisible()) << "the button hides the dialog";
        });
        // The trigger returns after the runner has finished, so selected and CommPort can be
        // checked straight away.
        f().mnuComm.trigger();
        EXPECT_EQ(selected, c.selectedAtOpen) << c.commPort;
        EXPECT_EQ(m.CommPort, c.after) << c.commPort;
        ASSERT_NE(f().formPort(), nullptr);
        EXPECT_EQ(f().formPort()->Caption(), "Select Comm Port");
        EXPECT_FALSE(f().formPort()->isVisible());
    }
    // The next showing selects the port in use again, whatever was left selected.
    m.CommPort = 2;
    int selected = 0;
    platform::Form::setModalRunner([&](platform::Form& w) {
        auto& port = static_cast<paramwin::FormPort&>(w);
        if (port.optComm2.Value()) selected = 2;
        port.optComm3.setValue(true);
        port.cmdCancel.press();
    });
    f().mnuComm.trigger();
    f().mnuComm.trigger();
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(m.CommPort, 2);
    // The choice is not applied to the serial control.
    EXPECT_EQ(f().MSComm1.CommPort(), 1);
}

TEST_F(KestrelTest, AboutBox) {
    // The texts are collected while the box is open and compared afterwards. If the box never
    // appeared, they would stay empty and the comparisons would fail.
    std::string caption, title, version, description;
    platform::Form::setModalRunner([&](platform::Form& w) {
        auto& about = static_cast<paramwin::frmAbout&>(w);
        caption = about.Caption();
        title = about.lblTitle.Caption();
        version = about.lblVersion.Caption();
        description = about.lblDescription.Caption();
        about.cmdOK.press();
        EXPECT_FALSE(about.isVisible());
    });
    f().mnuAbout.trigger();
    EXPECT_EQ(caption, "About Kestrel");
    EXPECT_EQ(title, "Kestrel");
    EXPECT_EQ(version, "Version 2.0.0");
    EXPECT_EQ(description,
              "Version 2.0.0 adds support for new parameters added in QM5275 V7.3  for the Initial "
              "Flow Check option.");
}

TEST_F(KestrelTest, TabChangeAndPartChoice) {
    testsupport::PtyPair line; // the tab change's parts-list query goes here
    testsupport::mapComPort(1, line.devicePath());
    f().SSTab1.setTabEnabled(1, true);
    f().SSTab1.setTab(1);
    f().SSTab1.setTab(0);
    // Choosing a part while no part data is shown asks nothing and changes nothing.
    f().StatusBar1.setPanelText(3, "/x/current.QM");
    // Save is switched on by hand so that a part choice that wrongly disabled it would show.
    f().mnuSave.setEnabled(true);
    selectPart("05");
    EXPECT_EQ(dialogs.asked().size(), 0u);
    EXPECT_EQ(f().StatusBar1.PanelText(3), "/x/current.QM");
    EXPECT_TRUE(f().mnuSave.Enabled());
    // With part data shown: Yes keeps the texts, No blanks them; both forget the current file.
    for (platform::Answer a : {platform::Answer::Yes, platform::Answer::No}) {
        f().txtCustCode.setText("42");
        f().txtFillTime.setText("1.5");
        f().StatusBar1.setPanelText(3, "/x/current.QM");
        f().mnuSave.setEnabled(true);
        f().Toolbar1.setButtonEnabled("save", true);
        // The answer must be waiting before the part changes, because the question is asked during
        // that change. clear() then empties the record of questions, so the single one counted
        // below belongs to this choice; the prepared answer has to survive it.
        dialogs.answer(a);
        dialogs.clear();
        // Each pass chooses a part not chosen before, 05 being current at first, then 07 and then
        // 09, so the choice is a real change both times.
        f().cmbParts.AddItem(a == platform::Answer::Yes ? "07" : "09");
        f().cmbParts.setText(a == platform::Answer::Yes ? "07" : "09");
        ASSERT_EQ(dialogs.asked().size(), 1u);
        EXPECT_EQ(dialogs.last().text, "Do you want to keep the current values of all parameters?");
        EXPECT_EQ(dialogs.last().title, "QM5275 Parameters");
        EXPECT_EQ(dialogs.last().buttons, platform::Buttons::YesNo);
        EXPECT_EQ(dialogs.last().icon, platform::Icon::None);
        EXPECT_EQ(f().txtFillTime.Text(), a == platform::Answer::Yes ? "1.5" : "");
        EXPECT_EQ(f().txtCustCode.Text(), a == platform::Answer::Yes ? "42" : "");
        EXPECT_EQ(f().StatusBar1.PanelText(3), "");
        EXPECT_FALSE(f().mnuSave.Enabled());
        EXPECT_FALSE(f().Toolbar1.ButtonEnabled("save"));
    }
}

TEST_F(KestrelTest, MaximisedWindowKeepsItsSize) {
    f().showMaximized();
    QApplication::processEvents();
    // Some platforms have no maximised state, for example without a window manager; the test is
    // then skipped, not failed.
    if (f().State() != platform::Form::WindowState::Maximized) GTEST_SKIP() << "no maximised state here";
    EXPECT_NE(f().size(), QSize(877, 710)); // the screen's size, not the design size
    // Leaving the maximised state must bring back the design size, not keep the screen's.
    f().showNormal();
    QApplication::processEvents();
    EXPECT_EQ(f().width(), 877);
    EXPECT_EQ(f().height(), 710);
}
