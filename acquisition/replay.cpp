// The replay of saved test files on the live chart ("&Graph File"): each
// chosen file in a pen of its own, through the trend recorder's own point
// routine, with the file's range, labels and set-up values loaded first.
#include "acquisition/replay.h"

#include "acquisition/chooser.h"
#include "acquisition/leak_main_form.h"
#include "acquisition/path_line.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "acquisition/test_file_reader.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/numbers.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <limits>

namespace acquisition {

int nextFilePen(int pen) {
    if (pen == 0) pen = 1;
    return pen == 9 ? 2 : pen + 1;
}

std::string oneDecimalText(double value) {
    return platform::regionalLocale().toString(value, 'f', 1).toStdString();
}

std::string regionalText(float value) {
    return platform::singleText(value, platform::regionalDecimalSeparator());
}

namespace {

constexpr const char* kNoFileForGraphing = "No File Selected, File Must Be Loaded Before Graphing";

// Runs `f` when the scope ends, however it ends.
template <class F> struct AtEnd {
    F f;
    ~AtEnd() { f(); }
};
template <class F> AtEnd(F) -> AtEnd<F>;

void holdActions(QMenu* menu, std::vector<std::function<void()>>& giveBack) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu()) holdActions(a->menu(), giveBack);
        giveBack.push_back([a, was = a->isEnabled()] { a->setEnabled(was); });
        a->setEnabled(false);
    }
}

// Lets the window repaint and move while a long replay runs; events are
// looked at every few milliseconds, which keeps it responsive at a fraction
// of the cost of looking before every sample.
class EventPump {
public:
    void operator()() {
        if (since_.isValid() && since_.elapsed() < 5) return;
        QCoreApplication::processEvents();
        since_.start();
    }

private:
    QElapsedTimer since_;
};

} // namespace

void LeakMainForm::holdCommands(bool held) {
    if (!held) {
        for (auto it = heldCommands_.rbegin(); it != heldCommands_.rend(); ++it)
            (*it)();
        heldCommands_.clear();
        return;
    }
    for (QAction* top : menuBar()->actions())
        if (top->menu()) holdActions(top->menu(), heldCommands_);
    for (platform::CommandButton* b : {&Stop_Command, &Command2, &Command4, &Reset_Command}) {
        heldCommands_.push_back([b, was = b->Enabled()] { b->setEnabled(was); });
        b->setEnabled(false);
    }
}

void LeakMainForm::showReplayFooter(const std::string& path, const std::string& footer) {
    const std::string lead = "Graphing File  ", tail = ",  " + footer;
    QWidget* label = PlotFooter.widget();
    const QFontMetrics metrics(label->font());
    const std::string shown = lineWithShortenedPath(
        lead, path, tail, label->contentsRect().width(),
        [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromStdString(t)); });
    const std::string whole = lead + path + tail;
    PlotFooter.setCaption(shown);
    PlotFooter.setToolTipText(whole);
    label->setAccessibleName(QString::fromStdString(whole));
}

void LeakMainForm::clearFooter() {
    PlotFooter.setCaption({});
    PlotFooter.setToolTipText({});
    PlotFooter.widget()->setAccessibleName({});
}

LeakMainForm::ChartPicture LeakMainForm::chartPicture() {
    ChartPicture p;
    p.chartMax = s_.chart.ChartMax;
    p.chartMin = s_.chart.ChartMin;
    p.left = LeftRightScreen.ScaleLeft();
    p.top = LeftRightScreen.ScaleTop();
    p.width = LeftRightScreen.ScaleWidth();
    p.height = LeftRightScreen.ScaleHeight();
    for (const auto& a : Axis)
        p.axis.push_back(a->Caption());
    for (const auto& t : TimeAxis)
        p.timeAxis.push_back(t->Caption());
    p.secPerDiv = NumberSecPerDiv.Caption();
    p.footer = PlotFooter.Caption();
    p.footerTip = PlotFooter.ToolTipText();
    p.footerName = PlotFooter.widget()->accessibleName().toStdString();
    return p;
}

void LeakMainForm::showChartPicture(const ChartPicture& p) {
    s_.chart.ChartMax = p.chartMax;
    s_.chart.ChartMin = p.chartMin;
    platform::passOver([&] { LeftRightScreen.Scale(p.left, p.top, p.left + p.width, p.top + p.height); });
    for (std::size_t i = 0; i < Axis.size() && i < p.axis.size(); ++i)
        Axis[i]->setCaption(p.axis[i]);
    for (std::size_t i = 0; i < TimeAxis.size() && i < p.timeAxis.size(); ++i)
        TimeAxis[i]->setCaption(p.timeAxis[i]);
    NumberSecPerDiv.setCaption(p.secPerDiv);
    PlotFooter.setCaption(p.footer);
    PlotFooter.setToolTipText(p.footerTip);
    PlotFooter.widget()->setAccessibleName(QString::fromStdString(p.footerName));
}

namespace {

// The values of record that a replay sets to draw its files: the set-up
// values, the full-scale flow, the time scale, the range and the packet
// fields that the point routine reads. All come back when the replay ends,
// so live plotting, saved tests and testconfig.txt keep the user's settings.
struct LiveSettings {
    std::vector<std::pair<platform::TextBox*, std::string>> texts;
    std::vector<std::pair<platform::Control*, bool>> shown;
    std::string totalTime;
    std::int16_t plotMax, plotMin;
    std::string zeroTime, testStatus, prevTestStatus;
    std::int32_t tempComp, fileTempComp;

    explicit LiveSettings(Session& s) {
        QM5275SetUp& u = s.setUp();
        GraphSetup& g = s.graphSetup();
        for (platform::TextBox* b :
             {&u.LeakLimit, &u.Version, &u.PartNumber, &u.PressReference, &u.FlowZero, &u.TimeBase, &u.FillTime,
              &u.StabTime, &u.ReadTime, &u.CalLeak, &u.PressureTol, &u.FlowSlopeLim, &u.FlowNegLimit, &u.MinFlow,
              &u.MaxSlope, &u.ZeroTime, &u.TCFactor, &u.MaximumFlow, &g.SecPerDiv})
            texts.emplace_back(b, b->Text());
        for (platform::Control* c : std::initializer_list<platform::Control*>{
                 &u.MinFlow, &u.MaxSlope, &u.ZeroTime, &u.TCFactor, &u.Text4, &u.Text5, &u.Text9, &u.Text14})
            shown.emplace_back(c, c->Visible());
        totalTime = g.TotalTimeDisplayed.Text();
        plotMax = s.PlotMax;
        plotMin = s.PlotMin;
        zeroTime = s.pkt.ZeroTimeCount;
        testStatus = s.pkt.TestStatus;
        prevTestStatus = s.PrevTestStatus;
        tempComp = s.TempComp;
        fileTempComp = s.FileTempComp;
    }
    void putBack(Session& s) const {
        for (const auto& [box, text] : texts)
            platform::passOver([&] { box->setText(text); });
        for (const auto& [control, visible] : shown)
            control->setVisible(visible);
        s.graphSetup().TotalTimeDisplayed.setText(totalTime);
        s.PlotMax = plotMax;
        s.PlotMin = plotMin;
        s.pkt.ZeroTimeCount = zeroTime;
        s.pkt.TestStatus = testStatus;
        s.PrevTestStatus = prevTestStatus;
        s.TempComp = tempComp;
        s.FileTempComp = fileTempComp;
    }
};

} // namespace

void LeakMainForm::Graph_Click() {
    if (replaying_) return;
    replaying_ = true;
    s_.ReplayMode = -1;
    const LiveSettings live(s_);
    // The live chart's picture, shown again when plotting starts (a replay before it already kept it).
    if (!livePicture_) livePicture_ = chartPicture();
    holdCommands(true);
    AtEnd done{[&] {
        holdCommands(false);
        // The replayed drawing stays on the chart with its scale, labels and
        // footer until plotting starts; the settings are the user's again.
        const ChartPicture replayed = chartPicture();
        live.putBack(s_);
        showChartPicture(replayed);
        s_.ReplayMode = 0;
        replaying_ = false;
    }};
    auto message = [&](const std::string& text) {
        s_.dialogs.messageBox(text, platform::Buttons::OK, platform::Icon::None, "QM5275");
    };
    const int names = s_.chooser ? s_.chooser->ChosenCount() : 0;
    if (names == 0) {
        message(kNoFileForGraphing);
        return;
    }
    Command2_Click();
    Command4_Click();
    EventPump pump;
    const std::function<void()> letEventsIn = [&pump] { pump(); };
    int pen = 0;
    for (int i = 0; i < names && i < kGraphFileSlots; ++i) {
        pen = nextFilePen(pen);
        const std::string path = s_.GraphFiles[i];
        if (path.empty()) {
            message(kNoFileForGraphing);
            break;
        }
        TestFileContents f;
        try {
            f = readTestFile(path);
        } catch (const TestFileError& e) {
            clearFooter(); // it named the file drawn before
            message(std::string(e.what()) +
                    " The replay stops at this file; the traces drawn before it stay on the chart.");
            break;
        }
        if (!replayFile(path, f, pen, letEventsIn)) break;
        if (i + 1 < names) {
            PlotPos = 0;
            Text3.setText("0");
        }
    }
}

bool LeakMainForm::replayFile(const std::string& path, const TestFileContents& f, int pen,
                              const std::function<void()>& pump) {
    fillFileHeader(s_.fileHeader, f, HeaderUse::WithoutFooterAndSecPerDiv);
    const std::int16_t replayMax = f.top, replayMin = f.bottom;
    s_.chart.ChartMax = replayMax;
    s_.chart.ChartMin = replayMin;
    // The point routine reads the zero time as a number with ".".
    s_.pkt.ZeroTimeCount = platform::singleText(f.zeroTime, '.');
    s_.PrevTestStatus = std::string(1, 'Y');

    // The set-up values as QM5275 keeps them in its boxes: "." as the decimal
    // point, so the chart and a later save read them back whole.
    auto text = [](float v) { return platform::singleText(v, '.'); };
    QM5275SetUp& u = s_.setUp();
    u.LeakLimit.setText(text(f.leakLimit));
    u.Version.setText(text(f.version));
    u.PartNumber.setText(text(f.partNumber));
    u.PressReference.setText(text(f.pressReference));
    u.FlowZero.setText(text(f.flowZero));
    u.TimeBase.setText(text(f.timeBase));
    u.FillTime.setText(text(f.fillTime));
    u.StabTime.setText(text(f.stabTime));
    u.ReadTime.setText(text(f.readTime));
    u.LeakLimit.setText(text(f.leakLimit));
    u.CalLeak.setText(text(f.calLeak));
    u.PressureTol.setText(text(f.pressureTol));
    u.FlowSlopeLim.setText(text(f.flowSlopeLim));
    u.FlowNegLimit.setText(text(f.flowNegLimit));
    const bool newFirmware = f.version * 100.0f >= 40.0f && f.zeroTime > 0;
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &u.MinFlow, &u.MaxSlope, &u.ZeroTime, &u.TCFactor, &u.Text4, &u.Text5, &u.Text9, &u.Text14})
        c->setVisible(newFirmware);
    if (newFirmware) {
        u.MinFlow.setText(text(f.minFlow));
        u.MaxSlope.setText(text(f.maxSlope));
        u.ZeroTime.setText(text(f.zeroTime));
        u.TCFactor.setText(text(f.tcFactor));
    }

    GraphSetup& g = s_.graphSetup();
    const std::string secPerDiv = text(f.secPerDiv);
    NumberSecPerDiv.setCaption(secPerDiv);
    s_.PlotMax = replayMax;
    s_.PlotMin = replayMin;
    g.SecPerDiv.setText(secPerDiv);
    showReplayFooter(path, f.footer);
    const double fullScale = platform::leniently(f.maxFlow);
    for (int j = 0; j <= 10; ++j)
        Axis[j]->setCaption(oneDecimalText(fullScale / 10 * j));
    u.MaximumFlow.setText(f.maxFlow);
    LeftRightScreen.Scale(0, replayMax, platform::leniently(g.HistPaperLength.Text()), replayMin);

    // A full-scale flow of 0 gives no leak-limit line; the point stands.
    const bool leakLineFails =
        g.LeakLimitCheckBox.Value() == 1 && platform::leniently(u.MaximumFlow.Text()) == 0;
    // The trace starts at the file's own first sample: it never joins on to
    // the point that the file before it (one without the blank last line) or
    // the live chart left.
    s_.last = LastTrendPoint{std::numeric_limits<std::int16_t>::max(), 0, 0};
    for (const TestFileSample& sample : f.samples) {
        pump();
        if (exiting_) return false;
        std::int16_t x = sample.pos;
        std::int16_t v = sample.value;
        s_.FileTempComp = sample.tempComp;
        s_.fileHeader.FileTempComp = sample.tempComp;
        s_.pkt.TestStatus = sample.status;
        if (x < s_.chart.ChartWidth) {
            if (v >= replayMin && v <= replayMax) {
            } else if (v <= replayMin) {
                v = replayMin;
            } else if (v >= replayMax) {
                v = replayMax;
            }
            try {
                PlotTrendPoint(x, v, s_.chart.ChartWidth, pen);
            } catch (const platform::Failure&) {
                // As on the live line, a point that fails is passed over;
                // one whose only failure is the leak-limit line still counts
                // as the trace's last point.
                const double comp = static_cast<double>(v) + s_.FileTempComp;
                if (leakLineFails && comp >= -32768 && comp <= 32767)
                    s_.last = LastTrendPoint{x, v, static_cast<std::int16_t>(comp)};
            }
        }
        s_.PrevTestStatus = sample.status;
    }
    return true;
}

} // namespace acquisition
