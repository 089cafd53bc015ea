// The display's pace for live controls: what a serial or timer handler
// changes on them reaches the screen as the handler ends, in frames at least
// a frame's time apart (packets closer than that share one, shown by a timer
// when no handler comes); everything else at once.
#include "platform/controls.h"
#include "platform/drawing.h"
#include "platform/events.h"
#include "platform/pacing.h"
#include "tests/common/wait.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;
using testsupport::waitFor;

namespace {

// The instrument's pace: ten packets a second.
constexpr int kPacketMs = 100;

class PacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.setSizeTwips(9000, 6000);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        box.setLive(true);
        ASSERT_TRUE(waitFor([] { return !DisplayPacing::waiting(); }));
        QTest::qWait(kPacketMs); // a frame is due
    }
    QString shown() const { return static_cast<QLineEdit*>(box.widget())->text(); }
    void inHandler(const std::function<void()>& f) { EventGate::deliver(f); }
    // Runs `write` (given the try) in a handler right after one whose text of
    // the box made a frame (a packet's time after the last), so that what it changes waits for the next
    // frame; tries again when a stalled machine let a frame's time pass between the two. False when no try
    // left anything waiting.
    bool writeBetweenFrames(const std::function<void(int)>& write) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            QTest::qWait(kPacketMs); // the frame is due
            inHandler([&] { box.setText("frame " + std::to_string(++frames_)); });
            const bool boxShown = !box.textWaiting();
            inHandler([&] { write(attempt); });
            if (boxShown && DisplayPacing::waiting()) return true;
        }
        return false;
    }

    Form form;
    TextBox box{form.client()};
    int frames_ = 0;
};

// Packets a tenth of a second apart: each one's text and segment go to the
// screen as its handler ends, none waits for a later packet.
TEST_F(PacingTest, EveryPacketAtTenASecondIsShownAsItsHandlerEnds) {
    PictureBox chart(form.client(), 200, 100);
    chart.setLive(true);
    chart.setVisible(true);
    ASSERT_TRUE(waitFor([&] { return chart.pendingArea().isEmpty(); }));
    for (int packet = 1; packet <= 5; ++packet) {
        QTest::qWait(kPacketMs);
        const QString before = shown();
        inHandler([&] {
            box.setText(std::to_string(packet));
            chart.Line(packet * 10, 0, packet * 10 + 10, 50, 0);
            EXPECT_EQ(shown(), before); // not while the handler runs
            EXPECT_FALSE(chart.pendingArea().isEmpty());
        });
        EXPECT_EQ(shown(), QString::number(packet)) << "packet " << packet;
        EXPECT_FALSE(box.textWaiting());
        EXPECT_TRUE(chart.pendingArea().isEmpty()) << "packet " << packet; // its repaint is asked for
        EXPECT_FALSE(DisplayPacing::waiting());
        // The repaint comes with the next turn of the event loop and shows the new segment.
        ASSERT_TRUE(waitFor([&] { return chart.drawingsWaiting() == 0; }));
        const QImage onScreen = chart.widget()->grab().toImage();
        EXPECT_EQ(onScreen.pixelColor(packet * 10 + 5, 25), QColor(0, 0, 0)) << "packet " << packet;
    }
}

// Packets closer than a frame share one: a text written less than a frame
// after the last frame waits (the program reads it at once), and the timer
// shows it without another handler.
TEST_F(PacingTest, APacketCloserThanAFrameWaitsAndTheTimerShowsIt) {
    QElapsedTimer sinceFrame;
    sinceFrame.start(); // before the frame below, so never shorter than the time since it
    inHandler([&] { box.setText("1"); });
    EXPECT_EQ(shown(), "1");
    inHandler([&] { box.setText("2"); });
    EXPECT_EQ(box.Text(), "2");
    if (sinceFrame.elapsed() <
        DisplayPacing::kFrameMs) { // a stalled machine may have let a frame's time pass
        EXPECT_EQ(shown(), "1");
        EXPECT_TRUE(box.textWaiting());
    }
    ASSERT_TRUE(waitFor([&] { return shown() == "2"; }));
    EXPECT_FALSE(DisplayPacing::waiting());
}

// However fast handlers come, frames are at least a frame's time apart: the
// texts between two frames are never laid out.
TEST_F(PacingTest, FramesOfABurstAreAtLeastAFramesTimeApart) {
    int laidOut = 0;
    QObject::connect(static_cast<QLineEdit*>(box.widget()), &QLineEdit::textChanged, [&] { ++laidOut; });
    QElapsedTimer burst;
    burst.start();
    int written = 0;
    while (burst.elapsed() < 5 * DisplayPacing::kFrameMs) {
        inHandler([&] { box.setText(std::to_string(++written)); });
        QCoreApplication::processEvents(); // the timer may come between two handlers
    }
    const qint64 lasted = burst.elapsed();
    ASSERT_GT(written, 20);
    EXPECT_LE(laidOut, lasted / DisplayPacing::kFrameMs + 1) << written << " texts in " << lasted << " ms";
    ASSERT_TRUE(waitFor([&] { return shown() == QString::number(written); }));
}

TEST_F(PacingTest, WhatTheProgramWritesOutsideAHandlerShowsAtOnceAndReplacesAWaitingText) {
    ASSERT_TRUE(writeBetweenFrames([&](int) { box.setText("6"); }));
    ASSERT_TRUE(box.textWaiting());
    box.setText("7"); // say, a user's command
    EXPECT_EQ(shown(), "7");
    EXPECT_FALSE(box.textWaiting());
    EXPECT_FALSE(DisplayPacing::waiting());
    QTest::qWait(3 * DisplayPacing::kFrameMs);
    EXPECT_EQ(shown(), "7"); // the older text never comes back
    EXPECT_EQ(box.Text(), "7");
}

TEST_F(PacingTest, OtherControlsShowAtOnceAndTheUserTakesAWaitingTextAtOnce) {
    TextBox plain(form.client());
    plain.setVisible(true);
    ASSERT_TRUE(writeBetweenFrames([&](int attempt) {
        plain.setText("x" + std::to_string(attempt));
        box.setText("8");
        EXPECT_EQ(static_cast<QLineEdit*>(plain.widget())->text(), QString::fromStdString(plain.Text()));
    }));
    EXPECT_NE(shown(), "8");
    // A click into the live box shows the text the program reads.
    QTest::mouseClick(box.widget(), Qt::LeftButton);
    EXPECT_EQ(shown(), "8");
    EXPECT_FALSE(box.textWaiting());
}

TEST_F(PacingTest, AControlGoneWhileItsTextWaitsIsForgotten) {
    auto gone = std::make_unique<TextBox>(form.client());
    gone->setLive(true);
    gone->setVisible(true);
    ASSERT_TRUE(writeBetweenFrames([&](int attempt) { gone->setText("9-" + std::to_string(attempt)); }));
    ASSERT_TRUE(gone->textWaiting());
    gone.reset();
    EXPECT_FALSE(DisplayPacing::waiting());
    QTest::qWait(3 * DisplayPacing::kFrameMs); // the timer finds nothing to show
}

TEST_F(PacingTest, ALiveLabelAndPictureFollowThePace) {
    Label label(form.client(), "start");
    label.setLive(true);
    PictureBox chart(form.client(), 200, 100);
    chart.setLive(true);
    chart.setVisible(true);
    label.setVisible(true);
    QTest::qWait(kPacketMs);
    inHandler([&] { label.setCaption("a"); });
    EXPECT_EQ(static_cast<QLabel*>(label.widget())->text(), "a");
    auto accessibleName = [&] {
        return QAccessible::queryAccessibleInterface(label.widget())->text(QAccessible::Name);
    };
    std::string caption;
    ASSERT_TRUE(writeBetweenFrames([&](int attempt) {
        caption = "b" + std::to_string(attempt);
        label.setCaption(caption);
        chart.Line(0, 0, 50, 50, 0);
    }));
    EXPECT_EQ(label.Caption(), caption);
    const QString before = static_cast<QLabel*>(label.widget())->text();
    EXPECT_NE(before.toStdString(), caption);
    EXPECT_EQ(accessibleName(), before);
    EXPECT_FALSE(chart.pendingArea().isEmpty());
    ASSERT_TRUE(waitFor([&] { return chart.pendingArea().isEmpty(); }));
    EXPECT_EQ(static_cast<QLabel*>(label.widget())->text().toStdString(), caption);
    EXPECT_EQ(accessibleName().toStdString(), caption);
    // The line is in the image at once.
    EXPECT_EQ(chart.image().pixelColor(25, 25), QColor(0, 0, 0));
}

// A box or label given what it shows already has nothing to repaint: no frame waits for it.
TEST_F(PacingTest, AnUnchangedTextOrCaptionWaitsForNoFrame) {
    Label label(form.client(), "a");
    label.setLive(true);
    label.setVisible(true);
    inHandler([&] { box.setText("1"); });
    ASSERT_FALSE(DisplayPacing::waiting());
    inHandler([&] {
        box.setText("1");
        label.setCaption("a");
        EXPECT_FALSE(DisplayPacing::waiting());
    });
    EXPECT_FALSE(box.textWaiting());
    EXPECT_EQ(label.Caption(), "a");
}

// A live picture paints a handler's drawing calls together, later; whoever
// reads the picture sees each call at once, in the order of the calls.
TEST_F(PacingTest, ALivePicturesDrawingIsInItsImageAtOnceAndInOrder) {
    PictureBox chart(form.client(), 100, 100);
    chart.setLive(true);
    chart.setVisible(true);
    QTest::qWait(kPacketMs);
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
    ASSERT_TRUE(waitFor([&] { return chart.pendingArea().isEmpty(); }));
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
    QTest::qWait(kPacketMs);
    inHandler([&] {
        for (int x = 0; x < 50; ++x)
            chart.Line(x, 0, x, 99, rgb(255, 0, 0));
        EXPECT_EQ(chart.drawingsWaiting(), 50u);
    });
    EXPECT_EQ(chart.drawingsWaiting(), 0u); // the frame was due as the handler ended
    inHandler([&] { chart.Line(60, 0, 60, 99, rgb(0, 0, 255)); });
    ASSERT_TRUE(waitFor([] { return !DisplayPacing::waiting(); }));
    EXPECT_EQ(chart.drawingsWaiting(), 0u);
    EXPECT_EQ(chart.pointColor(60, 50), rgb(0, 0, 255));
}

} // namespace
