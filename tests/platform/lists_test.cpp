// List boxes that grow while a program runs: every line stays reachable, and a
// line added later that is wider than the others widens the list's reach.
#include "platform/controls.h"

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

} // namespace
