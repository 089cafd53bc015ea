#pragma once
// The chart scaling in raw flow counts: the full-scale count, the plot bias,
// the chart range, the time scale chosen from a test's cycle time, and the
// leak-limit height. Pure arithmetic; the windows supply the values.
#include <cstdint>
#include <optional>
#include <string>

namespace acquisition {

// The zero-shift check box: unchecked 0, checked 1, greyed 2.
enum class ZeroShiftState { Unchecked = 0, Checked = 1, Greyed = 2 };

struct ScalingInputs {
    double maximumFlow = 0;   // F, full-scale flow in engineering units
    double flowScaleFact = 0; // S, raw counts
    double flowZero = 0;      // Z, raw counts
    std::int32_t tempComp = 0;
    ZeroShiftState zeroShift = ZeroShiftState::Unchecked;
};

// F x 10 x S / 20: the flow span in raw counts.
inline double flowSpan(const ScalingInputs& in) {
    return in.maximumFlow * 10 * in.flowScaleFact / 20;
}

// GetMaxRawFlowCount: the raw count of full-scale flow. Failure(Overflow) beyond 32 bits.
std::int32_t maxRawFlowCount(const ScalingInputs& in);
// GetPlotBias: how far the chart's bottom would fall below raw count 0 (0 or positive).
std::int32_t plotBias(const ScalingInputs& in);

struct PlotRange {
    std::int16_t plotMax = 0;
    std::int16_t plotMin = 0;
    bool cut = false; // the top was cut to 32767 ("At maximum Y value...")
};
// CalcPlotRange. Failure(Overflow) when a value leaves its whole-number range.
PlotRange calcPlotRange(const ScalingInputs& in);

// CalcPlotRange's two steps, which the program takes one after the other (the
// top, with its message, stands even when the bottom then fails).
struct PlotTop {
    std::int32_t maxRaw = 0; // a, GetMaxRawFlowCount
    std::int16_t plotMax = 0;
    bool cut = false;
};
PlotTop plotTop(const ScalingInputs& in);
std::int16_t plotBottom(const ScalingInputs& in, std::int32_t maxRaw, std::int16_t plotMax);

// GetLeakLimitCount: round(Zp + Lp / F x (PlotMax - Zp)); Failure when F is 0.
std::int32_t leakLimitCount(double pktFlowZero, double pktLeakLimit, double maximumFlow,
                            std::int16_t plotMax);

// The time scale of the chart.
struct TimeScale {
    std::string caption; // "/10", "/5", "/2", "X1", "X2", "X5", "X10"
    std::int16_t pixelsPerSample;
    std::int16_t skipSamples;
};
// The row for a cycle time in seconds, or nothing (above 770, below 0, between rows).
std::optional<TimeScale> timeScaleFor(double cycleSeconds);
// The time-increment button's cycle: the scale after the one with this caption.
TimeScale nextTimeIncrement(const std::string& caption);

// Seconds per division: P / 77 x 0.1 / pixels per sample x (skip + 1).
double secPerDiv(double paperLength, int pixelsPerSample, int skipSamples);
// Number of displayed divisions: 11505 / 14.925 / P x 77.
double divisionsDisplayed(double paperLength);

// Height of the leak-limit line: zero flow lies one sixth of the chart above
// its bottom, full-scale flow at its top. Failure when F is 0.
double leakLimitLineY(std::int16_t chartMin, std::int16_t chartMax, double leakLimit, double maximumFlow);

// A division that fails on a zero divisor as the old arithmetic did.
double divide(double a, double b);

} // namespace acquisition
