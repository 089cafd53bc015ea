#pragma once
// Reading a saved test data file back: the five header lines and the sample
// lines, each line read with the layer's field reader. A file that cannot be
// opened, ends within its header or holds a line that does not read as the
// format says gives a TestFileError naming the file and the line; nothing of
// the file is taken then.
#include "acquisition/test_data_file.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace acquisition {

struct TestFileSample {
    std::int16_t pos = 0;
    std::int16_t value = 0;
    std::int32_t tempComp = 0;
    std::string status;
};

// One file as read: line 1, line 2 (the chart values as whole numbers, the
// full-scale flow as the text that was written), lines 3 to 5, the samples.
struct TestFileContents {
    std::string footer;
    std::int16_t top = 0, bottom = 0, zero = 0;
    float secPerDiv = 0;
    std::string maxFlow;
    float partNumber = 0, fillTime = 0, stabTime = 0, readTime = 0, version = 0, flowSlopeLim = 0,
          pressReference = 0;
    float leakLimit = 0, calLeak = 0, flowZero = 0, flowNegLimit = 0, pressureTol = 0, timeBase = 0;
    float maxSlope = 0, tcFactor = 0, minFlow = 0, zeroTime = 0;
    std::string testSeries;
    std::vector<TestFileSample> samples;
};

class TestFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the file; at most maxSamples sample lines are read (what follows
// them is not looked at). Throws TestFileError.
TestFileContents readTestFile(const std::string& path,
                              std::size_t maxSamples = std::numeric_limits<std::size_t>::max());
// The same from a file's text (`path` only names it in a message).
TestFileContents parseTestFile(const std::string& text, const std::string& path,
                               std::size_t maxSamples = std::numeric_limits<std::size_t>::max());

// Which header values a reader takes into FileHeader: the replay keeps the
// footer and the seconds per division of its own.
enum class HeaderUse { All, WithoutFooterAndSecPerDiv };
// Fills FileHeader from a file read; FileTempComp is the last sample line's
// offset (unchanged when the file holds no sample line).
void fillFileHeader(FileHeader& h, const TestFileContents& f, HeaderUse use);

} // namespace acquisition
