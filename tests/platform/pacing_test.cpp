// The display's pace for live controls: what a serial or timer handler
// changes on them reaches the screen when a handler ends a frame's time
// after the last one, or by the timer a little later; everything else at once.
#include "platform/controls.h"
#include "platform/drawing.h"
#include "platform/events.h"
#include "platform/pacing.h"
#include "tests/common/wait.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using testsupport::waitFor;

namespace {

class PacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.setSizeTwips(9000, 6000);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        box.setLive(true);
        ASSERT_TRUE(waitFor([] { return !DisplayPacing::waiting(); }));
        QTest::qWait(DisplayPacing::kFrameMs + 10); // a frame is due
    }
    QString shown() const { return static_cast<QLineEdit*>(box.widget())->text(); }
    void inHandler(const std::function<void()>& f) { EventGate::deliver(f); }

    Form form;
    TextBox box{form.client()};
};

TEST_F(PacingTest, AHandlersTextShowsAsItEndsAndAtMostOnceAFrame) {
    inHandler([&] {
        box.setText("1");
        EXPECT_EQ(box.Text(), "1");
        EXPECT_EQ(shown(), ""); // not while the handler runs
    });
    EXPECT_EQ(shown(), "1"); // the frame was due
    // A second handler right after: the text waits, the program reads it.
    inHandler([&] { box.setText("2"); });
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(box.Text(), "2");
    EXPECT_TRUE(box.textWaiting());
    // No handler comes: the timer shows it.
    ASSERT_TRUE(waitFor([&] { return shown() == "2"; }, 2000));
    EXPECT_FALSE(DisplayPacing::waiting());
    // A handler once a frame's time has passed shows its text as it ends; the
    // texts between two frames are never laid out.
    QTest::qWait(DisplayPacing::kFrameMs + 10);
    inHandler([&] { box.setText("3"); });
    EXPECT_EQ(shown(), "3");
    inHandler([&] { box.setText("4"); });
    EXPECT_EQ(shown(), "3");
    QTest::qWait(DisplayPacing::kFrameMs + 10);
    if (shown() == "3") { // the timer had not come yet (it may, on a stalled machine)
        inHandler([&] { box.setText("5"); });
        EXPECT_EQ(shown(), "5");
    }
}

TEST_F(PacingTest, WhatTheProgramWritesOutsideAHandlerShowsAtOnceAndReplacesAWaitingText) {
    inHandler([&] { box.setText("1"); });
    inHandler([&] { box.setText("6"); });
    ASSERT_TRUE(box.textWaiting());
    box.setText("7"); // say, a user's command
    EXPECT_EQ(shown(), "7");
    EXPECT_FALSE(box.textWaiting());
    QTest::qWait(DisplayPacing::kLatestMs + 50);
    EXPECT_EQ(shown(), "7"); // the older text never comes back
    EXPECT_EQ(box.Text(), "7");
}

TEST_F(PacingTest, OtherControlsShowAtOnceAndTheUserTakesAWaitingTextAtOnce) {
    TextBox plain(form.client());
    plain.setVisible(true);
    inHandler([&] { box.setText("1"); });
    inHandler([&] {
        plain.setText("x");
        box.setText("8");
    });
    EXPECT_EQ(static_cast<QLineEdit*>(plain.widget())->text(), "x");
    EXPECT_EQ(shown(), "1");
    // A click into the live box shows the text the program reads.
    QTest::mouseClick(box.widget(), Qt::LeftButton);
    EXPECT_EQ(shown(), "8");
    EXPECT_FALSE(box.textWaiting());
}

TEST_F(PacingTest, AControlGoneWhileItsTextWaitsIsForgotten) {
    auto gone = std::make_unique<TextBox>(form.client());
    gone->setLive(true);
    gone->setVisible(true);
    inHandler([&] { box.setText("1"); });
    inHandler([&] { gone->setText("9"); });
    ASSERT_TRUE(DisplayPacing::waiting());
    gone.reset();
    EXPECT_FALSE(DisplayPacing::waiting());
    QTest::qWait(DisplayPacing::kLatestMs + 50); // the timer finds nothing to show
}

TEST_F(PacingTest, ALiveLabelAndPictureFollowThePace) {
    Label label(form.client(), "start");
    label.setLive(true);
    PictureBox chart(form.client(), 200, 100);
    chart.setLive(true);
    chart.setVisible(true);
    label.setVisible(true);
    QTest::qWait(DisplayPacing::kFrameMs + 10);
    inHandler([&] { label.setCaption("a"); });
    EXPECT_EQ(static_cast<QLabel*>(label.widget())->text(), "a");
    inHandler([&] {
        label.setCaption("b");
        chart.Line(0, 0, 50, 50, 0);
    });
    EXPECT_EQ(label.Caption(), "b");
    EXPECT_EQ(static_cast<QLabel*>(label.widget())->text(), "a");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(label.widget())->text(QAccessible::Name), "a");
    EXPECT_FALSE(chart.pendingArea().isEmpty());
    ASSERT_TRUE(waitFor([&] { return chart.pendingArea().isEmpty(); }, 2000));
    EXPECT_EQ(static_cast<QLabel*>(label.widget())->text(), "b");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(label.widget())->text(QAccessible::Name), "b");
    // The line is in the image at once.
    EXPECT_EQ(chart.image().pixelColor(25, 25), QColor(0, 0, 0));
}

// A live picture paints a handler's drawing calls together, later; whoever
// reads the picture sees each call at once, in the order of the calls.
TEST_F(PacingTest, ALivePicturesDrawingIsInItsImageAtOnceAndInOrder) {
    PictureBox chart(form.client(), 100, 100);
    chart.setLive(true);
    chart.setVisible(true);
    QTest::qWait(DisplayPacing::kFrameMs + 10);
    const Color red = rgb(255, 0, 0), green = rgb(0, 255, 0), blue = rgb(0, 0, 255);
    inHandler([&] {
        chart.Line(0, 10, 99, 10, red);
        chart.Line(50, 0, 50, 99, blue);
        EXPECT_EQ(chart.pointColor(50, 10), blue); // the later call lies on top
        EXPECT_EQ(chart.pointColor(20, 10), red);
        chart.Line(0, 20, 99, 20, green);
        chart.Cls(); // clears what waited to be painted too
        chart.PSet(5, 5, green);
        chart.Box(60, 60, 70, 70, blue, true);
    });
    EXPECT_EQ(chart.pointColor(20, 20), chart.BackColor());
    EXPECT_EQ(chart.pointColor(20, 10), chart.BackColor());
    EXPECT_EQ(chart.pointColor(5, 5), green);
    EXPECT_EQ(chart.image().pixelColor(65, 65), QColor(0, 0, 255));
    ASSERT_TRUE(waitFor([&] { return chart.pendingArea().isEmpty(); }, 2000));
    const QImage onScreen = chart.widget()->grab().toImage();
    EXPECT_EQ(onScreen.pixelColor(5, 5), QColor(0, 255, 0));
    EXPECT_EQ(onScreen.pixelColor(20, 10), QColor(255, 255, 255));
}

// A picture that is not on the screen paints nothing: its drawing calls are
// painted into the image at the frame all the same and never pile up.
TEST_F(PacingTest, AHiddenLivePicturesDrawingIsPaintedAtTheFrame) {
    PictureBox chart(form.client(), 100, 100);
    chart.setLive(true);
    chart.setVisible(false);
    QTest::qWait(DisplayPacing::kFrameMs + 10);
    inHandler([&] {
        for (int x = 0; x < 50; ++x)
            chart.Line(x, 0, x, 99, rgb(255, 0, 0));
        EXPECT_EQ(chart.drawingsWaiting(), 50u);
    });
    EXPECT_EQ(chart.drawingsWaiting(), 0u); // the frame was due as the handler ended
    inHandler([&] { chart.Line(60, 0, 60, 99, rgb(0, 0, 255)); });
    ASSERT_TRUE(waitFor([] { return !DisplayPacing::waiting(); }, 2000));
    EXPECT_EQ(chart.drawingsWaiting(), 0u);
    EXPECT_EQ(chart.pointColor(60, 50), rgb(0, 0, 255));
}

} // namespace
