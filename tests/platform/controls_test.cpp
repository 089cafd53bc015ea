// The controls' event rules, on real widgets (offscreen).
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/failure.h"
#include "tests/common/wait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Each test gets its own shown form. The form is a fixture member, so it is destroyed after the
// controls that a test body declares as locals; a control's parent window therefore outlives the
// control.
class ControlsTest : public ::testing::Test {
protected:
    // At 15 twips to the pixel the window is 9000 / 15 = 600 by 6000 / 15 = 400 pixels. Focus,
    // mouse and drawing checks need a window that is really on the screen, and a failed ASSERT
    // here keeps the test body from running at all.
    void SetUp() override {
        form.setSizeTwips(9000, 6000);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    Form form;
};

// Gives the Qt widget behind a control, for checks below the control's own interface. The cast
// yields null when the widget is of another class and the callers use the result unchecked, so W
// must match the control.
template <class W> W* as(const Control& c) {
    return qobject_cast<W*>(c.widget());
}

// Where a user clicks a check box or option button: on its indicator.
QPoint indicator(const Control& c) {
    // Six pixels from the left edge at half height. The centre of a wide button may lie past its
    // caption, where Qt does not count the click as a hit.
    return QPoint(6, c.widget()->height() / 2);
}

// ---------------------------------------------------------------- Form

TEST_F(ControlsTest, FormSizeInTwipsCaptionAndPointer) {
    // Both sizes divide evenly by 15: 13155 / 15 = 877 and 10650 / 15 = 710, so the width read
    // back in twips is exactly what was set.
    form.setSizeTwips(13155, 10650);
    EXPECT_EQ(form.width(), 877);
    EXPECT_EQ(form.height(), 710);
    EXPECT_EQ(form.WidthTwips(), 877 * 15);
    form.setCaption("QM5275 Parameters");
    EXPECT_EQ(form.Caption(), "QM5275 Parameters");
    EXPECT_EQ(form.windowTitle(), "QM5275 Parameters");
    form.setHourglass(true);
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    form.setHourglass(false);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(form.State(), Form::WindowState::Normal);
    form.showMaximized();
    EXPECT_EQ(form.State(), Form::WindowState::Maximized);
    form.showMinimized();
    EXPECT_EQ(form.State(), Form::WindowState::Minimized);
}

// ShowModal blocks the test until the dialog is hidden, so the look at the modal state and the
// Hide call must both come from timers that fire in the event loop running inside it.
TEST_F(ControlsTest, ShowModalReturnsWhenTheWindowIsHidden) {
    Form dialog;
    bool wasModal = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        // The poll may fire before the dialog has become the modal window; it then does nothing
        // and tries again 5 ms later.
        if (QApplication::activeModalWidget() != &dialog) return;
        // Read before Hide, because the flag is expected to be false again once the dialog is
        // hidden.
        wasModal = dialog.isModalShowing();
        dialog.Hide();
    });
    poll.start(5);
    // With this fallback a dialog that does not become modal gives a failed check, since wasModal
    // stays false, and not a test that hangs.
    QTimer::singleShot(2000, &dialog, [&] { dialog.Hide(); }); // in case it never shows
    dialog.ShowModal(); // a window without a size of its own still shows
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModalShowing());
}

TEST_F(ControlsTest, QueryUnloadMayKeepTheWindowOpen) {
    Form window;
    window.Show();
    bool keep = true;
    int unloads = 0;
    // The handler answers through the reference: true keeps the window open and Unload does not
    // run. Since keep is captured by reference, the same handler refuses the first close and lets
    // the second one through.
    window.QueryUnload = [&](bool& cancel) { cancel = keep; };
    window.Unload = [&] { ++unloads; };
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(unloads, 0);
    keep = false;
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(unloads, 1);
}

// ---------------------------------------------------------------- TextBox

TEST_F(ControlsTest, TextBoxChangeRunsOnceForADifferentTextAndNeverForTheSame) {
    // The same rules must hold for the single-line and the multi-line box. The flag is streamed
    // into each check so that a failure tells which of the two broke.
    for (bool multiLine : {false, true}) {
        TextBox box(form.client(), multiLine);
        int changes = 0;
        std::vector<std::string> seen;
        box.Change = [&] {
            ++changes;
            seen.push_back(box.Text());
        };
        // A new box is empty, so this first text already differs and counts. Of the four calls,
        // the first and third change the text and the second and fourth repeat it, which makes two
        // changes.
        box.setText("12.5");
        EXPECT_EQ(changes, 1) << multiLine;
        box.setText("12.5");
        EXPECT_EQ(changes, 1) << multiLine;
        box.setText("");
        EXPECT_EQ(changes, 2) << multiLine;
        box.setText("");
        EXPECT_EQ(changes, 2) << multiLine;
        // The handler sees the new text.
        EXPECT_EQ(seen, (std::vector<std::string>{"12.5", ""})) << multiLine;
    }
}

TEST_F(ControlsTest, TextBoxChangeMayWriteItsOwnTextOnce) {
    TextBox box(form.client());
    int changes = 0;
    // Change runs inside setText, so the write here nests: "7" runs the handler, which writes
    // "007" and so runs it a second time. That run finds a text other than "7" and writes nothing,
    // which ends the recursion at two changes.
    box.Change = [&] {
        ++changes;
        if (box.Text() == "7") box.setText("007");
    };
    box.setText("7");
    EXPECT_EQ(box.Text(), "007");
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, TypingRunsChangeForEachKeyUnlessReadOnly) {
    for (bool multiLine : {false, true}) {
        TextBox box(form.client(), multiLine);
        box.move(0, 0, 3000, 600);
        int changes = 0;
        box.Change = [&] { ++changes; };
        // The keys are meant for a box that has the focus, as when a user types.
        box.setFocus();
        // Two keys make two separate edits, hence two changes, whereas one setText with two
        // characters would count once.
        QTest::keyClicks(box.widget(), "ab");
        EXPECT_EQ(box.Text(), "ab") << multiLine;
        EXPECT_EQ(changes, 2) << multiLine;
        // Read-only shuts out the keyboard alone: the key "c" alters neither the text nor the
        // count.
        box.setReadOnly(true);
        EXPECT_TRUE(box.ReadOnly());
        QTest::keyClicks(box.widget(), "c");
        EXPECT_EQ(box.Text(), "ab") << multiLine;
        EXPECT_EQ(changes, 2) << multiLine;
        // The program may still write a read-only box.
        box.setText("xy");
        EXPECT_EQ(changes, 3) << multiLine;
    }
}

TEST_F(ControlsTest, ABoxNotOnTheScreenTakesItsTextWhenShown) {
    // This form is deliberately not shown yet, unlike the fixture's, so its box starts out off the
    // screen.
    Form hidden;
    TextBox box(hidden.client());
    int changes = 0;
    box.Change = [&] { ++changes; };
    // Both texts run Change at once although the widget has received neither. The second replaces
    // the first, so only "0.2" is left to hand over.
    box.setText("0.1");
    box.setText("0.2");
    // Nothing laid out while nobody sees it; the program reads the new text.
    EXPECT_TRUE(as<QLineEdit>(box)->text().isEmpty());
    EXPECT_TRUE(box.textWaiting());
    EXPECT_EQ(box.Text(), "0.2");
    EXPECT_EQ(changes, 2);
    // The comparison must be with the waiting text. Measured against the widget, which is still
    // empty, "0.2" would look new and run Change a third time.
    box.setText("0.2");
    EXPECT_EQ(changes, 2);
    // Showing the form hands the waiting text to the widget. Change already ran when the text was
    // set, so the count stays at two.
    hidden.Show();
    EXPECT_EQ(as<QLineEdit>(box)->text(), "0.2");
    EXPECT_FALSE(box.textWaiting());
    EXPECT_EQ(changes, 2);
    // On the screen the widget takes a text at once.
    box.setText("0.3");
    EXPECT_EQ(as<QLineEdit>(box)->text(), "0.3");
    // A box hidden by its own flag on a shown window waits too, and typing starts from the new text.
    box.setVisible(false);
    box.setText("4");
    EXPECT_TRUE(box.textWaiting());
    // The waiting "4" has to reach the widget before the key is handled. Otherwise the key would
    // land in the old text and the result would not be "45".
    QTest::keyClicks(box.widget(), "5");
    EXPECT_EQ(box.Text(), "45");
    box.setVisible(true);
    EXPECT_EQ(as<QLineEdit>(box)->text(), "45");
}

// A box's frame is drawn once per size and state and copied in afterwards: it
// looks exactly as the application's style draws it, focused or not,
// enabled or not, read-only or not.
TEST_F(ControlsTest, ABoxLooksAsTheStyleDrawsIt) {
    // A plain QLineEdit with the same parent, geometry and text is the reference picture; each
    // state is applied to both widgets before they are compared.
    TextBox box(form.client());
    QLineEdit plain(form.client());
    // The geometry is set in pixels directly on the widgets, so both get exactly the same size
    // with no twip conversion between.
    for (QWidget* w : {box.widget(), static_cast<QWidget*>(&plain)}) {
        w->setGeometry(10, 10, 100, 22);
        w->show();
    }
    // Draws both widgets into images and compares them pixel by pixel. Both are brought to one
    // format first, since images of different formats do not compare equal.
    auto same = [&](const char* what) {
        const QImage a = box.widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage b = plain.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(a, b) << what;
    };
    box.setText("12.5");
    plain.setText("12.5");
    same("plain");
    same("again, from the kept picture");
    // A picture kept for 100 by 22 pixels no longer fits here, so a frame reused without regard to
    // the size would show up as a difference.
    box.widget()->resize(140, 30);
    plain.resize(140, 30);
    same("another size");
    box.setEnabled(false);
    plain.setEnabled(false);
    same("disabled");
    // Back to enabled before read-only is tried, so that each comparison differs from the ordinary
    // look in one state only.
    box.setEnabled(true);
    plain.setEnabled(true);
    box.setReadOnly(true);
    plain.setReadOnly(true);
    same("read-only");
    box.setReadOnly(false);
    plain.setReadOnly(false);
    // The flash time belongs to the whole application, so it is saved here and put back at the
    // end. With blinking on, the two pictures could catch the text cursor in different phases.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // the text cursor stays shown
    box.widget()->setFocus();
    EXPECT_TRUE(testsupport::waitFor([&] { return box.widget()->hasFocus(); }));
    // Only one widget can hold the keyboard focus, so the box's picture is taken and kept before
    // the focus moves on to the plain field.
    const QImage focused = box.widget()->grab().toImage();
    plain.setFocus();
    EXPECT_TRUE(testsupport::waitFor([&] { return plain.hasFocus(); }));
    // The other one now has the focus: compare each in the focused state.
    EXPECT_EQ(focused.convertToFormat(QImage::Format_ARGB32),
              plain.grab().toImage().convertToFormat(QImage::Format_ARGB32))
        << "focused";
    QApplication::setCursorFlashTime(flash);
}

// ---------------------------------------------------------------- ScrollBar

TEST_F(ControlsTest, ScrollBarRefusesValuesOutsideItsRangeAndKeepsTheValue) {
    ScrollBar bar(form.client());
    // The range and the starting value are set before Change is assigned, so moves made during the
    // set-up are not counted.
    bar.setMin(10);
    bar.setMax(20);
    bar.setValue(15);
    int changes = 0;
    bar.Change = [&] { ++changes; };
    // One below the minimum, one above the maximum, a negative number and a far larger one. Each
    // must throw a Range failure, leave the value at 15 and not run Change; a call that returns
    // normally reaches ADD_FAILURE.
    for (int bad : {9, 21, -1, 32767}) {
        try {
            bar.setValue(bad);
            ADD_FAILURE() << bad;
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Range);
        }
        EXPECT_EQ(bar.Value(), 15);
    }
    EXPECT_EQ(changes, 0);
    // Both ends belong to the range: 10 and 20 are accepted, and each differs from the value
    // before it, so Change runs twice.
    bar.setValue(10);
    bar.setValue(20);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(as<QScrollBar>(bar)->value(), 20);
}

TEST_F(ControlsTest, ScrollBarChangeRunsOnlyWhenTheValueChanges) {
    ScrollBar bar(form.client());
    bar.setMax(100);
    int changes = 0;
    bar.Change = [&] { ++changes; };
    // A new bar stands at 0, so setting 0 is no change. Of the two calls with 5 that follow, only
    // the first counts.
    bar.setValue(0);
    EXPECT_EQ(changes, 0);
    bar.setValue(5);
    bar.setValue(5);
    EXPECT_EQ(changes, 1);
}

TEST_F(ControlsTest, MovingABoundPastTheValueMovesTheValueAndRunsChange) {
    ScrollBar bar(form.client());
    bar.setMax(100);
    bar.setValue(30);
    std::vector<int> seen;
    bar.Change = [&] { seen.push_back(bar.Value()); };
    // The value is 30, so a minimum of 50 lifts it to 50 and runs Change. Later a maximum of 45
    // pulls it down to 45 and runs Change again, while widening the range to 200 leaves it alone.
    bar.setMin(50);
    EXPECT_EQ(bar.Value(), 50);
    bar.setMin(40); // the value lies inside: nothing
    bar.setMax(45);
    EXPECT_EQ(bar.Value(), 45);
    bar.setMax(200);
    EXPECT_EQ(seen, (std::vector<int>{50, 45}));
}

TEST_F(ControlsTest, ScrollBarSmallAndLargeChangeMoveTheValueByUserAction) {
    ScrollBar bar(form.client());
    bar.setMax(100);
    bar.setSmallChange(2);
    bar.setLargeChange(10);
    EXPECT_EQ(bar.SmallChange(), 2);
    EXPECT_EQ(bar.LargeChange(), 10);
    int changes = 0;
    bar.Change = [&] { ++changes; };
    // triggerAction is Qt's entry for the steps a user makes with keys, arrows and the track, so
    // the moves do not pass through setValue. The value goes from 0 to 2, 12 and then 10, with one
    // Change for each step.
    auto* w = as<QScrollBar>(bar);
    w->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar.Value(), 2);
    w->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar.Value(), 12);
    w->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(bar.Value(), 10);
    EXPECT_EQ(changes, 3);
    // The jump to the end is the fourth change; the step after it is held at 100 and adds none.
    w->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(bar.Value(), 100);
    w->triggerAction(QAbstractSlider::SliderSingleStepAdd); // at the end: no change
    EXPECT_EQ(changes, 4);
    // A step of 0 would make a user's action move nothing, so both setters refuse it with a
    // Failure.
    EXPECT_THROW(bar.setSmallChange(0), Failure);
    EXPECT_THROW(bar.setLargeChange(0), Failure);
}

// ---------------------------------------------------------------- OptionButton

TEST_F(ControlsTest, SelectingAnOptionByCodeRunsClickAndDeselectsItsGroup) {
    // The parent widget forms the group: a, b and c share the frame's inner widget, while the
    // fourth button sits directly on the form and must keep its own selection.
    Frame frame(form.client(), "Group");
    OptionButton a(frame.inner(), "A"), b(frame.inner(), "B"), c(frame.inner(), "C");
    OptionButton other(form.client(), "Elsewhere");
    other.setValue(true);
    std::vector<std::string> clicks;
    a.Click = [&] { clicks.push_back("a"); };
    b.Click = [&] { clicks.push_back("b"); };
    c.Click = [&] { clicks.push_back("c"); };
    // Selecting b deselects a without running a's Click, so the list holds no second "a".
    // Repeating a selection does run Click, which differs from the check box, where an equal value
    // is silent.
    a.setValue(true);
    b.setValue(true);
    EXPECT_FALSE(a.Value());
    EXPECT_TRUE(b.Value());
    b.setValue(true); // already selected: Click runs again
    EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_TRUE(other.Value()); // another group is not touched
    b.setValue(false);          // only deselects
    EXPECT_FALSE(b.Value());
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(ControlsTest, AUserClickOnAnOptionDoesTheSame) {
    Frame frame(form.client(), "Group");
    frame.move(0, 0, 6000, 3000);
    OptionButton a(frame.inner(), "A"), b(frame.inner(), "B");
    // The buttons lie 600 twips apart and are 300 high, so they do not overlap and a click at one
    // indicator cannot hit the other.
    a.move(150, 300, 2000, 300);
    b.move(150, 900, 2000, 300);
    std::vector<std::string> clicks;
    a.Click = [&] { clicks.push_back("a"); };
    b.Click = [&] { clicks.push_back("b"); };
    // This selection by code supplies the first "a" in the list; the two mouse clicks supply both
    // entries for b.
    a.setValue(true);
    QTest::mouseClick(b.widget(), Qt::LeftButton, {}, indicator(b));
    EXPECT_TRUE(b.Value());
    EXPECT_FALSE(a.Value());
    QTest::mouseClick(b.widget(), Qt::LeftButton, {},
                      indicator(b)); // a click on the selected one keeps it selected
    EXPECT_TRUE(b.Value());
    EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(ControlsTest, AnOptionButtonsClickSeesTheNewSelection) {
    OptionButton a(form.client(), "A"), b(form.client(), "B");
    a.setValue(true);
    // Starts as true, so the test passes only if b's handler really ran and found a already
    // deselected.
    bool aWhenB = true;
    b.Click = [&] { aWhenB = a.Value(); };
    b.setValue(true);
    EXPECT_FALSE(aWhenB);
}

// ---------------------------------------------------------------- CheckBox

TEST_F(ControlsTest, CheckBoxHoldsZeroOneOrTwo) {
    CheckBox box(form.client(), "Part 01");
    int clicks = 0;
    box.Click = [&] { ++clicks; };
    EXPECT_EQ(box.Value(), 0);
    // Each value differs from the one before, starting from 0, so the four assignments run Click
    // four times. The repeated 2 after the loop leaves the count at four.
    for (int v : {1, 2, 0, 2}) {
        box.setValue(v);
        EXPECT_EQ(box.Value(), v);
    }
    EXPECT_EQ(clicks, 4);
    box.setValue(2);
    EXPECT_EQ(clicks, 4);
    // Values outside 0 to 2 are refused before anything changes: the box still holds 2, which the
    // widget shows as partially checked.
    EXPECT_THROW(box.setValue(3), Failure);
    EXPECT_THROW(box.setValue(-1), Failure);
    EXPECT_EQ(box.Value(), 2);
    EXPECT_EQ(as<QCheckBox>(box)->checkState(), Qt::PartiallyChecked);
}

TEST_F(ControlsTest, AUserClickOnACheckBoxTogglesCheckedOnly) {
    CheckBox box(form.client(), "Part 01");
    box.move(0, 0, 2000, 300);
    int clicks = 0;
    box.Click = [&] { ++clicks; };
    QTest::mouseClick(box.widget(), Qt::LeftButton, {}, indicator(box));
    EXPECT_EQ(box.Value(), 1);
    QTest::mouseClick(box.widget(), Qt::LeftButton, {}, indicator(box));
    EXPECT_EQ(box.Value(), 0); // never greyed by a click
    // Setting 2 by code runs Click too, so the final count of four is three mouse clicks plus this
    // call. A click on the greyed box goes to checked, not to 0.
    box.setValue(2);
    QTest::mouseClick(box.widget(), Qt::LeftButton, {}, indicator(box));
    EXPECT_EQ(box.Value(), 1);
    EXPECT_EQ(clicks, 4);
}

// ---------------------------------------------------------------- CommandButton

TEST_F(ControlsTest, CommandButtonCaptionColourTipAndEnabled) {
    CommandButton button(form.client(), "&Start Plotting");
    button.move(0, 0, 2000, 500);
    int clicks = 0;
    button.Click = [&] { ++clicks; };
    // Caption returns the text with its marker, while the accessible name drops the single "&"
    // that marks the access key. A doubled "&&" stands for a real ampersand and leaves one behind,
    // as the label shows.
    EXPECT_EQ(button.Caption(), "&Start Plotting");
    EXPECT_EQ(button.accessibleName(), "Start Plotting");
    Label label(form.client(), "Temp && Flow &Limits");
    EXPECT_EQ(label.accessibleName(), "Temp & Flow Limits");
    button.setCaption("&Stop Plotting");
    EXPECT_EQ(as<QPushButton>(button)->text(), "&Stop Plotting");
    button.setBackColor(rgb(255, 0, 0));
    EXPECT_EQ(button.BackColor(), rgb(255, 0, 0));
    // Sampled 3 pixels in from the left edge at half height, clear of the centred caption. The
    // threshold leaves room for the style's shading.
    EXPECT_EQ(button.widget()->grab().toImage().pixelColor(3, button.widget()->height() / 2).red() > 200,
              true);
    button.setToolTipText("Starts");
    EXPECT_EQ(button.ToolTipText(), "Starts");
    EXPECT_EQ(button.widget()->toolTip(), "Starts");
    // press and a real mouse click take the same rule: each runs Click once while the button is
    // enabled and neither does once it is disabled, so the count stays at two.
    button.press();
    QTest::mouseClick(button.widget(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    button.setEnabled(false);
    EXPECT_FALSE(button.Enabled());
    button.press();
    QTest::mouseClick(button.widget(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, AControlMadeOnAShownWindowIsShown) {
    // Qt leaves a child widget hidden when it is added to a window already on the screen, so the
    // control has to show its widget itself.
    Label label(form.client(), "late");
    EXPECT_TRUE(label.Visible());
    EXPECT_TRUE(label.widget()->isVisible());
}

TEST_F(ControlsTest, ControlEnabledAndVisibleAreItsOwnFlags) {
    Frame frame(form.client(), "F");
    TextBox box(frame.inner());
    // Qt's own isEnabled turns false for each child of a disabled parent. Enabled reports only
    // what was set on the control itself, so the box still answers true.
    frame.setEnabled(false);
    EXPECT_TRUE(box.Enabled()); // disabled only through its frame
    box.setEnabled(false);
    EXPECT_FALSE(box.Enabled());
    // With the form hidden nothing is on the screen, yet Visible must still return the flag as
    // last set.
    form.Hide();
    box.setVisible(true);
    EXPECT_TRUE(box.Visible());
    box.setVisible(false);
    EXPECT_FALSE(box.Visible());
}

// ---------------------------------------------------------------- Menus

TEST_F(ControlsTest, MenuItemsCheckedEnabledAndAnIndexedGroup) {
    Menu trend(form.menuBar(), "&Trend Recorder");
    Menu method(trend, "&Test Method Plotting");
    MenuItem i0(method, "C&ontinuous"), i1(method, "Single Test T&riggering"), i2(method, "&Automatic");
    MenuItem* items[] = {&i0, &i1, &i2};
    std::vector<int> chosen;
    for (int i = 0; i < 3; ++i) {
        // The loop counter is captured by value because it changes with each round and is gone
        // when a handler runs. The items are captured by reference, as they outlive the handlers'
        // use.
        items[i]->Click = [&, i] {
            chosen.push_back(i);
            // The program keeps the group: the chosen one checked, the others not.
            for (int j = 0; j < 3; ++j)
                items[j]->setChecked(j == i);
        };
    }
    QTest::qWait(10);
    EXPECT_TRUE(form.menuBar()->isVisible()); // also when made on a shown window
    i2.setChecked(true);
    EXPECT_TRUE(i2.Checked());
    EXPECT_FALSE(i0.Checked());
    EXPECT_TRUE(i2.action()->isChecked());
    EXPECT_FALSE(i0.action()->isCheckable()); // no empty check box beside unchecked items
    // i2 was checked by code before this. Choosing i1 runs its handler, which checks i1 and
    // unchecks the other two, so the mark moves and only index 1 is recorded.
    i1.trigger();
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_TRUE(i1.Checked());
    EXPECT_FALSE(i2.Checked());
    // The user's choice in the open menu does the same.
    method.menu()->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(method.menu()));
    // The item's place is asked for after the menu has been shown, when its layout is settled; the
    // click then goes to the centre of that rectangle.
    QRect r = method.menu()->actionGeometry(i0.action());
    QTest::mouseClick(method.menu(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents(); // the handler runs from the event loop
    EXPECT_EQ(chosen, (std::vector<int>{1, 0}));
    EXPECT_TRUE(i0.Checked());
    EXPECT_FALSE(i1.Checked());
    // Without a handler that sets it, choosing leaves the check mark alone.
    MenuItem plain(trend, "&Clear On Rollover");
    plain.trigger();
    EXPECT_FALSE(plain.Checked());
    MenuItem marked(trend, "Marked");
    // Qt flips the mark of a checkable action by itself when it is triggered. Here the handler
    // does nothing, so the mark has to stay as the program set it in spite of that.
    marked.setChecked(true);
    marked.Click = [] {};
    marked.trigger();
    EXPECT_TRUE(marked.Checked());
    marked.setChecked(false);
    EXPECT_FALSE(marked.Checked());
    EXPECT_FALSE(marked.action()->isChecked());
    EXPECT_FALSE(marked.action()->isCheckable()); // unchecked again: no empty check box
    i2.setEnabled(false);
    EXPECT_FALSE(i2.Enabled());
    // Triggering a disabled item does not run its handler, so the list keeps its two earlier
    // choices.
    i2.trigger();
    EXPECT_EQ(chosen.size(), 2u);
    trend.setEnabled(false);
    EXPECT_FALSE(trend.Enabled());
    i0.setCaption("&Other");
    EXPECT_EQ(i0.Caption(), "&Other");
    i0.setVisible(false);
    EXPECT_FALSE(i0.Visible());
}

// ---------------------------------------------------------------- ListBox, ComboBox

TEST_F(ControlsTest, ListBoxAddsRemovesAndSelects) {
    ListBox list(form.client());
    list.AddItem("b");
    list.AddItem("a");
    // The optional index is the place the new entry takes: "c" goes in at 1 and pushes "a" to 2,
    // giving b, c, a.
    list.AddItem("c", 1);
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.List(0), "b");
    EXPECT_EQ(list.List(1), "c");
    EXPECT_EQ(list.List(2), "a");
    // Reading past the end gives an empty text, whereas removing or selecting an entry that does
    // not exist throws.
    EXPECT_EQ(list.List(3), "");
    int clicks = 0;
    list.Click = [&] { ++clicks; };
    list.setListIndex(2);
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_TRUE(list.Selected(2));
    EXPECT_EQ(clicks, 1);
    // The later entries move up by one, so "c" is now at 0 and two entries are left.
    list.RemoveItem(0);
    EXPECT_EQ(list.List(0), "c");
    EXPECT_THROW(list.RemoveItem(5), Failure);
    EXPECT_THROW(list.setListIndex(9), Failure);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);

    ListBox sorted(form.client(), true);
    // Added out of order on purpose. A comparison by character code would put "Date" before
    // "cherry", because capitals come first there.
    for (const char* t : {"pear", "Apple", "fig", "Date", "cherry"})
        sorted.AddItem(t);
    // Sorted without regard to case.
    const char* order[] = {"Apple", "cherry", "Date", "fig", "pear"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sorted.List(i), order[i]) << i;
}

TEST_F(ControlsTest, SortedDropDownTextIsAlwaysAnEntry) {
    ComboBox combo(form.client());
    for (const char* t : {"05", "01", "12"})
        combo.AddItem(t);
    EXPECT_EQ(combo.ListCount(), 3);
    EXPECT_EQ(combo.List(0), "01");
    EXPECT_EQ(combo.List(2), "12");
    // Adding entries selects none of them, so the text is empty until the program or the user
    // chooses.
    EXPECT_EQ(combo.Text(), "");
    int clicks = 0;
    combo.Click = [&] { ++clicks; };
    // The text is looked up among the sorted entries 01, 05, 12. It is found at index 1, which
    // becomes the selection and runs Click.
    combo.setText("05");
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
    // A text that is no entry must fail with kind Range and leave the earlier selection "05" in
    // place.
    try {
        combo.setText("07");
        ADD_FAILURE() << "took a text that is no entry";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::Range);
    }
    EXPECT_EQ(combo.Text(), "05");
    EXPECT_FALSE(as<QComboBox>(combo)->isEditable());
    combo.AddItem("00"); // the selection stays on its entry
    EXPECT_EQ(combo.Text(), "05");
    EXPECT_EQ(combo.ListIndex(), 2);
    // "00" was sorted in at the front and shifted "05" from index 1 to 2. Selecting 2 again
    // therefore changes nothing, and Click has still run only once.
    combo.setListIndex(2);
    EXPECT_EQ(clicks, 1);
    // Removing the selected entry leaves nothing selected; the selection does not slide to a
    // neighbour.
    combo.RemoveItem(2);
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
    // The user's choice runs Click.
    as<QComboBox>(combo)->setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, and setCurrentIndex alone does not.
    // It is emitted by hand here to stand for that choice.
    emit as<QComboBox>(combo)->activated(0);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(combo.Text(), "00");
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);
    // Sorted without regard to case.
    for (const char* t : {"psi", "Pa", "mbar", "KPA"})
        combo.AddItem(t);
    const char* order[] = {"KPA", "mbar", "Pa", "psi"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(combo.List(i), order[i]) << i;
}

// ---------------------------------------------------------------- TabControl

TEST_F(ControlsTest, TabControlWithAnUnavailableTab) {
    TabControl tabs(form.client(), {"System", "Part", "Extra"});
    tabs.move(0, 0, 6000, 4000);
    std::vector<int> previous;
    // Click receives the index of the tab that was left, not of the new one. Going from 0 to 1
    // records 0, and setting 1 again records nothing.
    tabs.Click = [&](int p) { previous.push_back(p); };
    EXPECT_EQ(tabs.Tab(), 0);
    EXPECT_EQ(tabs.TabCaption(1), "Part");
    tabs.setTab(1);
    EXPECT_EQ(tabs.Tab(), 1);
    tabs.setTab(1);
    EXPECT_EQ(previous, std::vector<int>{0});
    tabs.setTabEnabled(2, false);
    EXPECT_FALSE(tabs.TabEnabled(2));
    // A disabled tab cannot be made current by code either: the call throws and tab 1 stays
    // current.
    EXPECT_THROW(tabs.setTab(2), Failure);
    EXPECT_EQ(tabs.Tab(), 1);
    // The user cannot pick it either.
    auto* bar = as<QTabWidget>(tabs)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(tabs.Tab(), 1);
    // The user's click takes the same path as setTab: it leaves tab 1, so 1 is recorded as the
    // previous tab.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(tabs.Tab(), 0);
    EXPECT_EQ(previous, (std::vector<int>{0, 1}));
    // Disabling the current tab keeps it current.
    tabs.setTabEnabled(0, false);
    // Qt's tab bar moves on to another tab when its current one is disabled, so the control has to
    // hold it in place. Its own index and the widget's are both checked, as they must not drift
    // apart.
    EXPECT_EQ(tabs.Tab(), 0);
    EXPECT_EQ(as<QTabWidget>(tabs)->currentIndex(), 0);
    EXPECT_NE(tabs.page(1), nullptr);
}

// ---------------------------------------------------------------- StatusBar, Toolbar

TEST_F(ControlsTest, StatusBarTextPanelsFromOne) {
    StatusBar status(form, 3);
    EXPECT_EQ(status.PanelCount(), 3);
    status.setPanelText(1, "Error - No response from QM5275");
    status.setPanelText(2, "V7.3");
    EXPECT_EQ(status.PanelText(1), "Error - No response from QM5275");
    EXPECT_EQ(status.PanelText(2), "V7.3");
    EXPECT_EQ(status.PanelText(3), "");
    // Panels are numbered from 1 to the panel count. With three panels, 0 and 4 lie just outside,
    // and both reading and writing refuse them.
    EXPECT_THROW(status.setPanelText(0, "x"), Failure);
    EXPECT_THROW((void)status.PanelText(4), Failure);
    EXPECT_THROW((void)status.PanelText(0), Failure);
    EXPECT_THROW(status.setPanelText(4, "x"), Failure);
    auto labels = status.widget()->findChildren<QLabel*>();
    // The text must also reach a label in the bar, not just be remembered by the control, so the
    // labels are searched for it.
    bool shown = false;
    for (QLabel* l : labels)
        shown = shown || l->text() == "V7.3";
    EXPECT_TRUE(shown);
    status.setPanelWidthTwips(2, 1500);
    EXPECT_EQ(status.PanelWidthTwips(2), 1500);
    EXPECT_EQ(status.PanelText(2), "V7.3");
}

TEST_F(ControlsTest, StatusBarPanelsKeepTheirOrderWhenSized) {
    StatusBar status(form, 3);
    // Only panels 1 and 3 are given a width, one after the other. Sizing a panel must not move it
    // behind one that was left alone.
    status.setPanelWidthTwips(1, 3000);
    status.setPanelWidthTwips(3, 1500);
    for (int p = 1; p <= 3; ++p)
        status.setPanelText(p, "panel " + std::to_string(p));
    QTest::qWait(20);
    std::vector<int> x;
    for (int p = 1; p <= 3; ++p) {
        QLabel* label = nullptr;
        // Each label is found by the text its panel was given, and the ASSERT after the search
        // stops the test before a null label is used.
        for (QLabel* l : status.widget()->findChildren<QLabel*>())
            if (l->text() == QString("panel %1").arg(p)) label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        // Positions are taken relative to the form, so they can be compared whatever widget the
        // labels sit in.
        x.push_back(label->mapTo(&form, QPoint(0, 0)).x());
    }
    EXPECT_LT(x[0], x[1]);
    EXPECT_LT(x[1], x[2]);
    EXPECT_EQ(status.PanelWidthTwips(1), 3000);
}

TEST_F(ControlsTest, StatusBarPanelsLieEndToEndAtTheirWidthsAndNeverGrow) {
    form.setSizeTwips(13155, 10650);
    StatusBar status(form, 3);
    // In whole pixels the widths are 654, 146 and 438, as 2192 / 15 and 6578 / 15 drop their
    // fractions. Together they make 1238, well over the form's 877, so the last panel runs past
    // the edge.
    const int widths[] = {9810, 2192, 6578}; // together wider than the window
    for (int p = 1; p <= 3; ++p)
        status.setPanelWidthTwips(p, widths[p - 1]);
    // A text of 300 characters needs far more than 654 pixels; the panel must keep its set width
    // all the same.
    status.setPanelText(1, std::string(300, 'x'));
    form.show();
    QTest::qWait(20);
    // Finds a panel by its accessible description, because two of the panels have no text to
    // search for. The cast on null gives both returns the same type, which the lambda needs.
    auto panel = [&](int p) {
        for (QLabel* l : status.widget()->findChildren<QLabel*>())
            if (l->accessibleDescription() == QString("Status panel %1").arg(p)) return l;
        return static_cast<QLabel*>(nullptr);
    };
    // The expected left edge, advanced by each panel's pixel width: 0, then 654, then 800. A gap
    // or border between panels would break the match.
    int x = 0;
    for (int p = 1; p <= 3; ++p) {
        QLabel* l = panel(p);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->x(), x) << "panel " << p;
        EXPECT_EQ(l->width(), widths[p - 1] / 15) << "panel " << p;
        x += widths[p - 1] / 15;
    }
    // The bar does not push the window wider than its design size.
    EXPECT_EQ(form.width(), 13155 / 15);
}

TEST_F(ControlsTest, ToolbarButtonsByKey) {
    Toolbar bar(form);
    bar.addButton("Open", QIcon(), "Open a file");
    bar.addSeparator();
    bar.addButton("Save", QIcon(), "Save the file");
    std::vector<std::string> pressed;
    // The handler is told the key of the button, so one handler serves the whole bar.
    bar.ButtonClick = [&](const std::string& key) { pressed.push_back(key); };
    bar.press("Save");
    bar.setButtonEnabled("Open", false);
    EXPECT_FALSE(bar.ButtonEnabled("Open"));
    // The press on the disabled button is ignored without an error, while an unknown key throws.
    // Neither adds to the list.
    bar.press("Open");
    EXPECT_THROW(bar.press("Print"), Failure);
    // A real click on the tool button.
    auto* tb = qobject_cast<QToolBar*>(bar.widget());
    QAction* save = nullptr;
    // The action's object name carries the button's key, which is how the right action is found
    // behind the separator.
    for (QAction* a : tb->actions())
        if (a->objectName() == "Save") save = a;
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(tb->widgetForAction(save), Qt::LeftButton);
    bar.setButtonEnabled("Open", true);
    bar.press("Open");
    // The first "Save" comes from press, the second from the mouse click, and "Open" from the
    // press made after it was enabled again.
    EXPECT_EQ(pressed, (std::vector<std::string>{"Save", "Save", "Open"}));
}

// ---------------------------------------------------------------- Timer

using testsupport::waitFor;

TEST(TimerTest, TicksWhileEnabledWithAnInterval) {
    Timer t;
    int ticks = 0;
    t.Tick = [&] { ++ticks; };
    // A new timer is enabled but has an interval of 0, which means no ticks. Setting an interval
    // is therefore enough to start it.
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(t.Interval(), 0);
    t.setInterval(20);
    ASSERT_TRUE(waitFor([&] { return ticks >= 3; }));
    t.setEnabled(false);
    const int stopped = ticks;
    // 60 ms is three intervals of 20, long enough for a timer still running to show itself.
    QTest::qWait(60);
    EXPECT_EQ(ticks, stopped);
    t.setEnabled(true);
    ASSERT_TRUE(waitFor([&] { return ticks > stopped; }));
    // An interval of 0 stops the ticks although the timer is still enabled.
    t.setInterval(0);
    const int zero = ticks;
    QTest::qWait(60);
    EXPECT_EQ(ticks, zero);
    EXPECT_THROW(t.setInterval(-1), Failure);
}

TEST(TimerTest, OneTickPerIntervalAndNoBurstAfterABusyHandler) {
    Timer t;
    int ticks = 0;
    t.setInterval(10);
    t.Tick = [&] {
        ++ticks;
        // qWait runs the event loop inside the handler, so about twelve intervals of 10 ms run out
        // while it waits. They must neither nest a tick inside this one nor pile up behind it.
        if (ticks == 1) QTest::qWait(120); // a long handler: many intervals pass
    };
    ASSERT_TRUE(waitFor([&] { return ticks >= 1; }));
    // Right after the long handler at most one tick followed it.
    EXPECT_LE(ticks, 2);
}

TEST(TimerTest, ATickIsNeverDeliveredInsideAnotherHandler) {
    Timer t;
    std::vector<std::string> log;
    t.setInterval(5);
    // Disables the timer at its first tick, so the log ends with exactly one tick to compare.
    t.Tick = [&] {
        log.push_back("tick");
        t.setEnabled(false);
    };
    // deliver marks a handler as running for as long as this body takes. The 5 ms timer falls due
    // during the wait, but its tick is held back and logged after "handler end".
    EventGate::deliver([&] {
        log.push_back("handler begin");
        QTest::qWait(50);
        log.push_back("handler end");
    });
    ASSERT_TRUE(waitFor([&] { return log.size() >= 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"handler begin", "handler end", "tick"}));
}

// Enabling a running timer again starts a fresh interval: the next tick
// comes a whole interval after it (never sooner; a busy machine may only
// make it later).
TEST(TimerTest, EnablingAgainStartsAFreshInterval) {
    Timer t;
    int ticks = 0;
    QElapsedTimer sinceEnabled;
    qint64 firstTickAfter = -1;
    t.Tick = [&] {
        // Notes the time for the first tick only; later ticks just raise the count.
        if (ticks++ == 0) firstTickAfter = sinceEnabled.elapsed();
    };
    t.setInterval(400);
    QElapsedTimer running;
    running.start();
    // 300 of the first 400 ms pass before the timer is enabled again. If that did not restart the
    // interval, the tick would follow after about 100 ms, far below the 360 checked at the end.
    ASSERT_TRUE(waitFor([&] { return running.elapsed() >= 300; }));
    // A tick that came before the second enabling would spoil the measurement, so the test is
    // skipped and not failed.
    if (ticks > 0) GTEST_SKIP() << "the machine was too busy to enable the timer in time";
    t.setEnabled(true);
    sinceEnabled.start();
    ASSERT_TRUE(waitFor([&] { return ticks >= 1; }));
    t.setEnabled(false);
    EXPECT_GE(firstTickAfter, 360); // a coarse timer may fire a little early
}

// Ticks that fall due while another handler runs make one waiting tick.
TEST(TimerTest, AtMostOneTickWaitsBehindAnotherHandler) {
    Timer t;
    int ticks = 0;
    t.setInterval(5);
    t.Tick = [&] { ++ticks; };
    EventGate::deliver([&] {
        // Many intervals pass (a timer of the same interval beside it counts them).
        int intervals = 0;
        // A plain QTimer does not pass through the gate, so its slot runs even while this handler
        // is busy. It shows that intervals really elapsed, which the held-back timer cannot.
        QTimer beside;
        QObject::connect(&beside, &QTimer::timeout, [&] { ++intervals; });
        beside.start(5);
        ASSERT_TRUE(waitFor([&] { return intervals >= 10; }));
    });
    // The gate has delivered what waited behind the handler.
    EXPECT_EQ(ticks, 1);
    t.setEnabled(false);
}

// A tick that fell due while a handler ran, which then stopped and started
// the timer again, is not delivered: the fresh interval counts from the start.
TEST(TimerTest, RestartingDropsATickThatWaited) {
    Timer t;
    int ticks = 0;
    t.setInterval(5);
    t.Tick = [&] { ++ticks; };
    EventGate::deliver([&] {
        QTest::qWait(60); // ticks fall due and wait
        t.setEnabled(false);
        // 2000 ms is far longer than the 100 ms waited afterwards, so a tick seen in that time
        // could only be the old one.
        t.setInterval(2000);
        t.setEnabled(true);
    });
    QTest::qWait(100);
    EXPECT_EQ(ticks, 0);
}

TEST(TimerTest, DisablingInsideTheTickStopsFurtherTicks) {
    Timer t;
    int ticks = 0;
    t.setInterval(5);
    t.Tick = [&] {
        ++ticks;
        t.setEnabled(false);
    };
    ASSERT_TRUE(waitFor([&] { return ticks >= 1; }));
    // Ten further intervals pass; a tick that had already been lined up when the handler disabled
    // the timer would show here.
    QTest::qWait(50);
    EXPECT_EQ(ticks, 1);
}

// A handler that a user action started and that fails does not end the
// program: the failure is reported and the next action works.
TEST_F(ControlsTest, AFailureEscapingAUserActionsHandlerIsReported) {
    std::vector<std::string> reports;
    // The reporter is shared by the whole program and this one refers to a local list. It must be
    // replaced before the test ends, which the last line does.
    EventGate::setUnhandledReporter([&](const char* what) { reports.emplace_back(what); });
    CommandButton button(form.client(), "Go");
    button.move(0, 0, 1500, 450);
    int clicks = 0;
    button.Click = [&] {
        ++clicks;
        throw Failure(FailureKind::Io, "Path/File access error");
    };
    // The mouse click and press both count as user actions: each failure is reported and neither
    // call throws, which gives the first two entries in the list.
    QTest::mouseClick(button.widget(), Qt::LeftButton);
    button.press();
    TextBox box(form.client());
    box.move(0, 600, 1500, 450);
    box.Change = [&] { throw Failure(FailureKind::Conversion, "Type mismatch"); };
    box.setFocus();
    QTest::keyClicks(box.widget(), "1");
    Menu menu(form.menuBar(), "&File");
    MenuItem item(menu, "&Open");
    // A standard exception that is not a Failure is caught as well and reported with its what
    // text.
    item.Click = [] { throw std::runtime_error("no file"); };
    item.trigger();
    form.QueryUnload = [](bool&) { throw Failure(FailureKind::Other, "query"); };
    form.close();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(reports, (std::vector<std::string>{"Path/File access error", "Path/File access error",
                                                 "Type mismatch", "no file", "query"}));
    // The key had changed the text before Change ran, so the failing handler does not take the
    // character back.
    EXPECT_EQ(box.Text(), "1");
    // A failure in a handler that the program ran itself reaches the program.
    EXPECT_THROW(box.setText("2"), Failure);
    EventGate::setUnhandledReporter([](const char* what) { qWarning("Unhandled failure: %s", what); });
}

TEST(EventGateTest, AFailureInAHandlerIsReportedAndTheQueueGoesOn) {
    std::vector<std::string> reports;
    EventGate::setUnhandledReporter([&](const char* what) { reports.emplace_back(what); });
    std::vector<int> ran;
    // Deliveries made while a handler runs are queued and not nested. The outer body therefore
    // finishes first and adds 1, and then 2, 3 and 4 run in the order they were delivered.
    EventGate::deliver([&] {
        EventGate::deliver([&] { ran.push_back(2); });
        EventGate::deliver([&] {
            ran.push_back(3);
            // Fails after noting its number, so the result shows both that this handler ran and
            // that the one behind it still did.
            throw Failure(FailureKind::Other, "boom");
        });
        EventGate::deliver([&] { ran.push_back(4); });
        ran.push_back(1);
        EXPECT_TRUE(EventGate::busy());
    });
    EXPECT_FALSE(EventGate::busy());
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(reports, std::vector<std::string>{"boom"});
    EventGate::setUnhandledReporter([](const char* what) { qWarning("Unhandled failure: %s", what); });
}

// The first handler failing, with others waiting behind it, leaves the gate
// open: the waiting ones run and later events are delivered at once.
TEST(EventGateTest, AFailureInTheFirstHandlerLeavesTheGateOpen) {
    std::vector<std::string> reports;
    EventGate::setUnhandledReporter([&](const char* what) { reports.emplace_back(what); });
    std::vector<int> ran;
    // The failure goes to the reporter and does not come out of deliver, though this is the
    // outermost call. The handler queued before the throw still runs, after the 1.
    EXPECT_NO_THROW(EventGate::deliver([&] {
        EventGate::deliver([&] { ran.push_back(2); });
        ran.push_back(1);
        throw Failure(FailureKind::Io, "first");
    }));
    EXPECT_FALSE(EventGate::busy());
    // Checked straight after the call with no wait between, so the 3 is there only if the gate was
    // free and delivered at once.
    EventGate::deliver([&] { ran.push_back(3); });
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(reports, std::vector<std::string>{"first"});
    EventGate::setUnhandledReporter([](const char* what) { qWarning("Unhandled failure: %s", what); });
}

TEST(ColorTest, PaletteOfSixteen) {
    EXPECT_EQ(qbColor(0), rgb(0, 0, 0));
    EXPECT_EQ(qbColor(9), rgb(0, 0, 255));
    EXPECT_EQ(qbColor(12), rgb(255, 0, 0));
    EXPECT_EQ(qbColor(15), rgb(255, 255, 255));
    // The palette runs from 0 to 15, and the numbers just outside it throw.
    EXPECT_THROW(qbColor(16), Failure);
    EXPECT_THROW(qbColor(-1), Failure);
    // Red sits in the lowest byte, then green, then blue: 1 + 2 * 256 + 3 * 65536 gives 0x030201.
    EXPECT_EQ(rgb(1, 2, 3), 0x030201u);
}

} // namespace
