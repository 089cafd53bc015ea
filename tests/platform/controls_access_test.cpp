// What the controls show, and how they are chosen, through the accessibility
// interface a screen reader uses (QAccessible), on real widgets (offscreen).
#include "platform/controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class AccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.setSizeTwips(9000, 6000);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    Form form;
};

QAccessibleInterface* accessible(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}
std::string nameOf(QAccessibleInterface* a) {
    return a->text(QAccessible::Name).toStdString();
}
std::string descriptionOf(QAccessibleInterface* a) {
    return a->text(QAccessible::Description).toStdString();
}

// A status panel reads as what it shows; which panel it is goes in the description.
TEST_F(AccessTest, AStatusPanelReadsAsItsTextAsItChanges) {
    StatusBar status(form, 3);
    std::vector<QAccessibleInterface*> panels;
    QAccessibleInterface* bar = accessible(status.widget());
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < bar->childCount(); ++i)
        panels.push_back(bar->child(i));
    ASSERT_EQ(panels.size(), 3u);
    status.setPanelText(1, "SUCCESS");
    status.setPanelText(3, "/home/user/part 7.QM");
    EXPECT_EQ(nameOf(panels[0]), "SUCCESS");
    EXPECT_EQ(nameOf(panels[2]), "/home/user/part 7.QM");
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(descriptionOf(panels[static_cast<std::size_t>(p - 1)]),
                  "Status panel " + std::to_string(p));
    status.setPanelText(1, "File Error");
    EXPECT_EQ(nameOf(panels[0]), "File Error");
    EXPECT_EQ(panels[0]->role(), QAccessible::StaticText);
}

// A label that shows a value reads as the value, also when the window has
// said what the label is (which becomes its description).
TEST_F(AccessTest, ALabelReadsAsItsCaptionAsItChanges) {
    Label seconds(form.client(), "1.6");
    seconds.setAccessibleName("Seconds / Division");
    QAccessibleInterface* a = accessible(seconds.widget());
    EXPECT_EQ(nameOf(a), "1.6");
    EXPECT_EQ(descriptionOf(a), "Seconds / Division");
    Label footer(form.client());
    footer.setAccessibleName("Plot footer");
    footer.setCaption("Part #1  ,Set Pressure: 10.0 PSI");
    EXPECT_EQ(nameOf(accessible(footer.widget())), "Part #1  ,Set Pressure: 10.0 PSI");
    EXPECT_EQ(descriptionOf(accessible(footer.widget())), "Plot footer");
    seconds.setCaption("2.0");
    EXPECT_EQ(nameOf(a), "2.0");
}

// Option buttons are radio buttons, checked as selected; choosing one through
// the interface selects it as a click does (its Click runs, its group follows).
TEST_F(AccessTest, OptionButtonsAreRadioButtonsChosenByTheirAction) {
    Frame frame(form.client(), "Mode");
    frame.move(0, 0, 4000, 2000);
    OptionButton setUp(frame.inner(), "Set &Up"), run(frame.inner(), "&Run");
    setUp.move(100, 300, 1500, 300);
    run.move(100, 700, 1500, 300);
    int runClicks = 0;
    run.Click = [&] { ++runClicks; };
    setUp.setValue(true);
    QAccessibleInterface* a = accessible(run.widget());
    EXPECT_EQ(a->role(), QAccessible::RadioButton);
    EXPECT_EQ(accessible(setUp.widget())->role(), QAccessible::RadioButton);
    EXPECT_EQ(nameOf(a), "Run");
    EXPECT_TRUE(a->state().checkable);
    EXPECT_FALSE(a->state().checked);
    EXPECT_TRUE(accessible(setUp.widget())->state().checked);
    ASSERT_NE(a->actionInterface(), nullptr);
    for (const QString& action :
         {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
        SCOPED_TRACE(action.toStdString());
        runClicks = 0;
        setUp.setValue(true);
        ASSERT_TRUE(a->actionInterface()->actionNames().contains(action));
        a->actionInterface()->doAction(action);
        EXPECT_TRUE(run.Value());
        EXPECT_FALSE(setUp.Value());
        EXPECT_TRUE(a->state().checked);
        EXPECT_EQ(runClicks, 1);
    }
    run.setEnabled(false);
    setUp.setValue(true);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(run.Value());
}

// A drop-down's entry is chosen through accessibility as by a click: the
// entry's action (the list open or closed) or the list's selection makes it
// the drop-down's and runs Click once; the keys and the mouse in the open
// list only move over the entries until Enter or a click.
TEST_F(AccessTest, ADropDownEntryIsChosenByItsAccessibleAction) {
    ComboBox parts(form.client());
    parts.move(100, 100, 2000, 300);
    parts.setAccessibleName("Select Part");
    for (const char* part : {"01", "02", "05"})
        parts.AddItem(part);
    int clicks = 0;
    parts.Click = [&] { ++clicks; };
    auto* combo = qobject_cast<QComboBox*>(parts.widget());
    ASSERT_NE(combo, nullptr);
    QAccessibleInterface* list = nullptr;
    QAccessibleInterface* a = accessible(combo);
    for (int i = 0; i < a->childCount(); ++i)
        if (a->child(i)->role() == QAccessible::List) list = a->child(i);
    ASSERT_NE(list, nullptr);
    auto entry = [&](const std::string& name) -> QAccessibleInterface* {
        for (int i = 0; i < list->childCount(); ++i)
            if (nameOf(list->child(i)) == name) return list->child(i);
        return nullptr;
    };
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    // The list closed: the entry's toggle action.
    ASSERT_NE(entry("05"), nullptr);
    ASSERT_NE(entry("05")->actionInterface(), nullptr);
    entry("05")->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_EQ(parts.Text(), "05");
    EXPECT_EQ(clicks, 1);
    // Found by its caption whatever it shows; what it shows is its value.
    EXPECT_EQ(nameOf(a), "Select Part");
    EXPECT_EQ(a->text(QAccessible::Value).toStdString(), "05");
    EXPECT_EQ(descriptionOf(a), "05");
    EXPECT_EQ(a->role(), QAccessible::ComboBox);
    // The list open (by the drop-down's own action): the entry's action
    // closes it with the entry chosen.
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    settle();
    entry("02")->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_EQ(parts.Text(), "02");
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(combo->view()->isVisible());
    // The list's own selection.
    ASSERT_NE(list->tableInterface(), nullptr);
    list->tableInterface()->selectRow(0);
    settle();
    EXPECT_EQ(parts.Text(), "01");
    EXPECT_EQ(clicks, 3);
    // The keys in the open list move; Enter chooses.
    combo->showPopup();
    settle();
    QTest::keyClick(combo->view(), Qt::Key_Down);
    settle();
    EXPECT_EQ(parts.Text(), "01");
    EXPECT_EQ(clicks, 3);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    settle();
    EXPECT_EQ(parts.Text(), "02");
    EXPECT_EQ(clicks, 4);
}

// A menu item pressed through accessibility runs its handler after the press
// has returned (a box the handler shows must not hold the screen reader's
// call), once, with the menu closed as after a click.
TEST_F(AccessTest, AMenuItemPressedThroughAccessibilityRunsAfterThePressReturns) {
    Menu file(form.menuBar(), "&File");
    MenuItem exitItem(file, "E&xit");
    int runs = 0;
    bool menuOpenInHandler = true;
    exitItem.Click = [&] {
        ++runs;
        menuOpenInHandler = file.menu()->isVisible();
    };
    file.menu()->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file.menu()));
    QAccessibleInterface* menu = accessible(file.menu());
    QAccessibleInterface* item = nullptr;
    for (int i = 0; i < menu->childCount(); ++i)
        if (nameOf(menu->child(i)) == "Exit") item = menu->child(i);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->actionInterface(), nullptr);
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(runs, 0);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(menuOpenInHandler);
    EXPECT_FALSE(file.menu()->isVisible());
    exitItem.trigger(); // the program's own choice runs at once
    EXPECT_EQ(runs, 2);
}

// An unavailable tab cannot be chosen by the tab's accessibility action (nor
// by keyboard or mouse): its page stays hidden and Click does not run.
TEST_F(AccessTest, AnUnavailableTabCannotBeChosenByAnyRoute) {
    TabControl tabs(form.client(), {"System Parameters", "Part Parameters"});
    tabs.move(0, 0, 8000, 5000);
    tabs.setTabEnabled(1, false);
    std::vector<int> clicks;
    tabs.Click = [&](int previous) { clicks.push_back(previous); };
    auto* bar = qobject_cast<QTabWidget*>(tabs.widget())->tabBar();
    QAccessibleInterface* barAccess = accessible(bar);
    ASSERT_NE(barAccess, nullptr);
    QAccessibleInterface* partTab = nullptr;
    for (int i = 0; i < barAccess->childCount(); ++i)
        if (nameOf(barAccess->child(i)) == "Part Parameters") partTab = barAccess->child(i);
    ASSERT_NE(partTab, nullptr);
    ASSERT_NE(partTab->actionInterface(), nullptr);
    EXPECT_EQ(partTab->role(), QAccessible::PageTab);
    EXPECT_TRUE(partTab->state().disabled); // announced as unavailable, with no action to offer
    EXPECT_TRUE(partTab->actionInterface()->actionNames().isEmpty());
    partTab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs.Tab(), 0);
    EXPECT_EQ(qobject_cast<QTabWidget*>(tabs.widget())->currentIndex(), 0);
    EXPECT_FALSE(tabs.page(1)->isVisible());
    EXPECT_TRUE(tabs.page(0)->isVisible());
    // Keyboard and mouse.
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(tabs.widget(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(tabs.Tab(), 0);
    EXPECT_FALSE(tabs.page(1)->isVisible());
    EXPECT_TRUE(clicks.empty());
    // Once available it is chosen the same way.
    tabs.setTabEnabled(1, true);
    EXPECT_FALSE(partTab->state().disabled);
    EXPECT_TRUE(
        partTab->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    partTab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs.Tab(), 1);
    EXPECT_TRUE(tabs.page(1)->isVisible());
    EXPECT_TRUE(partTab->state().selected);
    EXPECT_EQ(clicks, std::vector<int>{0});
}

// The share of a picture's pixels within a few steps of a colour.
double shareOf(const QImage& image, QColor colour) {
    int near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= 8 && std::abs(c.green() - colour.green()) <= 8 &&
                std::abs(c.blue() - colour.blue()) <= 8)
                ++near;
        }
    return static_cast<double>(near) / (image.width() * image.height());
}

// The back colour shows on the button without a style sheet (which would
// make and cache a new picture of the button at every change), and the
// button stays a push button named by its caption.
TEST_F(AccessTest, ACommandButtonShowsItsBackColourWithoutAStyleSheet) {
    CommandButton button(form.client(), "&Start Plotting");
    button.move(0, 0, 2100, 510);
    auto* push = qobject_cast<QPushButton*>(button.widget());
    const QColor green(128, 255, 128), red(255, 0, 0);
    for (int round = 0; round < 3; ++round) {
        for (QColor c : {green, red}) {
            button.setBackColor(rgb(c.red(), c.green(), c.blue()));
            const QImage shown = push->grab().toImage();
            EXPECT_GT(shareOf(shown, c), 0.6) << c.name().toStdString();
        }
    }
    EXPECT_TRUE(push->styleSheet().isEmpty());
    EXPECT_EQ(push->style(), QApplication::style()); // no style sheet style stands in between
    QAccessibleInterface* a = accessible(push);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(nameOf(a), "Start Plotting");
}

} // namespace
