#include "testfiles/saved_chart.h"

#include "acquisition/chooser.h"
#include "acquisition/module.h"
#include "acquisition/path_line.h"
#include "acquisition/replay.h"
#include "acquisition/session.h"
#include "acquisition/settings_windows.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/numbers.h"

#include <QString>
#include <algorithm>

namespace testfiles {

using acquisition::oneDecimalText;
using acquisition::regionalText;

// The screen: picEnroll, y growing upwards, every value drawn as it is.
const ChartStyle kPreviewStyle{
    "No File Selected, File Must Be Loaded Before Print Viewing",
    /*pageCoordinates*/ false,
    /*clampAboveTop*/ false,
    /*nothingOnBadFile*/ false,
    "The preview stops at this file; the files before it are drawn.",
    /*fileLineX*/ 1.0 / 3,
    Anchor::Top,
    -1.0 / 25,
    ", ",
    /*fileLineFontSize*/ 6,
    Anchor::Zero,
    /*footerFontSize*/ 6,
    Anchor::Top,
    /*legendFontSize*/ 6,
    /*restoredFontSize*/ 8,
    " sec. per div.",
};

// The paper: the default printer's page, y growing downwards.
const ChartStyle kPrinterStyle{
    "No File Selected, File Must Be Loaded Before Printing",
    /*pageCoordinates*/ true,
    /*clampAboveTop*/ true,
    /*nothingOnBadFile*/ true,
    "Nothing was printed; the chosen files are kept.",
    /*fileLineX*/ 1.0 / 2,
    Anchor::Bottom,
    1.0 / 50,
    ",  ",
    /*fileLineFontSize*/ 8,
    Anchor::Top,
    /*footerFontSize*/ 12,
    Anchor::FooterLine,
    /*legendFontSize*/ 8,
    /*restoredFontSize*/ 0,
    " sec. per div",
};

SavedChart::SavedChart(acquisition::Session& s, platform::DrawingSurface& surface, const ChartStyle& style,
                       ChartValues values, int& pen)
    : s_(s), surface_(surface), style_(style), v_(values), pen_(pen) {}

std::vector<std::pair<int, std::string>> SavedChart::chosenFiles(acquisition::Session& s) {
    std::vector<std::pair<int, std::string>> out;
    const int names = s.chooser ? s.chooser->ChosenCount() : 0;
    for (int n = 0; n < names && n < acquisition::kGraphFileSlots; ++n)
        if (!s.GraphFiles[n].empty()) out.emplace_back(n, s.GraphFiles[n]);
    return out;
}

bool SavedChart::run(const std::function<bool()>& ready) {
    auto message = [&](const std::string& t) {
        s_.dialogs.messageBox(t, platform::Buttons::OK, platform::Icon::None, "QM5275");
    };
    v_.width = W;
    axesDone_ = false;
    const auto files = chosenFiles(s_);
    if (files.empty()) {
        message(style_.noFileMessage);
        return false;
    }
    if (ready && !ready()) return false;
    std::vector<acquisition::TestFileContents> read;
    read.reserve(files.size());
    std::string error;
    for (const auto& file : files) {
        try {
            read.push_back(acquisition::readTestFile(file.second, samples_.slot.size()));
        } catch (const acquisition::TestFileError& e) {
            error = std::string(e.what()) + " " + style_.stoppedTail;
            break;
        }
    }
    if (!error.empty() && style_.nothingOnBadFile) {
        message(error);
        return false;
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        readFile(read[i]);
        drawAxes();
        plotCurve();
        printFileLine(files[i].first, files[i].second);
        axesDone_ = true;
    }
    axesDone_ = false;
    if (!error.empty()) {
        message(error);
        return false;
    }
    drawHeader();
    return true;
}

void SavedChart::readFile(const acquisition::TestFileContents& f) {
    acquisition::fillFileHeader(s_.fileHeader, f, acquisition::HeaderUse::All);
    v_.top = f.top;
    v_.bottom = f.bottom;
    v_.zero = f.zero;
    const std::size_t n = std::min(f.samples.size(), samples_.slot.size());
    std::copy_n(f.samples.begin(), n, samples_.slot.begin());
    samples_.linesRead = static_cast<int>(n);
}

double SavedChart::at(double v) const {
    return style_.pageCoordinates ? static_cast<double>(v_.bottom) + v_.top - v : v;
}

double SavedChart::footerLine() const {
    return platform::roundHalfEven(v_.zero - 0.2 * (v_.top - v_.zero));
}

double SavedChart::anchor(Anchor a) const {
    switch (a) {
    case Anchor::Top:
        return v_.top;
    case Anchor::Bottom:
        return v_.bottom;
    case Anchor::Zero:
        return v_.zero;
    case Anchor::FooterLine:
        return footerLine();
    }
    return 0;
}

void SavedChart::text(double x, double y, const std::string& t) {
    surface_.setCurrentX(x);
    surface_.setCurrentY(y);
    surface_.Print(t);
    texts_.push_back(t);
}

void SavedChart::restoreFont() {
    if (style_.restoredFontSize > 0) surface_.setFontSize(style_.restoredFontSize);
}

void SavedChart::drawAxes() {
    const double top = v_.top, bottom = v_.bottom, zero = v_.zero;
    const double d = top - zero, range = top - bottom;
    surface_.Scale(-platform::roundHalfEven(W / 10.0), at(top + range / 20), W + W / 10.0, at(bottom - range / 20));
    if (axesDone_) return;
    const platform::Color ink = surface_.ForeColor();
    surface_.Line(0, at(top), 0, at(bottom), ink);
    surface_.Line(-platform::roundHalfEven(W / 10.0), at(zero), W, at(zero), ink);

    const double fullScale = platform::leniently(s_.fileHeader.FileMaxFlow);
    const double tick = W / 50.0;
    auto yTick = [&](double v, int k) {
        surface_.Line(-tick, at(v), tick, at(v), ink);
        const std::string label = oneDecimalText(fullScale / 10 * k);
        text(-(tick + surface_.TextWidth(label + " ")), at(v + surface_.TextHeight(" ") / 2), label);
    };
    const double step = platform::roundHalfEven(d / 10);
    if (step == 0) {
        // The top within 5 counts of the zero line: one tick, at the top.
        yTick(top, 0);
    } else {
        int k = 0;
        for (double v = zero; step > 0 ? v <= top : v >= top; v += step, ++k)
            yTick(v, k);
        if (k < 11) yTick(top, k);
    }

    for (int x = 0; x <= W; x += 100) {
        surface_.Line(x, at(zero + d / 50), x, at(zero - d / 50), ink);
        const std::string label = oneDecimalText(static_cast<double>(s_.fileHeader.FileSecPerDiv) * x / 10);
        text(x - surface_.TextWidth(label + " ") / 4, at(zero - d / 50), label);
    }
    surface_.Line(W, at(zero + d / 50), W, at(zero - d / 50), ink);
}

void SavedChart::plotCurve() {
    pen_ = acquisition::nextFilePen(pen_);
    const acquisition::FileHeader& h = s_.fileHeader;
    const platform::Color trace = acquisition::GetPlotColour(s_, pen_);
    const platform::Color compensated = acquisition::GetPlotColour(s_, pen_ + 1);
    const platform::Color leakColour = acquisition::GetPlotColour(s_, pen_ + 2);
    const double fullScale = platform::leniently(h.FileMaxFlow);
    // A full-scale flow of 0 has no leak-limit height.
    const bool leakLine = s_.graphSetup().LeakLimitCheckBox.Value() == 1 && fullScale != 0;
    const double leakY = leakLine ? at(h.FileLeakLimit / fullScale * (v_.top - v_.zero) + v_.zero) : 0;
    const double comp = h.FileTempComp;
    auto& slot = samples_.slot;
    // The curve runs while the positions grow: it ends at the blank last line,
    // and at the last line read from this file in any case (the slots beyond
    // it hold what the previous file of the run left there).
    const int lastLine = samples_.linesRead - 1;
    int segments = 0;
    while (segments < lastLine && segments < W - 1 && slot[segments].pos < slot[segments + 1].pos)
        ++segments;
    if (style_.clampAboveTop)
        for (int i = 0; i <= segments && segments > 0; ++i)
            slot[i].value = std::min(slot[i].value, v_.top);
    // Each of the three lines is drawn whole before the next, so that the pen
    // changes three times a file rather than at every segment (a printed page
    // of many files would otherwise take seconds to build).
    for (int i = 0; i < segments; ++i)
        surface_.Line(slot[i].pos, at(slot[i].value), slot[i + 1].pos, at(slot[i + 1].value), trace);
    for (int i = 0; i < segments; ++i)
        if (slot[i].status == "R")
            surface_.Line(slot[i].pos, at(slot[i].value + comp), slot[i + 1].pos, at(slot[i + 1].value + comp),
                          compensated);
    // The leak-limit segments at one height join into one line.
    if (leakLine && segments > 0) surface_.Line(slot[0].pos, leakY, slot[segments].pos, leakY, leakColour);
}

void SavedChart::printFileLine(int slot, const std::string& path) {
    // The footer from its first comma on, with the character before it.
    const QString footer = QString::fromStdString(s_.fileHeader.FileFooter);
    const qsizetype k = footer.indexOf(QLatin1Char(',')) + 1;
    const std::string tail = footer.right(k + 1).toStdString();
    surface_.setFontSize(style_.fileLineFontSize);
    // A long path gives way before the line runs off the right edge: its
    // folders are shortened in the middle, the file's name and time stay.
    const double x = W * style_.fileLineX;
    const double room = surface_.ScaleLeft() + surface_.ScaleWidth() - x;
    const std::string line = acquisition::lineWithShortenedPath(
        {}, path, style_.fileLineSeparator + tail, room, [&](const std::string& t) { return surface_.TextWidth(t); });
    text(x, anchor(style_.fileLineAnchor) + (v_.top - v_.zero) * style_.fileLineStep * slot, line);
    restoreFont();
}

void SavedChart::drawHeader() {
    const double x0 = -platform::roundHalfEven(W / 10.0);
    surface_.setFontSize(style_.footerFontSize);
    text(0, anchor(style_.footerAnchor) - (v_.zero - footerLine()) / 2, s_.fileHeader.FileFooter);
    surface_.setFontSize(style_.legendFontSize);
    parameterLegend((W - x0) / 20, anchor(style_.legendAnchor));
    restoreFont();
}

void SavedChart::parameterLegend(double x, double yStart) {
    const acquisition::FileHeader& h = s_.fileHeader;
    struct Line {
        const char* label;
        std::string value;
    };
    std::vector<Line> lines{
        {"Part Number :", regionalText(h.FilePartNumber)},
        {"Time Base :", regionalText(h.FileTimeBase) + style_.timeBaseSuffix},
        {"Fill Time :", regionalText(h.FileFillTime)},
        {"Stab Time :", regionalText(h.FileStabTime)},
        {"Read Time :", regionalText(h.FileReadTime)},
        {"Leak Limit :", regionalText(h.FileLeakLimit)},
        {"Cal Leak :", regionalText(h.FileCalLeak)},
        {"Flow Zero :", regionalText(h.FileFlowZero)},
        {"Max Slope :", regionalText(h.FileMaxSlope)},
        {"Min Flow :", regionalText(h.FileMinFlow)},
        {"Press Tol :", regionalText(h.FilePressureTol)},
        // No line of a test data file holds a pressure: it stays 0.
        {"Pressure :", regionalText(h.FilePressure)},
        {"Version :", regionalText(h.FileVersion)},
        {"Flow Slope Limit :", regionalText(h.FileFlowSlopeLim)},
        {"Press Reference :", regionalText(h.FilePressReference)},
        {"Flow Negative Limit :", regionalText(h.FileFlowNegLimit)},
    };
    // The newer firmware's values, while an instrument of that firmware is connected.
    if (s_.pkt.VersionCode.substr(0, 2) == "40") {
        lines.push_back({"Maximum POS Flow Limit (end of Zero time) :", regionalText(h.FileMaxSlope)});
        lines.push_back({"Maximum Neg Flow Limit (end of Zero time) :", regionalText(h.FileMinFlow)});
        lines.push_back({"Zero Time :", regionalText(h.FileZeroTime)});
        lines.push_back({"TC Factor :", regionalText(h.FileTCFactor)});
    }
    surface_.setCurrentY(yStart);
    for (const Line& l : lines) {
        surface_.setCurrentX(x);
        const std::string t = l.label + l.value;
        surface_.Print(t);
        texts_.push_back(t);
    }
}

} // namespace testfiles
