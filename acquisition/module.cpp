/*
 * Turns the settings boxes and the current packet into the numbers, labels and texts that the live
 * chart and the save path use. The arithmetic itself lives in the scaling functions; the code here
 * gathers their inputs from the session's windows and puts the results back into the session or
 * into text boxes. Those boxes also carry data onward: UpdateScaling writes the plot range into
 * HistMaxValue and HistMinValue, and ScaleTrendChart later reads the chart's scale from there. The
 * zero-phase offset is kept in the session between packets, so its steps depend on packets being
 * handled in order.
 */
#include "acquisition/module.h"

#include "acquisition/leak_main_form.h"
#include "acquisition/scaling.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <QLocale>

namespace acquisition {

using platform::leniently;
using platform::numberText;

namespace {

// Read afresh at each call, so an edited box counts from the next calculation on. The offset comes
// from TempComp, not from HeldTempComp.
ScalingInputs inputs(Session& s) {
    ScalingInputs in;
    in.maximumFlow = leniently(s.setUp().MaximumFlow.Text());
    in.flowScaleFact = leniently(s.graphSetup().FlowScaleFact.Text());
    in.flowZero = leniently(s.graphSetup().FlowZero.Text());
    in.tempComp = s.TempComp;
    in.zeroShift = static_cast<ZeroShiftState>(s.setUp().ZeroShift.Value());
    return in;
}

} // namespace

std::int32_t GetMaxRawFlowCount(Session& s) {
    return maxRawFlowCount(inputs(s));
}

std::int32_t GetPlotBias(Session& s) {
    return plotBias(inputs(s));
}

// The top is worked out first because the bottom needs both its raw maximum and the PlotMax just
// stored. A cut top is still used; the message only warns of it.
void CalcPlotRange(Session& s) {
    ScalingInputs in = inputs(s);
    PlotTop top = plotTop(in);
    s.PlotMax = top.plotMax;
    if (top.cut)
        s.messages().messageBox("At maximum Y value. Y Axis Scaling Will Be Inaccurate",
                                platform::Buttons::OK, platform::Icon::None, "QM5275");
    s.PlotMin = plotBottom(in, top.maxRaw, s.PlotMax);
}

void SetTimeBoxes(Session& s, double p) {
    GraphSetup& g = s.graphSetup();
    g.SecPerDiv.setText(
        platform::fixedText(secPerDiv(p, s.chart.PixelsPerSample, s.chart.SkipSamples), 2, '.'));
    g.DivisionsDisplayed.setText(platform::fixedText(divisionsDisplayed(p), 1, '.'));
    // Multiplies the two texts just shown, already rounded, so the total agrees with what the user
    // sees: 7.7 divisions at 1.60 seconds give 12.3.
    g.TotalTimeDisplayed.setText(
        platform::fixedText(leniently(g.DivisionsDisplayed.Text()) * leniently(g.SecPerDiv.Text()), 1, '.'));
}

void UpdateScaling(Session& s) {
    GraphSetup& g = s.graphSetup();
    // The range is recomputed only when the packet's flow scale differs from the one remembered;
    // the boxes below are refilled at every call.
    if (s.pkt.PktFlowScale != s.LastFlowScale) CalcPlotRange(s);
    // A range computed with an offset that was not measured is computed again
    // at the next read start, so no wrong range is kept for later tests.
    // (A test without a zero phase has no offset to measure.)
    bool measured = s.TempCompMeasured;
    // A ZeroTimeCount that is not a number is passed over and leaves the measured flag as it was.
    platform::passOver([&] { measured = measured || platform::strictly(s.pkt.ZeroTimeCount, '.') == 0; });
    s.LastFlowScale = measured ? s.pkt.PktFlowScale : std::string();
    g.HistMaxValue.setText(std::to_string(s.PlotMax));
    g.HistMinValue.setText(std::to_string(s.PlotMin));
    SetTimeBoxes(s, g.paperLength());
    ScalingInputs in = inputs(s);
    g.FlowZeroYaxisValue.setText(numberText(static_cast<double>(GetPlotBias(s)) + in.flowZero, '.'));
    SerialForm& d = s.serialForm();
    d.UncompensatedMaximumRawFlowCount.setText(numberText(flowSpan(in) + in.flowZero, '.'));
    d.CompensatedMaximumRawFlowCount.setText(numberText(flowSpan(in) + in.flowZero + in.tempComp, '.'));
}

// Packet fields are read strictly, so an unreadable one fails the call instead of giving a wrong
// limit. PlotMax must already be up to date.
std::int32_t GetLeakLimitCount(Session& s) {
    return leakLimitCount(platform::strictly(s.pkt.PktFlowZero, '.'),
                          platform::strictly(s.pkt.PktLeakLimit, '.'),
                          leniently(s.setUp().MaximumFlow.Text()), s.PlotMax);
}

// Follows the test status from packet to packet: Y to Z stores the reading at the start of the
// zero phase, Z to F the one at its end. The offset is the factor times start minus end, so a
// factor of 0.5 with readings 120 and 100 gives 10. Other packets return the held offset, unless
// the zero time is 0, which clears it. PrevTestStatus is only read here and must still hold the
// preceding status.
std::int32_t GetTempCompOffset(Session& s) {
    double zeroTime = platform::strictly(s.pkt.ZeroTimeCount, '.');
    const std::string& prev = s.PrevTestStatus;
    const std::string& now = s.pkt.TestStatus;
    if (zeroTime > 0 && prev == "Y" && now == "Z") {
        s.ZeroStartCount = platform::toInt32(platform::strictly(s.pkt.FlowReading, '.'));
        s.ZeroStartSeen = true;
    } else if (zeroTime > 0 && prev == "Z" && now == "F") {
        // Only a zero phase seen from its start gives an offset; one whose
        // start was missed (plotting started inside it) keeps the last one.
        const bool seen = s.ZeroStartSeen;
        // Used up at once, so a later phase whose start was missed cannot be paired with this old
        // start count.
        s.ZeroStartSeen = false;
        s.TempCompMeasured = seen;
        if (!seen) return s.HeldTempComp;
        s.ZeroEndCount = platform::toInt32(leniently(s.pkt.FlowReading));
        // Subtracting as double keeps the difference of two large counts from overflowing 32 bits.
        s.HeldTempComp = platform::toInt32(platform::strictly(s.pkt.PktTCFactor, '.') *
                                           (static_cast<double>(s.ZeroStartCount) - s.ZeroEndCount));
        SerialForm& d = s.serialForm();
        d.InitialZeroCount.setText(std::to_string(s.ZeroStartCount));
        d.FinalZeroCount.setText(std::to_string(s.ZeroEndCount));
        d.TemperatureFactor.setText(s.pkt.PktTCFactor);
    } else if (zeroTime == 0) {
        s.HeldTempComp = 0;
        s.TempCompMeasured = true;
    }
    return s.HeldTempComp;
}

// Pens 8 to 11 share the boxes of pens 0 to 3, so pen 9 takes box 1. Another pen, or a colour code
// outside 0 to 15, draws in black.
platform::Color GetPlotColour(Session& s, int pen) {
    int box;
    if (pen >= 0 && pen <= 7)
        box = pen;
    else if (pen >= 8 && pen <= 11)
        box = pen - 8;
    else
        return platform::rgb(0, 0, 0);
    double code = platform::roundHalfEven(leniently(s.penColour().ColourSelect(box).Text()));
    if (code < 0 || code > 15) return platform::rgb(0, 0, 0);
    return platform::qbColor(static_cast<int>(code));
}

std::string MakePlotFooter(Session& s) {
    return MakePlotFooter(s, s.localNow());
}

std::string MakePlotFooter(Session& s, const QDateTime& now) {
    QM5275SetUp& u = s.setUp();
    const QLocale& loc = platform::regionalLocale();
    std::string date = loc.toString(now.date(), QString::fromStdString(platform::longDateFormat())).toStdString();
    std::string time = loc.toString(now.time(), QString::fromStdString(platform::longTimeFormat())).toStdString();
    return "Part #" + u.PartNumber.Text() + "  ,Set Pressure: " + u.PressReference.Text() + " PSI" +
           ",  Cal Leak: " + u.CalLeak.Text() + " SCCM" + ",  " + date + ",  " + time;
}

// The extension number is advanced before the name is built, and automatic mode uses it without
// asking. Otherwise it is offered as the default; an empty answer takes the advance back and
// returns an empty name, which callers must treat as no save.
std::string MakeSaveFileName(Session& s) {
    s.SaveExtNumber = nextExtNumber(s.SaveExtNumber);
    std::string base = datePart(s.localNow().date()) + s.setUp().TestSeries.Text();
    std::string number;
    if (s.main && s.main->automaticMode()) {
        number = s.SaveExtNumber;
    } else {
        std::string answer = s.dialogs.inputBox(
            "File will be saved to todays date, " + base + ".N where N is file extension number and " + base +
                " is the file name (today's date)",
            "Add File Extension Number To " + base + ".", s.SaveExtNumber);
        if (answer.empty()) {
            s.SaveExtNumber = takenBackExtNumber(s.SaveExtNumber);
            return {};
        }
        // A typed number goes into this name only; SaveExtNumber keeps the proposed one.
        number = answer;
    }
    return base + "." + number;
}

// Takes the limits from the text boxes, so these must be filled first, as Form_Load does with 4095
// and 0. Also needs the main window to exist.
void ScaleTrendChart(Session& s, std::int16_t width, std::int16_t& top, std::int16_t zero,
                     std::int16_t& bottom) {
    GraphSetup& g = s.graphSetup();
    // One after the other: a bottom that is no number leaves the new top set and the scale as it was.
    top = platform::toInt16(platform::strictly(g.HistMaxValue.Text(), '.'));
    bottom = platform::toInt16(platform::strictly(g.HistMinValue.Text(), '.'));
    s.main->LeftRightScreen.Scale(0, top, width, bottom);
}

void ResetTrendChart(Session& s) {
    s.chart.ChartWidth = kChartWidth;
    ScaleTrendChart(s, s.chart.ChartWidth, s.chart.ChartMax, s.chart.ChartZero, s.chart.ChartMin);
}

// Eleven labels in tenths of the maximum flow: with 5, label 3 reads 1.5 and label 10 reads 5.
void LabelYAxis(Session& s) {
    double f = leniently(s.setUp().MaximumFlow.Text());
    for (int i = 0; i <= 10; ++i)
        s.main->Axis[i]->setCaption(numberText(f / 10 * i, '.'));
}

} // namespace acquisition
