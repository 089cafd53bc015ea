#pragma once
// The chart of saved tests as the preview window and the printed page show
// it: axes, one curve per chosen file, one line naming each file, the footer
// and the parameter legend of the last file read. One set of routines draws
// both; what differs between the screen and the paper is data (ChartStyle).
#include "acquisition/test_file_reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace acquisition {
class Session;
}
namespace platform {
class DrawingSurface;
}

namespace testfiles {

// A y position of the chart that the footer, the legend and the file lines are placed from.
enum class Anchor { Top, Bottom, Zero, FooterLine };

struct ChartStyle {
    // Shown when no chosen slot holds a name.
    const char* noFileMessage;
    // A surface whose y grows downwards: every value v of the axes and curves
    // is drawn at bottom + top - v so that the chart stands the same way up.
    bool pageCoordinates;
    // A sample above the chart's top is drawn at the top.
    bool clampAboveTop;
    // A file that cannot be read stops the run before anything is drawn (a
    // printed page goes out whole or not at all).
    bool nothingOnBadFile;
    // What the message about a file that cannot be read adds.
    const char* stoppedTail;
    // The line naming each file: x as a share of the width; y from the anchor
    // by step x D per slot number; the separator before the footer's tail.
    double fileLineX;
    Anchor fileLineAnchor;
    double fileLineStep;
    const char* fileLineSeparator;
    double fileLineFontSize;
    // The footer: y from the anchor less half the distance from the zero line to the footer line.
    Anchor footerAnchor;
    double footerFontSize;
    Anchor legendAnchor;
    double legendFontSize;
    // The size the font goes back to after the file line and the legend (0: none).
    double restoredFontSize;
    // Follows the time base in the legend.
    const char* timeBaseSuffix;
};

extern const ChartStyle kPreviewStyle;
extern const ChartStyle kPrinterStyle;

// The chart values an output writes: the preview writes the live chart's
// (ChartWidth, ChartMax, ChartMin, ChartZero), the printer its own copies.
struct ChartValues {
    std::int16_t& width;
    std::int16_t& top;
    std::int16_t& bottom;
    std::int16_t& zero;
};

// The printer's own chart values.
struct PrintChartValues {
    std::int16_t PrintWidth = 770, PrintMax = 0, PrintMin = 0, PrintZero = 0;
};

// The sample lines of the file being drawn: 773 slots; slots beyond the
// lines read keep what the previous file of the same run left there, and a
// curve never reaches them.
struct FileSamples {
    std::vector<acquisition::TestFileSample> slot = std::vector<acquisition::TestFileSample>(773);
    int linesRead = 0;
};

// One run of the preview or the printer output.
class SavedChart {
public:
    SavedChart(acquisition::Session& s, platform::DrawingSurface& surface, const ChartStyle& style,
               ChartValues values, int& pen);

    // The chosen files in slot order: (slot, path) for every slot with a name.
    static std::vector<std::pair<int, std::string>> chosenFiles(acquisition::Session& s);

    // The whole run: the chosen files, their curves, the footer and the
    // legend. `ready` runs once files are chosen and may stop the run (false)
    // before anything is read. True when the chart was drawn to its end.
    bool run(const std::function<bool()>& ready = {});

    // The texts drawn, in order (what a screen reader reads of the picture).
    const std::vector<std::string>& texts() const { return texts_; }

    // The steps of one file, in the order of a run.
    void readFile(const acquisition::TestFileContents& f);
    void drawAxes();
    void plotCurve();
    void printFileLine(int slot, const std::string& path);
    void drawHeader();
    void parameterLegend(double x, double yStart);

    static constexpr int W = 770;

private:
    double at(double v) const;
    double anchor(Anchor a) const;
    double footerLine() const;
    void text(double x, double y, const std::string& t);
    void restoreFont();

    acquisition::Session& s_;
    platform::DrawingSurface& surface_;
    const ChartStyle& style_;
    ChartValues v_;
    int& pen_;
    FileSamples samples_;
    bool axesDone_ = false;
    std::vector<std::string> texts_;
};

} // namespace testfiles
