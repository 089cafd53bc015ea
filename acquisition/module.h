#pragma once
// The routines of QM5275's program-wide module: the scaling in raw counts
// read from the settings windows, the pen colours, the footer and the file
// name of a saved test, and the chart's scale.
#include "platform/controls.h"

#include <QDateTime>
#include <cstdint>
#include <string>

namespace acquisition {

class Session;

std::int32_t GetMaxRawFlowCount(Session& s);
std::int32_t GetPlotBias(Session& s);
void CalcPlotRange(Session& s);
void UpdateScaling(Session& s);
std::int32_t GetLeakLimitCount(Session& s);
std::int32_t GetTempCompOffset(Session& s);

// The colour of a pen 0 to 11; black for any other pen and for a colour code
// outside 0 to 15.
platform::Color GetPlotColour(Session& s, int pen);

std::string MakePlotFooter(Session& s);
// The same, of a moment already read off the clock.
std::string MakePlotFooter(Session& s, const QDateTime& now);
// The bare file name for the next saved test, or "" when the user gave no number.
std::string MakeSaveFileName(Session& s);

// Scales the live chart to the range boxes of the scaling window.
void ScaleTrendChart(Session& s, std::int16_t width, std::int16_t& top, std::int16_t zero,
                     std::int16_t& bottom);
void ResetTrendChart(Session& s);

// The Y-axis labels of the main window from the full-scale flow.
void LabelYAxis(Session& s);

// SecPerDiv, DivisionsDisplayed and TotalTimeDisplayed of the scaling window
// for a paper length, as a test start and a read start set them.
void SetTimeBoxes(Session& s, double paperLength);

} // namespace acquisition
