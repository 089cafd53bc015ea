// The printed parameter report: the dialog, and the report as the printer
// page writes it into a PDF, read back with pdftotext (-layout for the lines
// in order with their empty lines, -bbox for the character columns).
#include "tests/common/sample_param_file.h"
#include "fixture.h"
#include "paramset/clock.h"
#include "paramwin/formprinter.h"
#include "platform/drawing.h"
#include "tests/common/printed_job.h"
#include "tests/common/wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <map>

using namespace paramwin_test;

namespace {

// A file as Kestrel writes it: part 05, one flow and one pressure decimal, 0.1 s time base.
const char* const kLine1 = testsupport::kSampleParamLine1;
const char* const kLine2 = testsupport::kSampleParamLine2;
const char* const kLine3 = testsupport::kSampleParamLine3;

// A line with each text starting at its character column (counted from 0).
std::string at(std::initializer_list<std::pair<int, std::string>> pieces) {
    std::string line;
    for (const auto& [column, text] : pieces) {
        if (static_cast<int>(line.size()) < column) line.resize(static_cast<std::size_t>(column), ' ');
        line += text;
    }
    return line;
}

// The report of the file above, line by line, from the title to the last part row.
std::vector<std::string> expectedReport(bool v73, const std::string& clock) {
    std::vector<std::string> r = {
        at({{6, "QM5275  SN: 1234"}, {31, "DATE CODE: 1234"}, {55, clock}}),
        "",
        "",
        at({{40, "SYSTEM OPTIONS"}}),
        "",
        "",
        at({{8, "MODEL: BRC"}, {34, "TEMP COMPENSATION: OFF"}, {63, "REFERENCE FAILURE: ON"}}),
        at({{8, "SYSTEM ZERO: OFF"}, {34, "CROSS COOLER TEST: ON"}, {63, "BLOCKED COOLER TEST: ON"}}),
        "",
        "",
        at({{40, "SYSTEM PARAMETERS"}}),
        "",
        "",
        at({{8, "SYS ZERO: 2048"}, {34, "TIME: Feb 21,2007 17:05"}, {63, "EPS: OFF"}}),
        at({{8, "DRAIN VLV: N CLOSED"}, {34, "OPEN DRAIN: NO"}, {63, "DV DELAY: 2.5"}}),
        at({{8, "CAL PROTECT: ON"}, {34, "LCD DELAY: OFF"}, {63, "ABORT OP: OFF"}}),
        "",
        at({{8, "GPR DELAY: 0.5"}, {34, "RS232 FORMAT: 3"}, {63, "FAST CYCLE: OFF"}}),
        at({{8, "HF FILL VLV: OPEN"}, {34, "PRES UNITS: PSI"}, {63, "PRES DEC: 1"}}),
        at({{8, "FLOW UNITS: CCM"}, {34, "FLOW DEC: 1"}, {63, "#LEAK RDGS: 10"}}),
        v73 ? at({{8, "ERR DISPLAY: ON"}, {34, "RTC PROMPT: OFF"}, {63, "INIT FLOW CHK: ON"}})
            : at({{8, "ERR DISPLAY: ON"}, {34, "RTC PROMPT: OFF"}}),
        "",
        "",
        at({{40, "PART PARAMETERS"}}),
        "",
        "",
        at({{22, "PN 05"}}),
    };
    const std::pair<const char*, const char*> parts[] = {
        {"FLOW ZERO:    ", "490"},  {"FLOW FACTOR:  ", "25.7"},   {"PR DECAY LIM: ", "10"},
        {"CAL OFFSET    ", "-25"},  {"CUST CODE:    ", "123456"}, {"TIME BASE:    ", "0.1 SEC"},
        {"COMP TIME:    ", "1.5"},  {"COMP POS:     ", "9.9"},    {"COMP NEG:     ", "3"},
        {"TEMP FACT:    ", "2.5"},  {"TEMP COMP:    ", "ON"},     {"FILL TIME:    ", "2"},
        {"FF PRES:      ", "50.5"}, {"STAB TIME:    ", "5"},      {"READ TIME:    ", "5"},
        {"FC DELAY:     ", "OFF"},  {"LEAK LIMIT:   ", "12.5"},   {"GROSS LIMIT:  ", "15"},
        {"CAL LEAK:     ", "5"},    {"ZERO SEL:     ", "STAB"},   {"MAX SLOPE:    ", "1.2"},
        {"MIN FLOW:     ", "0.3"},  {"PRES HI LIM:  ", "60"},     {"PRES LO LIM:  ", "40"},
        {"BLOCK TIME:   ", "0.8"},  {"BLOCK PRES:   ", "20"},     {"CC TIME:      ", "0"},
        {"CC PRES:      ", "0"},    {"INIT FL TIME: ", "2.5"},    {"INIT FL LIM:  ", "1.5"},
    };
    const int n = v73 ? 30 : 28;
    for (int i = 0; i < n; ++i) {
        r.push_back(at({{8, std::string(parts[i].first) + parts[i].second}}));
        if ((i + 1) % 5 == 0 && i + 1 < n) r.push_back("");
    }
    return r;
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::string simplified(const std::string& line) {
    return QString::fromStdString(line).simplified().toStdString();
}

// The page's lines as pdftotext -layout gives them, blanks folded, from the
// first to the last line with text.
std::vector<std::string> layoutLines(const QString& pdf) {
    std::vector<std::string> lines;
    for (const QString& l : run("pdftotext", {"-layout", pdf, "-"}).split('\n'))
        lines.push_back(l.simplified().toStdString());
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    while (!lines.empty() && lines.front().empty())
        lines.erase(lines.begin());
    if (!lines.empty() && lines.back() == "\f") lines.pop_back();
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\f') l.pop_back();
    return lines;
}

// The page's lines with text rebuilt from the words' boxes: each word at the
// character column its left edge stands at (Courier New is 0.6 em wide at
// every size). The columns count from the page's text margin, taken from the
// rows of the grids and the part column, which start at character 8.
std::vector<std::string> columnLines(const QString& pdf) {
    struct Word {
        double x, width;
        std::string text;
    };
    std::map<double, std::vector<Word>> rows; // by top edge
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    auto it = re.globalMatch(run("pdftotext", {"-bbox", pdf, "-"}));
    while (it.hasNext()) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
        const double x = m.captured(1).toDouble();
        rows[std::round(m.captured(2).toDouble() * 10) / 10].push_back(
            {x, m.captured(3).toDouble() - x, text.toStdString()});
    }
    // The margin: the most common left edge of a 10-point line's first word, less 8 characters.
    std::map<double, int> starts;
    for (const auto& [y, words] : rows) {
        const Word& w = *std::min_element(words.begin(), words.end(),
                                          [](const Word& a, const Word& b) { return a.x < b.x; });
        if (std::abs(w.width / static_cast<double>(w.text.size()) - 6.0) < 0.05) ++starts[std::round(w.x)];
    }
    if (starts.empty()) return {};
    const double margin =
        std::max_element(starts.begin(), starts.end(), [](auto& a, auto& b) { return a.second < b.second; })
            ->first -
        8 * 6.0;
    std::vector<std::string> lines;
    for (auto& [y, words] : rows) {
        std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.x < b.x; });
        std::string line;
        for (const Word& w : words) {
            const double charWidth = w.width / static_cast<double>(w.text.size());
            const auto column = static_cast<std::size_t>(std::lround((w.x - margin) / charWidth));
            if (line.size() < column)
                line.resize(column, ' ');
            else if (!line.empty())
                line += ' ';
            line += w.text;
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> withText(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (!l.empty()) out.push_back(l);
    return out;
}

class ReportTest : public KestrelTest {
protected:
    QString pdf;
    void SetUp() override {
        KestrelTest::SetUp();
        pdf = dir.filePath("report.pdf");
        platform::PrinterPage::setDefaultPdfOutput(pdf.toStdString());
    }
    void TearDown() override {
        platform::PrinterPage::setDefaultPdfOutput("");
        KestrelTest::TearDown();
    }
    void openFile(bool v73) {
        writeBytes(dir.filePath("p.QM"), std::string(kLine1) + kLine2 + (v73 ? kLine3 : ""));
        dialogs.choose(path("p.QM"));
        if (!v73) dialogs.answer(platform::Answer::No);
        f().mnuOpen.trigger();
        ASSERT_EQ(m.InstrumentVersion, v73 ? "V7.3" : "V7.0");
    }
    // Opens the dialog from the Print menu, runs `inDialog` on it and presses
    // PRINT unless `inDialog` hid the dialog itself.
    void print(const std::function<void(paramwin::FormPrinter&)>& inDialog = {}) {
        platform::Form::setModalRunner([&](platform::Form& w) {
            auto& d = static_cast<paramwin::FormPrinter&>(w);
            if (inDialog) inDialog(d);
            if (d.isVisible()) d.cmdPrint.press();
            if (d.isVisible()) d.cmdCancel.press();
        });
        f().mnuPrint.trigger();
    }
    // The report as expected, with the clock of either minute around the print.
    void expectReport(bool v73) {
        const std::string before = paramset::ClockText(paramset::Now());
        print();
        const std::string after = paramset::ClockText(paramset::Now());
        ASSERT_TRUE(QFile::exists(pdf));
        const std::vector<std::string> columns = columnLines(pdf);
        std::vector<std::string> want = expectedReport(v73, before);
        if (!columns.empty() && columns.front() != want.front()) want = expectedReport(v73, after);
        std::vector<std::string> folded;
        for (const std::string& l : want)
            folded.push_back(simplified(l));
        EXPECT_EQ(layoutLines(pdf), folded);
        EXPECT_EQ(columns, withText(want));
    }
};

} // namespace

TEST_F(ReportTest, DialogListsThePrintersWithTheCurrentOneSelected) {
    openFile(true);
    std::vector<std::string> listed;
    std::string shown, caption;
    platform::Form::setModalRunner([&](platform::Form& w) {
        auto& d = static_cast<paramwin::FormPrinter&>(w);
        caption = d.Caption();
        for (int i = 0; i < d.Combo1.ListCount(); ++i)
            listed.push_back(d.Combo1.List(i));
        shown = d.Combo1.Text();
        EXPECT_EQ(d.Label1.Caption(), "Select Printer");
        EXPECT_EQ(d.Combo1.accessibleName(), "Select Printer");
        EXPECT_EQ(d.optAllParts.Caption(), "Print All Parts");
        EXPECT_EQ(d.optCurrentPart1.Caption(), "Print Current Part");
        EXPECT_EQ(d.cmdPrint.Caption(), "PRINT");
        EXPECT_EQ(d.cmdCancel.Caption(), "Cancel");
        d.cmdCancel.press();
        EXPECT_FALSE(d.isVisible());
    });
    f().mnuPrint.trigger();
    EXPECT_EQ(caption, "Print QM5275 Parameters");
    std::vector<std::string> printers;
    for (const platform::PrinterInfo& p : platform::PrinterPage::Printers())
        printers.push_back(p.deviceName);
    EXPECT_EQ(listed, printers);
    EXPECT_EQ(shown, platform::PrinterPage::kPdfFile); // the current printer while printing into a file
    EXPECT_EQ(dialogs.asked().size(), 1u) << "no message beyond the open dialog";
    EXPECT_FALSE(QFile::exists(pdf)) << "Cancel prints nothing";
}

TEST_F(ReportTest, ReportOfAV73File) {
    openFile(true);
    expectReport(true);
    EXPECT_FALSE(f().formPrinter()->isVisible());
}

TEST_F(ReportTest, ReportOfAV70File) {
    openFile(false);
    // The Initial Flow Check texts stay in their boxes but are not printed.
    f().txtInitLimit.setText("7.7");
    expectReport(false);
}

TEST_F(ReportTest, FontsAsDesigned) {
    openFile(true);
    print();
    // Each piece of text with its font, as pdftohtml reads them (sizes in points at zoom 1).
    const QString xml = run("pdftohtml", {"-xml", "-i", "-zoom", "1", "-stdout", pdf});
    std::map<QString, std::pair<int, QString>> fonts; // id: size, family
    static const QRegularExpression spec(R"re(<fontspec id="(\d+)" size="(\d+)" family="([^"]*)")re");
    for (auto it = spec.globalMatch(xml); it.hasNext();) {
        const auto f = it.next();
        fonts[f.captured(1)] = {f.captured(2).toInt(), f.captured(3)};
    }
    static const QRegularExpression text(R"re(<text [^>]*font="(\d+)">(.*)</text>)re");
    int seen = 0;
    for (auto it = text.globalMatch(xml); it.hasNext();) {
        const auto t = it.next();
        QString words = t.captured(2);
        const bool tagged = words.contains("<b>");
        words = words.remove(QRegularExpression("</?[bi]>")).trimmed();
        const auto& [size, family] = fonts[t.captured(1)];
        const bool bold = tagged || family.contains("Bold");
        const bool heading = words.contains("QM5275") || words.endsWith("OPTIONS") ||
                             words.endsWith("PARAMETERS") || words.startsWith("PN ");
        EXPECT_EQ(bold, heading) << words.toStdString();
        EXPECT_EQ(size, words.contains("QM5275") ? 12 : 10) << words.toStdString();
        EXPECT_TRUE(family.startsWith("LiberationMono")) << family.toStdString();
        ++seen;
    }
    EXPECT_GT(seen, 40);
}

TEST_F(ReportTest, ALongValueIsPrintedWholeAndShiftsTheRestOfItsRow) {
    openFile(true);
    f().txtSysZero.setText("12345678901234567890"); // 20 characters where 16 fit
    f().txtPresHiLim.setText("1234567890");         // typed; 10 where 9 fit
    print();
    const std::vector<std::string> lines = columnLines(pdf);
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(
        has(at({{8, "SYS ZERO: 12345678901234567890"}, {38, "TIME: Feb 21,2007 17:05"}, {67, "EPS: OFF"}})));
    EXPECT_TRUE(has(at({{8, "PRES HI LIM:  1234567890"}})));
    // The other rows keep their columns.
    EXPECT_TRUE(has(at({{8, "DRAIN VLV: N CLOSED"}, {34, "OPEN DRAIN: NO"}, {63, "DV DELAY: 2.5"}})));
}

TEST_F(ReportTest, PrintAllPartsPrintsTheCurrentPartAlone) {
    openFile(true);
    print();
    const std::vector<std::string> current = layoutLines(pdf);
    QFile::remove(pdf);
    print([](paramwin::FormPrinter& d) { d.optAllParts.setValue(true); });
    // Only the clock may differ.
    std::vector<std::string> all = layoutLines(pdf);
    ASSERT_EQ(all.size(), current.size());
    all.front() = current.front();
    EXPECT_EQ(all, current);
}

TEST_F(ReportTest, EachPrintRebuildsTheReportFromTheWindow) {
    openFile(true);
    print();
    f().txtSerial.setText("4321");
    f().txtLeakLimit.setText("");
    print();
    const std::vector<std::string> lines = layoutLines(pdf);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("SN: 4321 "), std::string::npos) << lines.front();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "PART PARAMETERS"), 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LEAK LIMIT:"), lines.end())
        << "an empty box prints empty";
}

TEST_F(ReportTest, ThePrintToolbarButtonOpensTheDialogWhichIsOnlyHidden) {
    openFile(true);
    int shown = 0;
    paramwin::FormPrinter* first = nullptr;
    platform::Form::setModalRunner([&](platform::Form& w) {
        ++shown;
        auto& d = static_cast<paramwin::FormPrinter&>(w);
        if (!first) first = &d;
        EXPECT_EQ(&d, first) << "the same dialog each time";
        EXPECT_EQ(d.Combo1.ListCount(), static_cast<int>(platform::PrinterPage::Printers().size()))
            << "filled once";
        d.cmdCancel.press();
    });
    f().Toolbar1.press("print");
    f().Toolbar1.press("print");
    EXPECT_EQ(shown, 2);
    ASSERT_NE(f().formPrinter(), nullptr);
    EXPECT_FALSE(f().formPrinter()->isVisible());
    // Shutdown unloads it.
    f().close();
    EXPECT_EQ(f().formPrinter(), nullptr);
}

TEST_F(ReportTest, AFailedPrintAsksForAPrinterAndKeepsTheDialogOpen) {
    openFile(true);
    struct Case {
        const char* what;
        std::function<void(paramwin::FormPrinter&)> spoil;
    };
    const std::string unwritable = dir.filePath("missing/folder/report.pdf").toStdString();
    const Case cases[] = {
        {"no entry chosen", [](paramwin::FormPrinter& d) { d.Combo1.setListIndex(-1); }},
        {"the printer cannot be written",
         [&](paramwin::FormPrinter&) { platform::PrinterPage::setDefaultPdfOutput(unwritable); }},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        bool openAfterPrint = false;
        platform::Form::setModalRunner([&](platform::Form& w) {
            auto& d = static_cast<paramwin::FormPrinter&>(w);
            d.Combo1.setText(platform::PrinterPage::kPdfFile);
            c.spoil(d);
            d.cmdPrint.press();
            openAfterPrint = d.isVisible();
            d.cmdCancel.press();
        });
        f().mnuPrint.trigger();
        ASSERT_EQ(dialogs.asked().size(), 1u) << c.what;
        EXPECT_EQ(dialogs.last().text, "Please select a printer!") << c.what;
        EXPECT_EQ(dialogs.last().buttons, platform::Buttons::OK);
        EXPECT_EQ(dialogs.last().title, platform::Dialogs::programTitle());
        EXPECT_TRUE(openAfterPrint) << c.what;
        platform::PrinterPage::setDefaultPdfOutput(pdf.toStdString());
    }
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(unwritable)));
}

// Without any printer the dialog says so when it first opens, still opens with
// an empty list, and PRINT asks for a printer. Runs in a child process whose
// print system has no server to ask.
TEST(ReportWithoutPrinters, SaysNoPrintersAreAvailable) {
    if (!qEnvironmentVariableIsSet("QM_TEST_NO_PRINTERS")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QM_TEST_NO_PRINTERS", "1");
        env.insert("CUPS_SERVER", QDir::temp().filePath("qm-no-cups-server"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=ReportWithoutPrinters.SaysNoPrintersAreAvailable"});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    ASSERT_TRUE(platform::PrinterPage::Printers().empty()) << "the child still sees printers";
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    paramset::Module1 m;
    paramwin::Form1 form(m, dialogs, dir.path().toStdString());
    // Loading the dialog says it; it still opens.
    paramwin::FormPrinter d(m, form.editor(), dialogs);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    const std::string after = dialogs.last().text;
    const int entries = d.Combo1.ListCount();
    bool shown = false;
    platform::Form::setModalRunner([&](platform::Form&) {
        shown = true;
        d.cmdPrint.press();
        d.cmdCancel.press();
    });
    d.ShowModal();
    platform::Form::setModalRunner({});
    EXPECT_TRUE(shown);
    EXPECT_EQ(entries, 0);
    EXPECT_EQ(after, "No printers are available!");
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[0].buttons, platform::Buttons::OK);
    EXPECT_EQ(dialogs.asked()[0].title, platform::Dialogs::programTitle());
    EXPECT_EQ(dialogs.asked()[1].text, "Please select a printer!");
}

// Through a real print queue (CI sets QM_CUPS_PRINTER to a cups-pdf queue,
// which writes each job into ~/PDF). The report goes to the printer chosen in
// the list, not to the one that was current. The job is known by its text
// where the queue keeps it, else by its look (printed_job.h).
TEST_F(ReportTest, PrintsThroughTheChosenSystemQueue) {
    const QString queue = qEnvironmentVariable("QM_CUPS_PRINTER");
    if (queue.isEmpty()) GTEST_SKIP() << "QM_CUPS_PRINTER names no print queue";
    // The system's default printer is the one selected when nothing else is current.
    platform::PrinterPage::setDefaultPdfOutput("");
    {
        paramwin::FormPrinter fresh(m, f().editor(), dialogs);
        EXPECT_EQ(fresh.Combo1.Text(), QPrinterInfo::defaultPrinterName().toStdString());
    }
    platform::PrinterPage::setDefaultPdfOutput(pdf.toStdString());
    openFile(true);
    // A serial number of this run, to find its job among others.
    const std::string serial = std::to_string(QDateTime::currentMSecsSinceEpoch() % 100000000);
    f().txtSerial.setText(serial);
    // The report as it should look: the same print into a file.
    print();
    const QString reference = dir.filePath("reference.pdf");
    ASSERT_TRUE(QFile::rename(pdf, reference));
    const testsupport::PrintQueueTurn turn;
    QDir().mkpath(testsupport::printQueueFolder());
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    std::string currentBefore, shownAfter;
    print([&](paramwin::FormPrinter& d) {
        currentBefore = d.Combo1.Text();
        d.Combo1.setText(queue.toStdString());
    });
    EXPECT_EQ(currentBefore, platform::PrinterPage::kPdfFile);
    EXPECT_FALSE(QFile::exists(pdf)) << "the report went to the printer that was current";
    const auto job = testsupport::waitForPrintedJob(start, "SN: " + serial, reference);
    ASSERT_TRUE(job) << "no job of this run in " << testsupport::printQueueFolder().toStdString();
    // Where the queue keeps the text, its lines and columns are the report's.
    if (job->readable) {
        const std::vector<std::string> lines = layoutLines(job->path);
        std::vector<std::string> want;
        for (const std::string& l : expectedReport(true, ""))
            want.push_back(simplified(l));
        ASSERT_EQ(lines.size(), want.size());
        EXPECT_NE(lines.front().find("QM5275 SN: " + serial + " DATE CODE: 1234"), std::string::npos);
        EXPECT_TRUE(std::equal(lines.begin() + 1, lines.end(), want.begin() + 1));
        const std::vector<std::string> columns = columnLines(job->path);
        const std::vector<std::string> exact = withText(expectedReport(true, ""));
        ASSERT_EQ(columns.size(), exact.size());
        EXPECT_TRUE(std::equal(columns.begin() + 1, columns.end(), exact.begin() + 1));
    }
    QFile::remove(job->path);
    // After PRINT the list shows the chosen printer, and it stays the current one.
    print([&](paramwin::FormPrinter& d) {
        shownAfter = d.Combo1.Text();
        d.cmdCancel.press();
    });
    EXPECT_EQ(shownAfter, queue.toStdString());
    EXPECT_EQ(f().formPrinter()->currentPrinter(), queue.toStdString());
}
