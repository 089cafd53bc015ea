// Preview and printing of saved tests: the picture in the preview window
// checked on its pixels and texts, the printed page through PDF (its text
// with pdftotext, its curves on a page rendered with pdftoppm), and once
// through a real print queue when QM_CUPS_PRINTER names one.
#include "platform/drawing.h"
#include "testfiles/preview_print.h"
#include "testfiles/print_draw_form.h"
#include "tests/acquisition/fixture.h"
#include "tests/acquisition/saved_test_files.h"
#include "tests/common/printed_job.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <set>
#include <unistd.h>

using namespace testsupport;
using Kind = platform::ScriptedDialogs::Kind;

namespace {

const std::string kNoPreview = "No File Selected, File Must Be Loaded Before Print Viewing";
const std::string kNoPrint = "No File Selected, File Must Be Loaded Before Printing";
const std::string kNoGraph = "No File Selected, File Must Be Loaded Before Graphing";

std::string squeezed(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') out += c;
    return out;
}

std::string run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    return p.readAllStandardOutput().toStdString();
}

std::string pdfText(const std::string& pdf) {
    return run("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
}

// The page rendered at 72 pixels an inch without smoothing, so that a pixel
// is a point and a line keeps its pen's colour; with the printable area the
// drawing's device units start from.
struct RenderedPage {
    QImage image;
    QRectF paint;
};

RenderedPage render(const std::string& pdf, const std::string& folder) {
    const std::string out = platform::joinPath(folder, "page");
    run("pdftoppm", {"-r", "72", "-aa", "no", "-aaVector", "no", "-singlefile", "-png",
                     QString::fromStdString(pdf), QString::fromStdString(out)});
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(72);
    printer.setOutputFormat(QPrinter::PdfFormat);
    return {QImage(QString::fromStdString(out + ".png")), printer.pageLayout().paintRect(QPageLayout::Point)};
}

// Where a chart value lands on the page: drawn at bottom + top - v in a scale
// from bottom - 5 % at the upper edge to top + 5 % at the lower edge.
QPoint pagePixel(const RenderedPage& page, int top, int bottom, double x, double v) {
    const double range = top - bottom;
    const double upper = bottom - range / 20;
    const double px = page.paint.x() + (x + 77) / 924 * page.paint.width();
    const double py = page.paint.y() + ((bottom + top - v) - upper) / (range * 1.1) * page.paint.height();
    return QPoint(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)));
}

// Where a chart value lands in the preview: top + 5 % at the upper edge.
QPoint previewPixel(int top, int bottom, double x, double v) {
    const double range = top - bottom;
    const double upper = top + range / 20;
    return QPoint(static_cast<int>(std::floor((x + 77) / 924 * 760)),
                  static_cast<int>(std::floor((upper - v) / (range * 1.1) * 520)));
}

} // namespace

class SavedChartTest : public Qm5275Test {
protected:
    void SetUp() override {
        Qm5275Test::SetUp();
        make();
        output = std::make_unique<testfiles::PreviewPrint>(*session);
        main->savedTests = output.get();
        g().LeakLimitCheckBox.setValue(0);
        pdf = tmp.filePath("printed.pdf").toStdString();
        platform::PrinterPage::setDefaultPdfOutput(pdf);
    }
    void TearDown() override {
        platform::PrinterPage::setDefaultPdfOutput("");
        output.reset();
        Qm5275Test::TearDown();
    }
    std::string save(const std::string& name, const SavedTest& t) { return writeSaved(saveFolder, name, t); }
    std::string path(const std::string& name) { return platform::joinPath(saveFolder, name); }
    // Picks the names afresh: the chooser's list is emptied first.
    void pick(const std::vector<std::string>& names) {
        while (chooser->List1.ListCount() > 0) {
            chooser->List1.setListIndex(0);
            chooser->List1_DblClick();
        }
        choose(*chooser, saveFolder, names);
    }
    testfiles::Print_Draw_Form& form() { return output->printDrawForm(); }
    const QImage& preview() { return form().picEnroll.image(); }
    const std::vector<std::string>& texts() { return form().drawnTexts(); }
    int count(const std::string& text) {
        return static_cast<int>(std::count(texts().begin(), texts().end(), text));
    }
    // Dark text pixels in the band where a text's top-left corner stands.
    bool inkAt(const QImage& img, QPoint p, int width = 40, int height = 10) {
        for (int y = p.y(); y < p.y() + height; ++y)
            for (int x = p.x(); x < p.x() + width; ++x)
                if (img.valid(x, y) && qGray(img.pixel(x, y)) < 100) return true;
        return false;
    }
    static SavedTest file(const std::string& line2, int value, int part = 1) {
        SavedTest t;
        t.line2 = line2;
        t.footer = "Part #" + std::to_string(part) + "  ,Set Pressure: 100 PSI,  Cal Leak: 10 SCCM,  June 4,  10:30:0" +
                   std::to_string(part);
        t.line3 = std::to_string(part) + ",5,5,10,3.72,10,100";
        t.flat(0, 300, value, 0, "S").blankLast(); // outside the read phase: no compensated trace
        return t;
    }

    std::unique_ptr<testfiles::PreviewPrint> output;
    std::string pdf;
};

TEST_F(SavedChartTest, ThreeFilesInOneRunDrawTheAxesOnceAndTheThirdFilesLegend) {
    save("a.1", file("1000,400,500,1.6,10", 700, 1));
    save("b.2", file("2000,0,400,1.6,50", 1500, 2));
    save("c.3", file("3000,1000,1200,1.6,20", 1300, 3));
    pick({"a.1", "b.2", "c.3"});
    const acquisition::ChartState live = session->chart;
    main->PrintPreview.trigger();
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().isModalShowing());
    EXPECT_EQ(dialogs.count(Kind::MessageBox), 0u);
    // The axes with the first file's labels, once.
    EXPECT_EQ(count("10.0"), 1);
    EXPECT_EQ(count("50.0"), 0);
    EXPECT_EQ(count("20.0"), 0);
    EXPECT_EQ(count("112.0"), 1);
    // Each curve in its own file's scale, in the next pen.
    EXPECT_TRUE(colourNear(preview(), previewPixel(1000, 400, 150, 700), designPen(2)));
    EXPECT_TRUE(colourNear(preview(), previewPixel(2000, 0, 150, 1500), designPen(3)));
    EXPECT_TRUE(colourNear(preview(), previewPixel(3000, 1000, 150, 1300), designPen(4)));
    // The file lines one below the other, at W/3, each from its own scale.
    struct Line {
        std::string name;
        int top, bottom, zero, slot;
    } lines[3] = {{"a.1", 1000, 400, 500, 0}, {"b.2", 2000, 0, 400, 1}, {"c.3", 3000, 1000, 1200, 2}};
    int lastRow = -1;
    for (const Line& l : lines) {
        const std::string suffix = ",  10:30:0" + l.name.substr(2);
        EXPECT_EQ(count(path(l.name) + ", " + suffix), 1) << l.name;
        const double y = l.top - (l.top - l.zero) / 25.0 * l.slot;
        const QPoint at = previewPixel(l.top, l.bottom, 770.0 / 3, y);
        EXPECT_TRUE(inkAt(preview(), at)) << l.name;
        EXPECT_GT(at.y(), lastRow);
        lastRow = at.y();
    }
    // Footer and legend of the third file.
    EXPECT_EQ(count(file("", 0, 3).footer), 1);
    EXPECT_EQ(count("Part Number :3"), 1);
    EXPECT_EQ(count("Part Number :1"), 0);
    // The live chart's values are put back when the preview ends.
    EXPECT_EQ(session->chart.ChartMax, live.ChartMax);
    EXPECT_EQ(session->chart.ChartMin, live.ChartMin);
    EXPECT_EQ(session->chart.ChartZero, live.ChartZero);
    EXPECT_EQ(session->chart.ChartWidth, live.ChartWidth);
    // What a screen reader reads of the picture.
    const std::string description = form().picEnroll.widget()->accessibleDescription().toStdString();
    EXPECT_NE(description.find(path("c.3")), std::string::npos);
    EXPECT_NE(description.find("Part Number :3"), std::string::npos);
    EXPECT_EQ(form().picEnroll.accessibleName(), "Preview of printed output");
}

struct TickCase {
    const char* name;
    const char* line2;
    std::vector<std::string> yLabels;
    std::vector<double> tickAt;
};

class SavedChartTickTest : public SavedChartTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(SavedChartTickTest, YTicksAndTheirLabels) {
    const TickCase& c = GetParam();
    SavedTest t;
    t.line2 = c.line2;
    save("t.1", t.blankLast());
    pick({"t.1"});
    output->PreviewFiles();
    ASSERT_GE(texts().size(), c.yLabels.size());
    EXPECT_EQ(std::vector<std::string>(texts().begin(), texts().begin() + static_cast<long>(c.yLabels.size())),
              c.yLabels);
    // Then the X labels: the Y labels are all there are.
    EXPECT_EQ(texts()[c.yLabels.size()], "0.0");
    EXPECT_EQ(texts()[c.yLabels.size() + 1], "16.0");
    const std::string line2 = c.line2;
    const int top = std::stoi(line2), bottom = std::stoi(line2.substr(line2.find(',') + 1));
    for (double v : c.tickAt)
        EXPECT_TRUE(colourNear(preview(), previewPixel(top, bottom, 10, v), platform::rgb(0, 0, 0))) << v;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, SavedChartTickTest,
    ::testing::Values(
        // Step 328: ten ticks from 819, the eleventh at the top with the full scale.
        TickCase{"Top4095Zero819",
                 "4095,0,819,1.6,10",
                 {"0.0", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"},
                 {819 + 328 * 9, 4095}},
        // Step 100: eleven ticks reach the top; none more.
        TickCase{"ElevenTicksReachTheTop",
                 "1500,300,500,1.6,10",
                 {"0.0", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"},
                 {1500}},
        // The top within 5 counts of the zero line: one tick at the top.
        TickCase{"TopWithinFiveCountsOfZero", "504,400,500,1.6,10", {"0.0"}, {504}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SavedChartTest, XLabelsAtOnePointSixSecondsADivision) {
    SavedTest t;
    save("x.1", t.blankLast());
    pick({"x.1"});
    output->PreviewFiles();
    const std::vector<std::string> x{"0.0", "16.0", "32.0", "48.0", "64.0", "80.0", "96.0", "112.0"};
    ASSERT_GE(texts().size(), 11 + x.size());
    EXPECT_EQ(std::vector<std::string>(texts().begin() + 11, texts().begin() + 19), x);
    EXPECT_EQ(texts()[19].rfind(path("x.1"), 0), 0u); // the file line: x = 770 has no label
    // The tick at 770.
    EXPECT_TRUE(colourNear(preview(), previewPixel(1000, 400, 770, 500), platform::rgb(0, 0, 0)));
}

struct SuffixCase {
    const char* name;
    std::string footer;
    std::string tail;
};

class SavedChartSuffixTest : public SavedChartTest, public ::testing::WithParamInterface<SuffixCase> {};

// The file line ends with the footer from the character before its first comma on.
TEST_P(SavedChartSuffixTest, FileLineOnScreenAndOnPaper) {
    const SuffixCase& c = GetParam();
    SavedTest t;
    t.footer = c.footer;
    save("s.1", t.flat(0, 100, 700).blankLast());
    pick({"s.1"});
    output->PreviewFiles();
    EXPECT_EQ(count(path("s.1") + ", " + c.tail), 1);
    output->PrintFiles();
    EXPECT_NE(squeezed(pdfText(pdf)).find(squeezed(path("s.1") + ",  " + c.tail)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Footers, SavedChartSuffixTest,
    ::testing::Values(SuffixCase{"PartOne", "Part #1  ,Set Pressure: 100 PSI,  Cal Leak: 10 SCCM,  June 4,  10:30:00",
                                 ",  10:30:00"},
                      SuffixCase{"PartTwelve", "Part #12  ,Set Pressure: 100,  10:30:00 AM", " 10:30:00 AM"},
                      SuffixCase{"NoComma", "Part #1 no comma", "a"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SavedChartTest, ASampleAboveTheTopStandsAboveTheChartOnScreenAndAtTheTopOnPaper) {
    SavedTest t;
    t.sample(0, 700, 0, "S").sample(100, 1025, 0, "S").sample(200, 700, 0, "S").blankLast();
    save("up.1", t);
    pick({"up.1"});
    output->PreviewFiles();
    EXPECT_TRUE(colourNear(preview(), previewPixel(1000, 400, 100, 1025), designPen(2)));
    output->PrintFiles();
    const RenderedPage page = render(pdf, tmp.path().toStdString());
    ASSERT_FALSE(page.image.isNull());
    EXPECT_TRUE(colourNear(page.image, pagePixel(page, 1000, 400, 100, 1000), designPen(2)));
    EXPECT_FALSE(colourNear(page.image, pagePixel(page, 1000, 400, 100, 1020), designPen(2)));
}

TEST_F(SavedChartTest, AWrappedFilesCurveStopsWhereThePositionsStopGrowing) {
    SavedTest t;
    for (int x = 300; x <= 760; x += 10)
        t.sample(x, 800, 0, "S");
    for (int x = 0; x <= 290; x += 10)
        t.sample(x, 600, 0, "S");
    save("wrap.1", t.blankLast());
    pick({"wrap.1"});
    output->PreviewFiles();
    EXPECT_TRUE(colourNear(preview(), previewPixel(1000, 400, 500, 800), designPen(2)));
    EXPECT_FALSE(colourNear(preview(), previewPixel(1000, 400, 100, 600), designPen(2)));
    EXPECT_FALSE(colourNear(preview(), previewPixel(1000, 400, 380, 700), designPen(2)));
}

// A file without the blank last line (cut off, or written by another
// program) after a longer one: its curve ends at its own last line, on screen
// and on paper, and never runs on into the longer file's samples.
TEST_F(SavedChartTest, ACurveEndsAtTheLastLineOfItsOwnFile) {
    SavedTest longer;
    longer.flat(0, 700, 700, 0, "S").blankLast();
    SavedTest shorter;
    shorter.flat(0, 300, 900, 0, "S"); // no blank last line
    save("long.1", longer);
    save("short.2", shorter);
    pick({"long.1", "short.2"});
    // Right of the legend, which stands below the chart's top on screen.
    output->PreviewFiles();
    EXPECT_TRUE(colourNear(preview(), previewPixel(1000, 400, 250, 900), designPen(3)));
    EXPECT_TRUE(colourNear(preview(), previewPixel(1000, 400, 295, 900), designPen(3)));
    EXPECT_TRUE(colourNear(preview(), previewPixel(1000, 400, 500, 700), designPen(2)));
    EXPECT_FALSE(colourNear(preview(), previewPixel(1000, 400, 500, 700), designPen(3)));
    EXPECT_FALSE(colourNear(preview(), previewPixel(1000, 400, 305, 800), designPen(3)));
    output->PrintFiles();
    const RenderedPage page = render(pdf, tmp.path().toStdString());
    ASSERT_FALSE(page.image.isNull());
    EXPECT_TRUE(colourNear(page.image, pagePixel(page, 1000, 400, 250, 900), designPen(3)));
    EXPECT_TRUE(colourNear(page.image, pagePixel(page, 1000, 400, 500, 700), designPen(2)));
    EXPECT_FALSE(colourNear(page.image, pagePixel(page, 1000, 400, 500, 700), designPen(3)));
}

TEST_F(SavedChartTest, TwoPreviewsDrawOverEachOtherInTheNextPensUntilClearMemory) {
    save("one.1", file("1000,400,500,1.6,10", 700));
    save("two.2", file("1000,400,500,1.6,10", 800));
    pick({"one.1"});
    main->PrintPreview.trigger();
    form().Command1_Click(); // Cancel: hidden, the drawing stays
    EXPECT_FALSE(form().isVisible());
    pick({"two.2"});
    main->PrintPreview.trigger();
    EXPECT_TRUE(colourNear(preview(), previewPixel(1000, 400, 150, 700), designPen(2)));
    EXPECT_TRUE(colourNear(preview(), previewPixel(1000, 400, 150, 800), designPen(3)));
    EXPECT_EQ(output->PreviewPen, 3);
    form().Command2_Click(); // Clear Memory
    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(std::all_of(session->GraphFiles.begin(), session->GraphFiles.end(),
                            [](const std::string& s) { return s.empty(); }));
    QImage white(preview().size(), preview().format());
    white.fill(Qt::white);
    EXPECT_EQ(preview(), white);
    EXPECT_TRUE(form().picEnroll.widget()->accessibleDescription().isEmpty());
}

struct NoFileCase {
    const char* name;
    const char* before; // "" nothing chosen, "print" printed, "clear" Clear Memory
};

class SavedChartNoFileTest : public SavedChartTest, public ::testing::WithParamInterface<NoFileCase> {};

TEST_P(SavedChartNoFileTest, EachCommandSaysNoFileIsSelected) {
    const std::string before = GetParam().before;
    save("n.1", file("1000,400,500,1.6,10", 700));
    if (!before.empty()) {
        pick({"n.1"});
        if (before == "print")
            main->PrintFile.trigger();
        else
            form().Command2_Click();
        QFile::remove(QString::fromStdString(pdf));
    }
    const std::size_t drawnBefore = texts().size();
    struct Command {
        platform::MenuItem& item;
        std::string message;
    } commands[] = {{main->PrintPreview, kNoPreview}, {main->PrintFile, kNoPrint}, {main->Graph, kNoGraph}};
    for (Command& c : commands) {
        dialogs.clear();
        c.item.trigger();
        ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u) << c.message;
        EXPECT_EQ(dialogs.last().text, c.message);
        EXPECT_EQ(dialogs.last().title, "QM5275");
        EXPECT_EQ(dialogs.last().buttons, platform::Buttons::OK);
    }
    EXPECT_EQ(texts().size(), drawnBefore);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf)));
}

INSTANTIATE_TEST_SUITE_P(Slots, SavedChartNoFileTest,
                         ::testing::Values(NoFileCase{"NothingChosen", ""}, NoFileCase{"AfterPrinting", "print"},
                                           NoFileCase{"AfterClearMemory", "clear"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct LegendCase {
    const char* name;
    std::string versionCode;
    bool newFirmware;
};

class SavedChartLegendTest : public SavedChartTest, public ::testing::WithParamInterface<LegendCase> {};

// The legend of the last file, on screen and on paper; the four lines of the
// newer firmware go by the connected instrument's version, and show the
// values of the boxes that carry their captions.
TEST_P(SavedChartLegendTest, LegendOnScreenAndOnPaper) {
    const LegendCase& c = GetParam();
    session->pkt.VersionCode = c.versionCode;
    SavedTest t = file("1000,400,500,1.6,10", 700, 4);
    t.line3 = "4,5,5,10,3.72,11,100";
    t.line4 = "5,10.6,490,9,20,0.1";
    t.line5 = "12,0.25,6,2,\"A1\"";
    save("l.1", t);
    pick({"l.1"});
    output->PreviewFiles();
    output->PrintFiles();
    const std::string paper = squeezed(pdfText(pdf));
    const std::vector<std::pair<std::string, std::string>> common{
        {"Part Number :4", ""},
        {"Time Base :0.1", ""},
        {"Fill Time :5", ""},
        {"Stab Time :5", ""},
        {"Read Time :10", ""},
        {"Leak Limit :5", ""},
        {"Cal Leak :10.6", ""},
        {"Flow Zero :490", ""},
        {"Max Slope :12", ""},
        {"Min Flow :6", ""},
        {"Press Tol :20", ""},
        {"Pressure :0", ""},
        {"Version :3.72", ""},
        {"Flow Slope Limit :11", ""},
        {"Press Reference :100", ""},
        {"Flow Negative Limit :9", ""},
    };
    for (const auto& [line, unused] : common) {
        const std::string screen = line == "Time Base :0.1" ? line + " sec. per div." : line;
        EXPECT_EQ(count(screen), 1) << screen;
        EXPECT_NE(paper.find(squeezed(line == "Time Base :0.1" ? line + " sec. per div" : line)), std::string::npos)
            << line;
    }
    EXPECT_EQ(count("Time Base :0.1 sec. per div."), 1);
    const std::vector<std::string> newer{"Maximum POS Flow Limit (end of Zero time) :12",
                                         "Maximum Neg Flow Limit (end of Zero time) :6", "Zero Time :2",
                                         "TC Factor :0.25"};
    for (const std::string& line : newer) {
        EXPECT_EQ(count(line), c.newFirmware ? 1 : 0) << line;
        EXPECT_EQ(paper.find(squeezed(line)) != std::string::npos, c.newFirmware) << line;
    }
    EXPECT_NE(paper.find(squeezed(t.footer)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Instruments, SavedChartLegendTest,
                         ::testing::Values(LegendCase{"Firmware372", "372", false},
                                           LegendCase{"Firmware401", "401", true},
                                           LegendCase{"Firmware4", "4", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SavedChartTest, PrintedPageCarriesTheCurvesInThePenColoursAndForgetsTheFiles) {
    g().LeakLimitCheckBox.setValue(1);
    SavedTest a = file("1000,400,500,1.6,10", 700, 1);
    a.samples.clear();
    a.line5 = "10,0.5,5,2,\"A1\"";
    a.flat(0, 300, 700, 100, "R").blankLast(100);
    save("p.1", a);
    save("p.2", file("2000,0,400,1.6,50", 1500, 2));
    pick({"p.1", "p.2"});
    const std::int16_t liveTop = session->chart.ChartMax;
    main->PrintFile.trigger();
    EXPECT_EQ(dialogs.count(Kind::MessageBox), 0u);
    EXPECT_TRUE(std::all_of(session->GraphFiles.begin(), session->GraphFiles.end(),
                            [](const std::string& s) { return s.empty(); }));
    EXPECT_EQ(output->printValues.PrintMax, 2000);
    EXPECT_EQ(output->printValues.PrintZero, 400);
    EXPECT_EQ(session->chart.ChartMax, liveTop); // the live chart's values stay as they were
    const RenderedPage page = render(pdf, tmp.path().toStdString());
    ASSERT_FALSE(page.image.isNull());
    EXPECT_TRUE(colourNear(page.image, pagePixel(page, 1000, 400, 150, 700), designPen(2)));
    EXPECT_TRUE(colourNear(page.image, pagePixel(page, 1000, 400, 150, 800), designPen(3)));
    // Leak limit 5 of full scale 10: half way from zero flow (500) to the top.
    EXPECT_TRUE(colourNear(page.image, pagePixel(page, 1000, 400, 150, 750), designPen(4)));
    EXPECT_TRUE(colourNear(page.image, pagePixel(page, 2000, 0, 150, 1500), designPen(3)));
    // The file lines one below the other on paper.
    const std::string text = squeezed(pdfText(pdf));
    const std::size_t first = text.find(squeezed(path("p.1"))), second = text.find(squeezed(path("p.2")));
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    // The pens go on counting in the next print.
    pick({"p.1"});
    output->PrintFiles();
    const RenderedPage again = render(pdf, tmp.path().toStdString());
    EXPECT_TRUE(colourNear(again.image, pagePixel(again, 1000, 400, 150, 700), designPen(4)));
    EXPECT_EQ(output->PrintPen, 4);
}

TEST_F(SavedChartTest, FullScaleFlowZeroDrawsNoLeakLimitLine) {
    g().LeakLimitCheckBox.setValue(1);
    save("z.1", file("1000,400,500,1.6,0", 700));
    pick({"z.1"});
    output->PreviewFiles();
    output->PrintFiles();
    EXPECT_EQ(dialogs.count(Kind::MessageBox), 0u);
    EXPECT_TRUE(colourNear(preview(), previewPixel(1000, 400, 150, 700), designPen(2)));
    auto leakPixels = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += pixelAt(img, QPoint(x, y)) == designPen(4);
        return n;
    };
    EXPECT_EQ(leakPixels(preview()), 0);
    const RenderedPage page = render(pdf, tmp.path().toStdString());
    ASSERT_FALSE(page.image.isNull());
    EXPECT_TRUE(colourNear(page.image, pagePixel(page, 1000, 400, 150, 700), designPen(2)));
    EXPECT_EQ(leakPixels(page.image), 0);
}

TEST_F(SavedChartTest, AFileThatCannotBeReadStopsThePreviewThereAndPrintsNothing) {
    save("ok.1", file("1000,400,500,1.6,10", 700, 1));
    SavedTest bad = file("1000,400,500,1.6,10", 800, 2);
    bad.samples[3] = "30,eight hundred,0,\"R\"";
    save("bad.2", bad);
    save("ok.3", file("1000,400,500,1.6,10", 900, 3));
    pick({"ok.1", "bad.2", "ok.3"});
    const auto chosen = session->GraphFiles;
    main->PrintFile.trigger();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find("Line 9 of the test data file " + path("bad.2")), std::string::npos)
        << dialogs.last().text;
    EXPECT_NE(dialogs.last().text.find("Nothing was printed"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf)));
    EXPECT_EQ(session->GraphFiles, chosen);
    main->PrintPreview.trigger();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 2u);
    EXPECT_NE(dialogs.last().text.find(path("bad.2")), std::string::npos);
    EXPECT_TRUE(colourNear(preview(), previewPixel(1000, 400, 150, 700), designPen(2)));
    EXPECT_FALSE(colourNear(preview(), previewPixel(1000, 400, 150, 900), designPen(4)));
    EXPECT_EQ(count("Part Number :1"), 0); // the run stopped before the legend
    EXPECT_EQ(session->GraphFiles, chosen);
}

TEST_F(SavedChartTest, PrintButtonOfThePreviewWindowPrints) {
    save("b.1", file("1000,400,500,1.6,10", 700));
    pick({"b.1"});
    main->PrintPreview.trigger();
    EXPECT_EQ(form().cmdPrint.Caption(), "Print ");
    EXPECT_EQ(form().cmdPrint.ToolTipText(), "Send output to printer");
    EXPECT_EQ(form().Command1.ToolTipText(), "Exit print preview without printing");
    EXPECT_EQ(form().Caption(), "Print");
    static_cast<QAbstractButton*>(form().cmdPrint.widget())->click();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
    EXPECT_NE(squeezed(pdfText(pdf)).find(squeezed(path("b.1"))), std::string::npos);
    EXPECT_TRUE(session->GraphFiles[0].empty());
}

// A printer that refuses the job: a message, and the chosen files stay.
TEST_F(SavedChartTest, APrinterThatCannotPrintKeepsTheChosenFiles) {
    platform::PrinterPage::setDefaultPdfOutput(tmp.filePath("no-such-folder/page.pdf").toStdString());
    save("r.1", file("1000,400,500,1.6,10", 700));
    pick({"r.1"});
    const auto chosen = session->GraphFiles;
    main->PrintFile.trigger();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find("could not be printed"), std::string::npos) << dialogs.last().text;
    EXPECT_NE(dialogs.last().text.find("The chosen files are kept."), std::string::npos);
    EXPECT_EQ(session->GraphFiles, chosen);
}

// Without any printer the job is refused with a message and the chosen files stay.
TEST_F(SavedChartTest, NoPrinterSaysSoAndKeepsTheChosenFiles) {
    platform::PrinterPage::setDefaultPdfOutput("");
    setenv("CUPS_SERVER", tmp.filePath("no-such-cups.sock").toLocal8Bit().constData(), 1);
    const bool printers = !platform::PrinterPage::Printers().empty();
    if (printers) {
        unsetenv("CUPS_SERVER");
        GTEST_SKIP() << "the print system was reached before this test could hide it";
    }
    save("np.1", file("1000,400,500,1.6,10", 700));
    pick({"np.1"});
    const auto chosen = session->GraphFiles;
    main->PrintFile.trigger();
    unsetenv("CUPS_SERVER");
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 1u);
    EXPECT_NE(dialogs.last().text.find("No printer is installed"), std::string::npos);
    EXPECT_EQ(session->GraphFiles, chosen);
}

// Through the system's default printer, a real print queue that writes PDF.
// The job is known by its text where the queue keeps it, else by its look
// beside the same page printed into a file (printed_job.h).
TEST_F(SavedChartTest, PrintsThroughTheDefaultCupsQueue) {
    const char* queue = std::getenv("QM_CUPS_PRINTER");
    if (!queue || !*queue) GTEST_SKIP() << "QM_CUPS_PRINTER names no print queue";
    save("cups.1", file("1000,400,500,1.6,10", 700, 5));
    // The page as it should look: the same print into a file.
    pick({"cups.1"});
    main->PrintFile.trigger();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 0u) << dialogs.last().text;
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));

    platform::PrinterPage::setDefaultPdfOutput("");
    ASSERT_EQ(platform::PrinterPage().DeviceName(), queue);
    const PrintQueueTurn turn;
    QDir().mkpath(printQueueFolder());
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    pick({"cups.1"});
    main->PrintFile.trigger();
    ASSERT_EQ(dialogs.count(Kind::MessageBox), 0u) << dialogs.last().text;
    EXPECT_TRUE(session->GraphFiles[0].empty());
    const auto job = waitForPrintedJob(started, path("cups.1"), QString::fromStdString(pdf));
    ASSERT_TRUE(job) << "no PDF of this page in " << printQueueFolder().toStdString() << " within 60 s";
    if (job->readable) {
        EXPECT_NE(squeezed(job->text).find("PartNumber:5"), std::string::npos) << job->text;
        EXPECT_NE(squeezed(job->text).find(squeezed(file("", 0, 5).footer)), std::string::npos) << job->text;
    }
    QFile::remove(job->path);
}

// A file in a deep folder: on screen and on paper its file line is shortened
// in its folders and stays on the page with the file's name and time; the
// print job is titled with the program and the first file.
TEST_F(SavedChartTest, ALongPathsFileLineStaysOnThePageAndTheJobNamesTheFirstFile) {
    std::string folder = saveFolder;
    for (const char* name : {"Leak tests of the second production line", "Customer returns inspected in January",
                             "Station four, evening shift, second operator"})
        folder = platform::joinPath(folder, name);
    QDir().mkpath(QString::fromStdString(folder));
    writeSaved(folder, "0604A1.17", file("1000,400,500,1.6,10", 700, 1));
    while (chooser->List1.ListCount() > 0) {
        chooser->List1.setListIndex(0);
        chooser->List1_DblClick();
    }
    choose(*chooser, folder, {"0604A1.17"});
    output->PreviewFiles();
    const std::string tail = "10:30:01";
    auto line = std::find_if(texts().begin(), texts().end(),
                             [](const std::string& t) { return t.find("0604A1.17,") != std::string::npos; });
    ASSERT_NE(line, texts().end());
    EXPECT_NE(line->find("\u2026"), std::string::npos) << *line;
    EXPECT_EQ(line->substr(line->size() - tail.size()), tail) << *line;
    platform::PictureBox& pic = form().picEnroll;
    pic.setFontSize(6);
    EXPECT_LE(pic.TextWidth(*line), 847 - 770.0 / 3) << *line;
    pic.setFontSize(8);

    output->PrintFiles();
    QProcess p;
    p.start("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
    p.waitForFinished(30000);
    const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
    const auto page = QRegularExpression(R"re(<page width="([\d.]+)")re").match(boxes);
    ASSERT_TRUE(page.hasMatch()) << boxes.toStdString();
    const auto time = QRegularExpression(R"re(<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)"[^>]*>10:30:01</word>)re")
                          .match(boxes);
    ASSERT_TRUE(time.hasMatch()) << "the file line's time is on the page";
    EXPECT_LE(time.captured(1).toDouble(), page.captured(1).toDouble());
    EXPECT_TRUE(boxes.contains("0604A1.17,")) << boxes.toStdString();
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    info.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains("QM5275 - 0604A1.17"));
}

// A PDF queue names its file after the job's title and drops a short
// extension there (cups-pdf cuts a last "." and up to three characters): the
// tests of one day and series, printed one after the other, still land in
// files of their own, each named with its first file and its number.
TEST_F(SavedChartTest, EachPrintJobsTitleKeepsItsFirstFilesNumberWhereAQueueCutsAnExtension) {
    auto title = [&] {
        QProcess info;
        info.start("pdfinfo", {QString::fromStdString(pdf)});
        info.waitForFinished(30000);
        const auto m = QRegularExpression(R"(Title:\s*(.*)\n)").match(QString::fromUtf8(info.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).trimmed().toStdString() : std::string();
    };
    auto queueFileName = [](std::string t) {
        const std::size_t dot = t.rfind('.');
        if (dot != std::string::npos && dot > 0 && t.size() - dot <= 4) t.erase(dot);
        return t;
    };
    struct Job {
        std::vector<std::string> files;
        const char* first;
    } jobs[] = {{{"0604A1.10"}, "0604A1.10"}, {{"0604A1.14"}, "0604A1.14"}, {{"0604A1.1", "0604A1.14"}, "0604A1.1"}};
    std::set<std::string> names;
    for (const Job& job : jobs) {
        for (const std::string& f : job.files)
            save(f, file("1000,400,500,1.6,10", 700, 1));
        pick(job.files);
        QFile::remove(QString::fromStdString(pdf));
        output->PrintFiles();
        const std::string t = title();
        EXPECT_EQ(t.rfind("QM5275 - ", 0), 0u) << t;
        const std::string named = queueFileName(t);
        EXPECT_NE(named.find(std::string(job.first) + ","), std::string::npos) << named;
        names.insert(named);
    }
    EXPECT_EQ(names.size(), std::size(jobs));
}
