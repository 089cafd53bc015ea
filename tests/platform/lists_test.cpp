// List boxes that grow while a program runs: every line stays reachable, and a
// line added later that is wider than the others widens the list's reach.
#include "platform/controls.h"
#include "tests/common/wait.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

class GrowingListTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.setSizeTwips(9000, 6000);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    Form form;
};

QListWidget* widgetOf(ListBox& list) {
    return qobject_cast<QListWidget*>(list.widget());
}

// How far the list reaches to the right past its visible part, once laid out.
int horizontalReach(ListBox& list) {
    QApplication::processEvents();
    return widgetOf(list)->horizontalScrollBar()->maximum();
}

TEST_F(GrowingListTest, ALaterWiderLineWidensTheReachAndEveryLineStaysReachable) {
    ListBox list(form.client());
    list.movePixels(0, 0, 200, 120);
    list.AddItem("SN = 1  Model: Birch");
    for (int i = 0; i < 50; ++i)
        list.AddItem("short " + std::to_string(i));
    EXPECT_EQ(horizontalReach(list), 0);

    const std::string wide(120, 'W');
    list.AddItem(wide);
    QListWidget* w = widgetOf(list);
    const int textWidth = QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(wide));
    EXPECT_GE(horizontalReach(list) + w->viewport()->width(), textWidth);

    // The last line can be brought into view and is as tall as the first.
    w->scrollToBottom();
    QApplication::processEvents();
    const QRect last = w->visualItemRect(w->item(w->count() - 1));
    EXPECT_TRUE(w->viewport()->rect().intersects(last));
    EXPECT_EQ(last.height(), w->visualItemRect(w->item(0)).height());

    // Cleared, the list is narrow again.
    list.Clear();
    list.AddItem("x");
    EXPECT_EQ(horizontalReach(list), 0);
}

// Lines that a timer (or serial) handler adds reach the widget many at a
// time (at most ListBox::kListFrameMs apart): the list lays them out once a
// step, not once a line. The list's own answers know every line at once.
TEST_F(GrowingListTest, LinesAddedByAHandlerReachTheScreenInFrames) {
    ListBox list(form.client());
    list.movePixels(0, 0, 300, 200);
    list.AddItem("SN = 1  Model: Birch"); // outside a handler: at once
    QListWidget* w = widgetOf(list);
    EXPECT_EQ(w->count(), 1);

    Timer timer;
    timer.setInterval(1);
    int ticks = 0;
    int shownDuringTicks = 0;
    timer.Tick = [&] {
        for (int i = 0; i < 10; ++i)
            list.AddItem("record " + std::to_string(ticks * 10 + i));
        ++ticks;
        EXPECT_EQ(list.ListCount(), 1 + ticks * 10);
        EXPECT_EQ(list.List(ticks * 10), "record " + std::to_string(ticks * 10 - 1));
        shownDuringTicks = std::max(shownDuringTicks, w->count());
        if (ticks == 20) timer.setEnabled(false);
    };
    timer.setEnabled(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return ticks == 20; }));
    // Twenty handlers added 200 lines; the widget took them in far fewer steps.
    EXPECT_LT(shownDuringTicks, 1 + 200);
    ASSERT_TRUE(testsupport::waitFor([&] { return w->count() == 201; }));
    EXPECT_EQ(list.List(200), "record 199");
    EXPECT_EQ(w->item(200)->text().toStdString(), "record 199");

    // A call that needs the widget's lines shows what waits first.
    timer.Tick = [&] {
        list.AddItem("late");
        list.setListIndex(list.ListCount() - 1);
        timer.setEnabled(false);
        ++ticks;
    };
    timer.setEnabled(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return ticks == 21; }));
    EXPECT_EQ(w->count(), 202);
    EXPECT_EQ(list.ListIndex(), 201);
    EXPECT_TRUE(list.Selected(201));

    // Cleared, nothing waits.
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(w->count(), 0);
}

} // namespace

namespace {

// A fixed-column list scrolls sideways and cuts no line it holds: the widest
// line, wherever it stands and however it came (at once, or in a handler's
// frame), is laid out whole and can be scrolled fully into view.
TEST_F(GrowingListTest, AWideLineIsNeverCutAndScrollsIntoView) {
    struct Case {
        const char* name;
        bool fromHandler;
        int wideAt; // the wide line's position among 40
    } cases[] = {{"first, at once", false, 0}, {"later, at once", false, 25},
                 {"first, from a handler", true, 0}, {"later, from a handler", true, 25}};
    for (const Case& c : cases) {
        ListBox list(form.client());
        list.movePixels(0, 0, 200, 120);
        QListWidget* w = widgetOf(list);
        const std::string wide = "17    05  123           0.25      Jan 01/04 00:00:00   On   Off  Off  end";
        auto fill = [&] {
            for (int i = 0; i < 40; ++i)
                list.AddItem(i == c.wideAt ? wide : "SN = " + std::to_string(i));
        };
        if (c.fromHandler) {
            Timer timer;
            timer.setInterval(1);
            bool done = false;
            timer.Tick = [&] {
                timer.setEnabled(false);
                fill();
                done = true;
            };
            timer.setEnabled(true);
            ASSERT_TRUE(testsupport::waitFor([&] { return done && w->count() == 40; })) << c.name;
        } else {
            fill();
        }
        QApplication::processEvents();
        const int textWidth = QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(wide));
        QListWidgetItem* item = w->item(c.wideAt);
        EXPECT_EQ(w->textElideMode(), Qt::ElideNone) << c.name;
        EXPECT_GE(w->visualItemRect(item).width(), textWidth) << c.name;
        EXPECT_GE(w->horizontalScrollBar()->maximum() + w->viewport()->width(), textWidth) << c.name;
        // Scrolled fully right, the line's end is in view.
        w->horizontalScrollBar()->setValue(w->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        const QRect r = w->visualItemRect(item);
        EXPECT_LE(r.left() + textWidth, w->viewport()->width() + 8) << c.name;

        // In a larger font, after a line was removed, the wide line still shows whole.
        QFont larger = w->font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        w->setFont(larger);
        list.RemoveItem(c.wideAt == 0 ? 1 : 0);
        QApplication::processEvents();
        EXPECT_GE(w->visualItemRect(item).width(),
                  QFontMetrics(larger).horizontalAdvance(QString::fromStdString(wide)))
            << c.name;
    }
}

} // namespace

namespace {

// The list's horizontal scroll bar as accessibility sees it: the scroll bar
// among the children of the list's parent that lies over the list.
QAccessibleInterface* sidewaysBarOf(ListBox& list) {
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(list.widget()->parentWidget());
    const QRect listRect = QAccessible::queryAccessibleInterface(list.widget())->rect();
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* c = parent->child(i);
        if (c && c->role() == QAccessible::ScrollBar && !c->state().invisible && listRect.contains(c->rect()))
            return c;
    }
    return nullptr;
}

// Sideways scrolling is there for the keyboard and for accessibility, not
// only for the mouse: the arrow keys left and right scroll a wide list, and
// its horizontal scroll bar is reachable (and works) through accessibility
// while the list reaches past its width, at the list's bottom edge.
TEST_F(GrowingListTest, AWideListScrollsSidewaysByKeysAndThroughAccessibility) {
    ListBox list(form.client());
    list.movePixels(10, 10, 200, 120);
    QListWidget* w = widgetOf(list);
    list.AddItem("short");
    QApplication::processEvents();
    EXPECT_EQ(sidewaysBarOf(list), nullptr) << "a list that reaches no further has no sideways bar";

    list.AddItem(std::string(120, 'W') + "end");
    QApplication::processEvents();
    QScrollBar* own = w->horizontalScrollBar();
    ASSERT_GT(own->maximum(), 0);

    // Keys.
    w->setFocus();
    w->setCurrentRow(0);
    QTest::keyClick(w, Qt::Key_Right);
    EXPECT_GT(own->value(), 0);
    EXPECT_LT(own->value() * 4, own->maximum()) << "a step, not a jump across";
    EXPECT_EQ(w->currentRow(), 0) << "the keys scroll, they do not move the current line";
    QTest::keyClick(w, Qt::Key_Left);
    EXPECT_EQ(own->value(), 0);

    // Accessibility.
    QAccessibleInterface* bar = sidewaysBarOf(list);
    ASSERT_NE(bar, nullptr);
    QAccessibleValueInterface* value = bar->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->maximumValue().toInt(), own->maximum());
    const QRect listRect = QAccessible::queryAccessibleInterface(w)->rect();
    EXPECT_LE(listRect.bottom() - bar->rect().bottom(), w->frameWidth());
    value->setCurrentValue(own->maximum());
    EXPECT_EQ(own->value(), own->maximum()) << "the accessible bar scrolls the list";
    own->setValue(0);
    EXPECT_EQ(value->currentValue().toInt(), 0) << "and follows the list's own scrolling";

    // Hidden with the list, and gone when the list no longer reaches further.
    list.setVisible(false);
    QApplication::processEvents();
    EXPECT_EQ(sidewaysBarOf(list), nullptr);
    list.setVisible(true);
    QApplication::processEvents();
    EXPECT_NE(sidewaysBarOf(list), nullptr);
    list.Clear();
    list.AddItem("short");
    QApplication::processEvents();
    EXPECT_EQ(sidewaysBarOf(list), nullptr);
}

} // namespace
