#pragma once
// Saved test data files written line by line for the replay, preview and
// printing tests, the chooser set to pick them, and pixel checks on a chart.
#include "acquisition/session.h"
#include "platform/drawing.h"
#include "platform/files.h"
#include "testfiles/load_form.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport {

// A test data file as QM5275 writes it; every line can be replaced as a whole.
struct SavedTest {
    std::string footer = "Part #1  ,Set Pressure: 100 PSI,  Cal Leak: 10 SCCM,  Thursday, June 4, 2026,  10:30:00";
    // top, bottom, zero-flow line, seconds per division, full-scale flow
    std::string line2 = "1000,400,500,1.6,10";
    // part number, fill, stabilisation, read time, version, flow slope limit, set pressure
    std::string line3 = "1,5,5,10,3.72,10,100";
    // leak limit, calibration leak, flow zero, negative flow limit, pressure tolerance, time base
    std::string line4 = "5,10.6,490,10,20,0.1";
    // maximum slope, TC factor, minimum flow, zero time, test series
    std::string line5 = "10,0.5,5,0,\"A1\"";
    std::vector<std::string> samples;
    bool quoteFooter = true;

    SavedTest& sample(int pos, int value, int comp = 0, const std::string& status = "R") {
        samples.push_back(std::to_string(pos) + "," + std::to_string(value) + "," + std::to_string(comp) +
                          ",\"" + status + "\"");
        return *this;
    }
    // A flat trace at one value from x = a to x = b in steps of 10.
    SavedTest& flat(int a, int b, int value, int comp = 0, const std::string& status = "R") {
        for (int x = a; x <= b; x += 10)
            sample(x, value, comp, status);
        return *this;
    }
    // The slot after the newest sample, which ends every file QM5275 writes.
    SavedTest& blankLast(int comp = 0) {
        samples.push_back("0,0," + std::to_string(comp) + ",\"\"");
        return *this;
    }
    std::string text() const {
        platform::CrLfText t;
        t.line(quoteFooter ? platform::quoted(footer) : footer);
        t.line(line2).line(line3).line(line4).line(line5);
        for (const std::string& s : samples)
            t.line(s);
        return t.text();
    }
};

inline std::string writeSaved(const std::string& folder, const std::string& name, const SavedTest& t) {
    std::string path = platform::joinPath(folder, name);
    platform::replaceFile(path, t.text());
    return path;
}

// Picks the named files of a folder in the chooser, in order, and presses OK.
inline void choose(testfiles::LoadForm& chooser, const std::string& folder, const std::vector<std::string>& names) {
    chooser.Dir1.setPath(folder);
    chooser.File1.Refresh();
    for (const std::string& n : names) {
        bool found = false;
        for (int i = 0; i < chooser.File1.ListCount() && !found; ++i)
            if (chooser.File1.List(i) == n) {
                chooser.File1.setListIndex(i);
                found = true;
            }
        ASSERT_TRUE(found) << n << " is not listed in " << folder;
    }
    chooser.OKButton_Click();
}

// The pixel of a picture at user coordinates, in the scale it has now.
inline QPoint devicePoint(const platform::PictureBox& pic, double x, double y) {
    const double dx = (x - pic.ScaleLeft()) / pic.ScaleWidth() * pic.deviceWidth();
    const double dy = (y - pic.ScaleTop()) / pic.ScaleHeight() * pic.deviceHeight();
    return QPoint(static_cast<int>(std::floor(dx)), static_cast<int>(std::floor(dy)));
}

inline platform::Color pixelAt(const QImage& img, QPoint p) {
    if (!img.valid(p)) return 0xFFFFFFFF;
    const QRgb c = img.pixel(p);
    return platform::rgb(qRed(c), qGreen(c), qBlue(c));
}

// Whether a pixel within one pixel of the point has the colour (lines land on
// whole pixels, a point's coordinates between them).
inline bool colourNear(const QImage& img, QPoint p, platform::Color c, int reach = 1) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (pixelAt(img, p + QPoint(dx, dy)) == c) return true;
    return false;
}
inline bool colourNear(const platform::PictureBox& pic, double x, double y, platform::Color c, int reach = 1) {
    return colourNear(pic.image(), devicePoint(pic, x, y), c, reach);
}

// The pens' colours at the design colour codes 14, 0, 8, 9, 10, 11, 12, 13.
inline platform::Color designPen(int pen) {
    static const int codes[8] = {14, 0, 8, 9, 10, 11, 12, 13};
    return platform::qbColor(codes[pen % 8]);
}

} // namespace testsupport
