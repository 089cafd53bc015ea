#pragma once
// testconfig.txt: two lines of comma-separated numbers with "." as the
// decimal point: trend mode, full-scale flow, screen-clear count, port,
// leak-limit line flag; then the eight plot colour codes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace acquisition {

// The values and their design values (those of a program without the file).
struct TestConfig {
    std::int16_t trendMode = 3; // 1 Continuous, 2 Single Test, 3 Automatic, 0 none
    float maximumFlow = 10;     // full-scale flow
    std::int16_t screenClearCount = 8;
    std::int16_t port = 1;          // 1, 2, or 0 when none
    std::int16_t leakLimitLine = 0; // the check box value 0, 1 or 2
    std::array<std::string, 8> colours{"14", "0", "8", "9", "10", "11", "12", "13"}; // put into the boxes as text
    int valuesRead = 0; // how many of the thirteen values the file held
    // The values that the text did not hold or that could not be read, each
    // named with the design value it took instead ("full-scale flow 10").
    std::vector<std::string> replaced;
};

// Reads the thirteen values in order. A value that the text does not hold,
// or that is no value of its kind (a trend mode or port of another number, a
// full-scale flow that is not a number above 0, a leak-limit value other than
// 0, 1 or 2, a colour code that is not a whole number 0 to 15, any text that
// is no number), takes its design value and is listed in `replaced`.
TestConfig parseTestConfig(const std::string& text);
// Every value at its design value, all listed in `replaced` (a file that cannot be read at all).
TestConfig designTestConfig();
// The start-up message for a testconfig.txt at `path` whose `replaced` values took their design values.
std::string replacedValuesMessage(const std::string& path, const TestConfig& c);

struct TestConfigValues {
    int trendMode = 0;
    double maximumFlow = 0;
    double screenClearCount = 0;
    int port = 0;
    int leakLimitLine = 0;
    std::array<double, 8> colours{};
};
// The file's text, CR LF after each line.
std::string formatTestConfig(const TestConfigValues& v);

} // namespace acquisition
