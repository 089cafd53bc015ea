#pragma once
// testconfig.txt: two lines of comma-separated numbers with "." as the
// decimal point: trend mode, full-scale flow, screen-clear count, port,
// leak-limit line flag; then the eight plot colour codes.
#include <array>
#include <cstdint>
#include <string>

namespace acquisition {

struct TestConfig {
    std::int16_t trendMode = 0; // 1 Continuous, 2 Single Test, 3 Automatic, 0 none
    float maximumFlow = 0;      // full-scale flow
    std::int16_t screenClearCount = 0;
    std::int16_t port = 0;              // 1, 2, or 0 when none
    std::int16_t leakLimitLine = 0;     // the check box value 0, 1 or 2
    std::array<std::string, 8> colours; // put into the colour boxes as text
    int valuesRead = 0;                 // how many of the thirteen values the file held
};

// Reads the thirteen values in order; a value the text does not hold is 0
// (numbers) or empty (colour codes), and a number that does not convert is 0.
TestConfig parseTestConfig(const std::string& text);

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
