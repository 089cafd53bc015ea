/*
 * Turns flow settings and cycle times into chart limits, time scales and line heights, keeping no
 * state between calls. calcPlotRange runs plotTop before plotBottom, because the bottom needs both
 * the uncut full-scale count and the final top. Divisions by a caller's value go through divide,
 * which throws on zero instead of yielding infinity.
 */
#include "acquisition/scaling.h"

#include "platform/failure.h"
#include "platform/numbers.h"

namespace acquisition {

using platform::toInt16;
using platform::toInt32;

double divide(double a, double b) {
    if (b == 0) throw platform::Failure(platform::FailureKind::Other, "Division by zero");
    return a / b;
}

std::int32_t maxRawFlowCount(const ScalingInputs& in) {
    switch (in.zeroShift) {
    case ZeroShiftState::Unchecked:
        return toInt32(flowSpan(in) + in.flowZero + in.tempComp);
    case ZeroShiftState::Checked:
        return toInt32(flowSpan(in) + in.tempComp);
    case ZeroShiftState::Greyed:
        break;
    }
    return 0;
}

// With flowZero 100, span 1285 and tempComp 0, 100 - 257 = -157, so the bias is 157; with flowZero
// 490 the result is 233 and the bias 0.
std::int32_t plotBias(const ScalingInputs& in) {
    std::int32_t m = toInt32(in.flowZero - 0.2 * (flowSpan(in) + in.tempComp));
    return m < 0 ? -m : 0;
}

PlotTop plotTop(const ScalingInputs& in) {
    PlotTop t;
    t.maxRaw = maxRawFlowCount(in);
    double a = t.maxRaw;
    double b = plotBias(in);
    // The sum is formed in double, so two large 32-bit counts cannot overflow before the test.
    if (a + b <= 32767) {
        t.plotMax = toInt16(a + b);
    } else {
        t.plotMax = 32767;
        t.cut = true;
    }
    return t;
}

std::int16_t plotBottom(const ScalingInputs& in, std::int32_t maxRaw, std::int16_t plotMax) {
    double z = in.flowZero;
    // The sign is tested with the uncut count, while the value returned follows the possibly cut
    // or raised plotMax.
    double e = z - (maxRaw - z) * 0.2;
    if (e < 0) return 0;
    return toInt16(z - (plotMax - z) * 0.2);
}

PlotRange calcPlotRange(const ScalingInputs& in) {
    PlotTop t = plotTop(in);
    PlotRange r;
    r.plotMax = t.plotMax;
    r.cut = t.cut;
    r.plotMin = plotBottom(in, t.maxRaw, t.plotMax);
    return r;
}

std::int32_t leakLimitCount(double zp, double lp, double f, std::int16_t plotMax) {
    return toInt32(zp + divide(lp, f) * (plotMax - zp));
}

std::optional<TimeScale> timeScaleFor(double a) {
    struct Row {
        double lo, hi;
        TimeScale scale;
    };
    static const Row rows[] = {
        {385, 770, {"/10", 1, 9}}, {155, 384, {"/5", 1, 4}}, {78, 154, {"/2", 1, 1}}, {39, 77, {"X1", 1, 0}},
        {16, 38, {"X2", 2, 0}},    {10, 15, {"X5", 5, 0}},   {0, 9, {"X10", 10, 0}},
    };
    // Both bounds belong to the row, so 384 gives "/5" but 384.5 matches nothing.
    for (const Row& r : rows)
        if (a >= r.lo && a <= r.hi) return r.scale;
    return std::nullopt;
}

TimeScale nextTimeIncrement(const std::string& caption) {
    if (caption == "/10") return {"/5", 1, 4};
    if (caption == "/5") return {"/2", 1, 1};
    if (caption == "/2") return {"X1", 1, 0};
    if (caption == "X1") return {"X2", 2, 0};
    if (caption == "X2") return {"X5", 5, 0};
    if (caption == "X5") return {"X10", 10, 0};
    // "X10" and any unknown caption restart the cycle here.
    return {"/10", 1, 9};
}

double secPerDiv(double p, int pixelsPerSample, int skipSamples) {
    return divide(p / 77 * 0.1, pixelsPerSample) * (skipSamples + 1);
}

double divisionsDisplayed(double p) {
    return divide(11505 / 14.925, p) * 77;
}

double leakLimitLineY(std::int16_t chartMin, std::int16_t chartMax, double l, double f) {
    double span = static_cast<double>(chartMax) - chartMin;
    return chartMin + span / 6 + span * 5 / 6 * divide(l, f);
}

} // namespace acquisition
