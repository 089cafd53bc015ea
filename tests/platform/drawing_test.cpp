// Picture box pixels at user coordinates, and printed PDF pages read back
// with pdftotext.
#include "platform/drawing.h"
#include "platform/events.h"
#include "platform/failure.h"
#include "tests/common/wait.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// Colours here keep red in the low byte and blue in the high one, the reverse of Qt's QRgb. That
// is why kRed is 0x0000FF while the same pixel read from the image is 0xFF0000.
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kRed = 0x0000FF;
constexpr Color kBlue = 0xFF0000;
// The same grey as the grid lines in the background picture test, so the two can be compared
// directly.
constexpr Color kGrey = rgb(231, 227, 231);

// Dark pixels of the image inside the device rectangle.
int inkIn(const QImage& image, QRect r) {
    int n = 0;
    // Clipped first, because pixel() must not be asked for a point outside the image. With no
    // overlap the rectangle is empty, the loops do not run and the result is 0.
    r = r.intersected(image.rect());
    // bottom() and right() are the last row and column inside the rectangle, hence "<=".
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++n;
    return n;
}

// At 2 pixels a unit the user point (50, 25) is the pixel (100, 50). The line is checked both
// through pointColor(), which takes user coordinates, and in the raw image, so an error shared by
// drawing and reading back would show.
TEST(PictureBoxTest, LineAtUserCoordinatesWithYGrowingDownwards) {
    PictureBox pic(nullptr, 200, 100);
    pic.Scale(0, 0, 100, 50); // 2 pixels a unit
    pic.Line(10, 25, 90, 25, kRed);
    EXPECT_EQ(pic.pointColor(50, 25), kRed);
    EXPECT_EQ(pic.image().pixel(100, 50) & 0xFFFFFF, 0xFF0000u); // QRgb is 0xRRGGBB
    EXPECT_EQ(pic.pointColor(50, 20), kWhite);
    EXPECT_EQ(pic.pointColor(5, 25), kWhite);
    // A line leaves the current position at its end point.
    EXPECT_EQ(pic.CurrentX(), 90);
    EXPECT_EQ(pic.CurrentY(), 25);
    // Starts at the current position (90, 25) left by the line above, so it passes through (90,
    // 15).
    pic.LineTo(90, 5, kBlue);
    EXPECT_EQ(pic.pointColor(90, 15), kBlue);
}

// With 100 at the top and 0 at the bottom, user y = 10 lies 90 rows down. The neighbours are
// checked as well, so that a shift by one pixel shows up.
TEST(PictureBoxTest, PointsWithYGrowingUpwards) {
    PictureBox pic(nullptr, 200, 100);
    pic.Scale(0, 100, 200, 0); // bottom-left is (0, 0)
    pic.PSet(20, 10, kBlue);
    EXPECT_EQ(pic.pointColor(20, 10), kBlue);
    EXPECT_EQ(qBlue(pic.image().pixel(20, 90)), 255);
    // Exactly that pixel, not a neighbour (white has full blue too).
    EXPECT_EQ(pic.image().pixel(20, 90) & 0xFFFFFF, 0x0000FFu); // QRgb is 0xRRGGBB
    EXPECT_EQ(pic.image().pixel(21, 90) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pic.image().pixel(19, 90) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pic.image().pixel(20, 89) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pic.image().pixel(20, 91) & 0xFFFFFF, 0xFFFFFFu);
    // Row 10 is where the point would land if y were not turned over.
    EXPECT_EQ(pic.image().pixel(20, 10) & 0xFFFFFF, 0xFFFFFFu);
    // A chart scale as the trend chart uses: raw counts, top above bottom.
    pic.Scale(0, 4095, 770, 0);
    pic.Line(0, 2000, 770, 2000, kRed);
    EXPECT_EQ(pic.pointColor(385, 2000), kRed);
    // 4095 counts share 100 rows: (4095 - 2000) * 100 / 4095 is about 51.16, so the line lies in
    // row 51.
    const int row = static_cast<int>(std::floor((4095.0 - 2000.0) * 100.0 / 4095.0));
    EXPECT_EQ(qRed(pic.image().pixel(100, row)), 255);
    EXPECT_EQ(pic.pointColor(385, 3000), kWhite);
}

// The pen is centred on the line: 5 pixels wide at y = 50 it covers rows 48 to 52, so 52 is red
// and 56 still white.
TEST(PictureBoxTest, WideLinesAndBoxes) {
    PictureBox pic(nullptr, 100, 100);
    pic.setDrawWidth(5);
    pic.Line(10, 50, 90, 50, kRed);
    EXPECT_EQ(pic.pointColor(50, 52), kRed);
    EXPECT_EQ(pic.pointColor(50, 56), kWhite);
    // A width of 0 is raised to 1, which the boxes below are then drawn with.
    pic.setDrawWidth(0);
    EXPECT_EQ(pic.DrawWidth(), 1);
    pic.Box(10, 10, 30, 30, kBlue, true);
    EXPECT_EQ(pic.pointColor(20, 20), kBlue);
    // The last argument chooses between filled and outline. Here the left edge at x = 60 is blue
    // and the inside at x = 70 keeps its white.
    pic.Box(60, 10, 80, 30, kBlue, false);
    EXPECT_EQ(pic.pointColor(60, 20), kBlue);
    EXPECT_EQ(pic.pointColor(70, 20), kWhite);
}

TEST(PictureBoxTest, ClsClearsTheDrawingAndKeepsTheBackgroundPicture) {
    QImage grid(100, 50, QImage::Format_RGB32);
    grid.fill(Qt::white);
    // Grey columns at x = 9, 19, 29 and so on, with white between them, so that single pixels tell
    // whether the picture is back in its place.
    for (int x = 9; x < 100; x += 10)
        for (int y = 0; y < 50; ++y)
            grid.setPixel(x, y, qRgb(231, 227, 231));
    PictureBox pic(nullptr, 120, 60);
    pic.setPicture(grid);
    // Drawn across the picture and beyond its right edge. The picture is a layer of its own, so
    // Cls() can bring back what the line covered: grey at x = 9, white at x = 10.
    pic.Line(0, 20, 119, 20, kRed);
    EXPECT_EQ(pic.pointColor(9, 20), kRed);
    pic.setCurrentX(40);
    pic.Cls();
    EXPECT_EQ(pic.pointColor(9, 20), kGrey);
    EXPECT_EQ(pic.pointColor(10, 20), kWhite);
    EXPECT_EQ(pic.pointColor(9, 40), kGrey);
    // Cls() also puts the current position back to the origin, from the 40 set before.
    EXPECT_EQ(pic.CurrentX(), 0);
    // Outside the picture the back colour shows.
    pic.setBackColor(rgb(0, 128, 0));
    // (110, 55) is inside the 120 x 60 box but outside the 100 x 50 picture. The new colour shows
    // there without another Cls(), and the picture keeps its pixels.
    EXPECT_EQ(pic.pointColor(110, 55), rgb(0, 128, 0));
    EXPECT_EQ(pic.pointColor(9, 40), kGrey);
    EXPECT_EQ(pic.picture().size(), grid.size());
}

TEST(PictureBoxTest, TheWidgetShowsTheImage) {
    PictureBox pic(nullptr, 80, 40);
    pic.Box(0, 0, 40, 40, kRed, true);
    // grab() renders the widget into a pixmap, so it need not be on the screen for this test.
    QImage shown = pic.widget()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(70, 10), QColor(255, 255, 255));
}

// The areas a picture on the screen repaints.
class PaintedAreas : public QObject {
public:
    // Watches the widget from outside. It is declared after the picture box and so destroyed
    // before it, and Qt drops the filter of a destroyed object by itself.
    explicit PaintedAreas(QWidget* w) { w->installEventFilter(this); }
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        // Adds up the regions of all paint events, since the two lines may be repainted together
        // or one after the other.
        if (e->type() == QEvent::Paint) painted |= static_cast<QPaintEvent*>(e)->region();
        // False passes the event on; true would swallow it and the widget would not paint.
        return false;
    }
};

// A packet of the live chart draws a short segment and a line across the
// whole chart: the screen repaints those two areas, not the box around both
// (most of the chart).
TEST(PictureBoxTest, ALivePictureRepaintsOnlyTheAreasDrawnIn) {
    PictureBox pic(nullptr, 400, 200);
    pic.setLive(true);
    pic.widget()->show();
    // A window that is not exposed gets no paint events, and the rest of the test would have
    // nothing to measure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pic.widget()));
    PaintedAreas areas(pic.widget());
    QTest::qWait(100); // the first paint is over and a frame of the live display is due
    // The first paint covers the whole widget, so it is thrown away; otherwise (200, 100) would
    // already count as painted.
    areas.painted = QRegion();
    EventGate::deliver([&] {
        pic.Line(10, 10, 20, 30, kRed);
        pic.Line(0, 180, 399, 180, kBlue);
    });
    // The box around both lines runs from row 10 to row 180 over the full width and would hold
    // (200, 100). The two separate areas do not.
    EXPECT_FALSE(pic.pendingArea().contains(QPoint(200, 100)));
    // The repaint comes later from the event loop, so the test waits until the long line's area
    // has been painted.
    ASSERT_TRUE(testsupport::waitFor([&] { return areas.painted.contains(QPoint(200, 180)); }));
    EXPECT_TRUE(areas.painted.contains(QPoint(15, 20)));
    EXPECT_FALSE(areas.painted.contains(QPoint(200, 100)))
        << "painted " << areas.painted.boundingRect().width() << " x "
        << areas.painted.boundingRect().height();
    // grab() paints the whole widget and would reach the event filter too, so it comes after the
    // checks on the painted areas.
    const QImage shown = pic.widget()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(200, 180), QColor(0, 0, 255));
    EXPECT_EQ(shown.pixelColor(15, 20), QColor(255, 0, 0));
}

TEST(PictureBoxTest, PrintPutsTheTextAtTheCurrentPositionAndMovesOn) {
    PictureBox pic(nullptr, 300, 200);
    pic.Scale(0, 0, 150, 100); // 2 pixels a unit
    pic.setFontName("Arial");
    pic.setFontSize(12);
    pic.setCurrentX(20);
    pic.setCurrentY(30);
    // Measured before printing, in user units; these values predict where the position ends up.
    const double w = pic.TextWidth("HELLO");
    const double h = pic.TextHeight();
    ASSERT_GT(w, 5);
    ASSERT_GT(h, 3);
    // With false the line stays open: x moves on by the width of the text and y stays.
    pic.Print("HELLO", false);
    EXPECT_NEAR(pic.CurrentX(), 20 + w, 1e-9);
    EXPECT_EQ(pic.CurrentY(), 30);
    // The text's place in pixels: (20, 30) at 2 pixels a unit is (40, 60), and the measured size
    // is doubled likewise.
    const QRect text(40, 60, static_cast<int>(w * 2), static_cast<int>(h * 2));
    EXPECT_GT(inkIn(pic.image(), text), 20);
    // Nothing may be drawn above or to the left of the text, with 2 pixels of leeway for soft
    // glyph edges.
    EXPECT_EQ(inkIn(pic.image(), QRect(0, 0, 300, 58)), 0);
    EXPECT_EQ(inkIn(pic.image(), QRect(0, 0, 38, 200)), 0);
    // Without the second argument the line is ended: x goes back to 0 and y moves down by one
    // line, counted once for both pieces.
    pic.Print(" next");
    EXPECT_EQ(pic.CurrentX(), 0);
    EXPECT_NEAR(pic.CurrentY(), 30 + h, 1e-9);
}

// Sizes stay positive although y falls towards the bottom of this scale. Moving down one line
// therefore has to subtract the height: from 80 to 80 - TextHeight().
TEST(PictureBoxTest, TextSizeIsPositiveOnAnUpwardScaleAndNewLineMovesDown) {
    PictureBox pic(nullptr, 200, 200);
    pic.Scale(0, 100, 100, 0);
    EXPECT_GT(pic.TextHeight(), 0);
    EXPECT_GT(pic.TextWidth("x"), 0);
    pic.setCurrentY(80);
    pic.Print("line");
    EXPECT_LT(pic.CurrentY(), 80); // lower on the screen
    EXPECT_NEAR(pic.CurrentY(), 80 - pic.TextHeight(), 1e-9);
    // An empty text still measures one line.
    EXPECT_EQ(pic.TextHeight(""), pic.TextHeight());
    EXPECT_NEAR(pic.TextHeight("a\nb"), 2 * pic.TextHeight(), 1e-9);
    // A scale whose x grows to the left gives positive widths too.
    const double width = pic.TextWidth("width");
    // The same extent with left and right exchanged: the width keeps its value and its sign.
    pic.Scale(100, 100, 0, 0);
    EXPECT_NEAR(pic.TextWidth("width"), width, 1e-9);
}

TEST(PictureBoxTest, FontSizeBoldAndNameChangeTheTextSize) {
    PictureBox pic(nullptr, 200, 200);
    pic.setFontSize(8);
    const double small = pic.TextWidth("Leak Limit :");
    pic.setFontSize(16);
    const double large = pic.TextWidth("Leak Limit :");
    // Twice the font size gives about twice the width; the tolerance is there because glyph widths
    // need not grow exactly in step.
    EXPECT_NEAR(large / small, 2.0, 0.35);
    pic.setFontBold(true);
    EXPECT_TRUE(pic.FontBold());
    EXPECT_GT(pic.TextWidth("Leak Limit :"), large);
    pic.setFontName("Courier New");
    EXPECT_EQ(pic.FontName(), "Courier New");
    EXPECT_NEAR(pic.TextWidth("iiii"), pic.TextWidth("MMMM"), 0.01); // fixed pitch
    const double pixels = pic.TextWidth("MMMM");
    // 200 pixels over 20 units is 10 pixels a unit, so the same text measures a tenth.
    pic.Scale(0, 0, 20, 20); // a tenth of the pixels
    EXPECT_NEAR(pic.TextWidth("MMMM") * 10, pixels, 1e-6);
}

// A scale from 0 to 0 or from 5 to 5 has no extent to convert with and is refused with a Failure.
TEST(PictureBoxTest, ScaleNeedsAnExtentAndScalePixelsGoesBack) {
    PictureBox pic(nullptr, 50, 40);
    EXPECT_THROW(pic.Scale(0, 0, 0, 10), Failure);
    EXPECT_THROW(pic.Scale(0, 5, 10, 5), Failure);
    pic.Scale(0, 0, 5, 4);
    EXPECT_EQ(pic.ScaleWidth(), 5);
    pic.ScalePixels();
    EXPECT_EQ(pic.ScaleWidth(), 50);
    EXPECT_EQ(pic.ScaleHeight(), 40);
    // (49, 39) is the last pixel of a 50 x 40 box. One column further lies outside, and reading
    // there throws instead of giving some colour.
    pic.PSet(49, 39, kRed);
    EXPECT_EQ(pic.pointColor(49, 39), kRed);
    EXPECT_THROW((void)pic.pointColor(50, 0), Failure);
}

// ---------------------------------------------------------------- PrinterPage

struct Word {
    QString text;
    // The top left corner of the word's box, measured from the top left of the page with y growing
    // downwards.
    double xMin, yMin;
};

// The words of one page with their positions in points.
std::vector<Word> pdfWords(const QString& path, int page = 1) {
    QProcess p;
    // Asks pdftotext for one page (first and last are the same) and for the boxes of its words,
    // written to standard output. If the tool cannot be run, the output is empty and so is the
    // list.
    p.start("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<Word> words;
    // The groups are xMin, yMin and the text; the part up to ">" skips the other two coordinates.
    // The raw string needs its own delimiter because the pattern itself contains )".
    QRegularExpression re(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = re.globalMatch(out); it.hasNext();) {
        auto m = it.next();
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

QString pdfText(const QString& path, int page = 1) {
    QProcess p;
    // -layout keeps words standing on one line together, so a printed line can be searched for as
    // one string.
    p.start("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrinterTest : public ::testing::Test {
protected:
    // Declared before `pdf`, whose initialiser uses it. Each test gets a folder of its own, and
    // the file does not exist until a document is written.
    QTemporaryDir dir;
    QString pdf = dir.filePath("page.pdf");
};

TEST_F(PrinterTest, PrintsALineOfTextAtTheCurrentPositionIntoThePdf) {
    PrinterPage page;
    page.setPdfOutput(pdf.toStdString());
    EXPECT_EQ(page.DeviceName(), PrinterPage::kPdfFile);
    EXPECT_GT(page.deviceWidth(), 400); // points of a page
    page.setFontName("Arial");
    page.setFontSize(12);
    page.setCurrentX(100);
    page.setCurrentY(200);
    page.Print("Part Number : 01");
    page.setFontBold(true);
    page.Print("Fill Time : 2.5");
    page.Line(0, 300, 200, 300, 0);
    // The file is complete only after EndDoc(), so all reading back comes after it.
    page.EndDoc();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Part Number : 01")) << text.toStdString();
    EXPECT_TRUE(text.contains("Fill Time : 2.5")) << text.toStdString();
    // The first word stands at the current position within the printable area.
    const auto words = pdfWords(pdf);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].text, "Part");
    // Margins: the device origin is the printable area's corner.
    const double marginX = words[0].xMin - 100;
    const double marginY = words[0].yMin - 200;
    EXPECT_GE(marginX, -1);
    EXPECT_LT(marginX, 80);
    EXPECT_GE(marginY, -3);
    EXPECT_LT(marginY, 80);
    // The second line stands one line below, at the left edge.
    auto fill = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "Fill"; });
    ASSERT_NE(fill, words.end());
    EXPECT_NEAR(fill->xMin - marginX, 0, 2);
    // A line of 12 point text should come between 8 and 20 points below the one before.
    EXPECT_GT(fill->yMin, words[0].yMin + 8);
    EXPECT_LT(fill->yMin, words[0].yMin + 20);
}

// The title names the job (a queue's job name, a PDF file's title).
TEST_F(PrinterTest, TheDocumentCarriesItsTitle) {
    PrinterPage page;
    page.setPdfOutput(pdf.toStdString());
    page.setTitle("QM5275 - 0604A1.3");
    page.Print("x");
    // Print() has started the document, and from then on its title is fixed.
    EXPECT_THROW(page.setTitle("later"), Failure); // the document has begun
    page.EndDoc();
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(30000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    // pdfinfo pads the label with blanks, which the pattern allows for.
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+QM5275 - 0604A1.3\\n"))) << info.toStdString();
}

TEST_F(PrinterTest, UserScaleOnThePageAndASecondPage) {
    PrinterPage page;
    page.setPdfOutput(pdf.toStdString());
    // The printable area becomes 1000 x 1000 units, so (500, 500) is its middle whatever the paper
    // size.
    page.Scale(0, 0, 1000, 1000);
    page.setCurrentX(500);
    page.setCurrentY(500);
    page.Print("centre");
    page.NewPage();
    page.Print("second page");
    page.EndDoc();
    EXPECT_TRUE(pdfText(pdf, 1).contains("centre"));
    EXPECT_FALSE(pdfText(pdf, 1).contains("second"));
    EXPECT_TRUE(pdfText(pdf, 2).contains("second page"));
    const auto words = pdfWords(pdf, 1);
    ASSERT_EQ(words.size(), 1u);
    const auto second = pdfWords(pdf, 2);
    ASSERT_FALSE(second.empty());
    // The second page's text starts at the corner; the first at the middle.
    EXPECT_NEAR(words[0].xMin - second[0].xMin, page.deviceWidth() / 2, 2);
    // The second page's text stands at the corner, so the difference cancels the margins and
    // leaves half the printable height, as 500 of 1000 units.
    EXPECT_NEAR(words[0].yMin - second[0].yMin, page.deviceHeight() / 2, 3);
}

TEST_F(PrinterTest, DefaultPdfOutputMakesAPrinterOfItsOwnName) {
    // A static setting that holds for pages made after it, which is why it is emptied again at the
    // end of the test.
    PrinterPage::setDefaultPdfOutput(pdf.toStdString());
    {
        PrinterPage page;
        EXPECT_EQ(page.DeviceName(), PrinterPage::kPdfFile);
        auto printers = PrinterPage::Printers();
        ASSERT_FALSE(printers.empty());
        EXPECT_EQ(printers.back().deviceName, PrinterPage::kPdfFile);
        EXPECT_NO_THROW(page.setPrinter(PrinterPage::kPdfFile));
        // Caught by hand, since the kind of the failure is checked and not just that one is
        // thrown.
        try {
            page.setPrinter("No Such Printer 123");
            ADD_FAILURE() << "chose a printer that is not there";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Argument);
        }
        // The refused choice leaves the printer chosen before in place, and printing goes on with
        // it.
        EXPECT_EQ(page.DeviceName(), PrinterPage::kPdfFile);
        page.Print("via default");
        page.EndDoc();
    }
    PrinterPage::setDefaultPdfOutput("");
    EXPECT_TRUE(pdfText(pdf).contains("via default"));
    // With the default emptied, the PDF printer is gone from the list again.
    for (const auto& p : PrinterPage::Printers())
        EXPECT_NE(p.deviceName, PrinterPage::kPdfFile);
}

// Making a page works without a printer; asking for its name or printing fails. The test is
// skipped where the system has printers, as the case cannot arise there.
TEST_F(PrinterTest, WithoutAnyPrinterTheCurrentPrinterFails) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this system has printers";
    PrinterPage page;
    EXPECT_TRUE(PrinterPage::Printers().empty());
    try {
        (void)page.DeviceName();
        ADD_FAILURE() << "a printer name without printers";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::NotFound);
    }
    EXPECT_THROW(page.Print("x"), Failure);
    EXPECT_NO_THROW(page.EndDoc()); // nothing was started
}

// A document begins with the first output, so EndDoc() alone makes no file. KillDoc() drops a
// begun document but leaves the page usable: the next Print() starts a new one for the same file.
TEST_F(PrinterTest, EndDocWithNothingPrintedWritesNothingAndKillDocAbandons) {
    {
        PrinterPage page;
        page.setPdfOutput(pdf.toStdString());
        page.EndDoc();
    }
    EXPECT_FALSE(QFile::exists(pdf));
    PrinterPage page;
    page.setPdfOutput(pdf.toStdString());
    page.Print("abandoned");
    page.KillDoc();
    // Either outcome will do: no file at all, or one without the abandoned text.
    EXPECT_FALSE(QFile::exists(pdf) && pdfText(pdf).contains("abandoned"));
    page.Print("kept");
    page.EndDoc();
    EXPECT_TRUE(pdfText(pdf).contains("kept"));
}

} // namespace
