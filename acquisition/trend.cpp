// The trend recorder: one sample per decoded packet onto the live chart and
// into the history ring, with the automatic save and re-arm.
#include "acquisition/leak_main_form.h"
#include "acquisition/module.h"
#include "acquisition/scaling.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "platform/numbers.h"

#include <utility>

namespace acquisition {

using platform::leniently;

bool LeakMainForm::inTest() {
    const std::string& t = s_.pkt.TestStatus;
    bool zeroPhase = platform::strictly(s_.pkt.ZeroTimeCount, '.') > 0;
    return t == "S" || t == "R" || t == "F" || (t == "Z" && zeroPhase);
}

void LeakMainForm::PlotHist(std::int16_t& Y2) {
    if (PlotPos > 769) PlotPos = 0;
    if (PlotPos > 0) Text3.setText(std::to_string(PlotPos));
    if (s_.SkipCounter > s_.chart.SkipSamples) {
        s_.SkipCounter = 0;
        auto drawn = [&] {
            bool triggered = Trend_Screen_Item(1).Checked() || Trend_Screen_Item(2).Checked();
            bool test = inTest();
            return Trend_Screen_Item(0).Checked() || (triggered && test);
        };
        if (drawn()) {
            PlotTrendPoint(PlotPos, Y2, kChartWidth, PlotColourNumber);
            s_.ring.record(PlotPos, Y2, s_.pkt.TestStatus);
        }
        if (drawn()) {
            PlotPos = static_cast<std::int16_t>(PlotPos + s_.chart.PixelsPerSample);
            SampleTime = s_.now();
            ElapsedTime = SampleTime - StartTime;
            // The box's own total goes on: what it shows (or was typed or reset to) plus this interval.
            Text2.setText(platform::fixedText(leniently(Text2.Text()) + ElapsedTime, 1, '.'));
            StartTime = s_.now();
        }
    }
    s_.SkipCounter = static_cast<std::int16_t>(s_.SkipCounter + 1);
    const std::string& t = s_.pkt.TestStatus;
    if (s_.PrevTestStatus == "R" && t == "Y" && automaticMode()) Save_Click();
    if ((t == "Z" || t == "F") && s_.PrevTestStatus == "Y" && automaticMode()) {
        PlotTrendPoint(PlotPos, Y2, kChartWidth, PlotColourNumber);
        s_.PrevTestStatus = t;
        // The re-arm closes and reopens the port at the very packet that
        // began the zero phase: its start stays seen.
        const bool zeroStartSeen = s_.ZeroStartSeen;
        Command2_Click();
        Reset_Command_Click();
        Stop_Command_Click();
        s_.ZeroStartSeen = zeroStartSeen;
    } else {
        s_.PrevTestStatus = t;
    }
}

double LeakMainForm::deviceRow(double y) const {
    return (y - LeftRightScreen.ScaleTop()) / LeftRightScreen.ScaleHeight() * LeftRightScreen.deviceHeight();
}

// Something was drawn between the heights y1 and y2: when that may reach the
// row of the leak-limit line, the line is drawn again at the next point.
void LeakMainForm::touched(double y1, double y2) {
    if (!leakLine_.valid) return;
    double a = deviceRow(y1), b = deviceRow(y2), row = deviceRow(leakLine_.y);
    if (a > b) std::swap(a, b);
    if (b >= row - 2 && a <= row + 2) leakLine_.valid = false;
}

void LeakMainForm::PlotTrendPoint(std::int16_t& x, std::int16_t& value, int /*width*/, int pen) {
    if (s_.ReplayMode == 0) {
        s_.TempComp = GetTempCompOffset(s_);
        s_.serialForm().Temperature.setText(std::to_string(s_.TempComp));
    } else if (s_.ReplayMode == -1) {
        s_.TempComp = s_.FileTempComp;
    }
    std::int16_t comp = platform::toInt16(static_cast<double>(value) + s_.TempComp);
    const std::string& t = s_.pkt.TestStatus;
    LastTrendPoint& last = s_.last;
    if (automaticMode() && (t == "Z" || t == "F") && s_.PrevTestStatus == "Y") {
        x = 0;
        value = 0;
        comp = 0;
        last = LastTrendPoint{};
        LeftRightScreen.PSet(0, 0, GetPlotColour(s_, pen));
        touched(0, 0);
        if (platform::strictly(s_.pkt.ZeroTimeCount, '.') != 0)
            LeftRightScreen.PSet(0, 0, GetPlotColour(s_, pen + 1));
    }
    if (last.LastX < x) {
        LeftRightScreen.Line(x, value, last.LastX, last.LastY, GetPlotColour(s_, pen));
        touched(value, last.LastY);
        if (t == "R" && platform::strictly(s_.pkt.ZeroTimeCount, '.') != 0) {
            LeftRightScreen.Line(x, comp, last.LastX, last.LastYComp, GetPlotColour(s_, pen + 1));
            touched(comp, last.LastYComp);
        }
        if (s_.graphSetup().LeakLimitCheckBox.Value() == 1) {
            double y =
                leakLimitLineY(s_.chart.ChartMin, s_.chart.ChartMax, leniently(s_.setUp().LeakLimit.Text()),
                               leniently(s_.setUp().MaximumFlow.Text()));
            float yf = static_cast<float>(y);
            platform::Color colour = GetPlotColour(s_, pen + 2);
            LeakLineDrawn now{true, yf, colour, LeftRightScreen.ScaleTop(), LeftRightScreen.ScaleHeight()};
            const LeakLineDrawn& was = leakLine_;
            if (!was.valid || was.y != now.y || was.colour != now.colour || was.scaleTop != now.scaleTop ||
                was.scaleHeight != now.scaleHeight) {
                LeftRightScreen.Line(0, yf, s_.chart.ChartWidth, yf, colour);
                leakLine_ = now;
            }
        }
    }
    last.LastX = x;
    last.LastY = value;
    last.LastYComp = comp;
}

} // namespace acquisition
