#include "acquisition/testconfig.h"

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <cctype>
#include <cstdlib>
#include <limits>
#include <optional>

namespace acquisition {
namespace {

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::optional<double> number(const std::string& field) {
    try {
        return platform::strictly(field, '.');
    } catch (const platform::Failure&) {
        return std::nullopt;
    }
}

std::int16_t int16Of(const std::string& field) {
    auto v = number(field);
    if (!v) return 0;
    try {
        return platform::toInt16(*v);
    } catch (const platform::Failure&) {
        return 0;
    }
}

// The full-scale flow as a single-precision number. A value beyond that range,
// or one that is no finite number at all ("inf", "nan"), stands above every
// full scale (below it when negative): it becomes the largest single value of
// its sign, which the set-up box clamps like any other value beyond its range.
float fullScaleOf(const std::string& field) {
    constexpr float top = std::numeric_limits<float>::max();
    std::string t = trimmed(field);
    for (char& ch : t)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const bool negative = !t.empty() && t[0] == '-';
    const std::string word = !t.empty() && (t[0] == '-' || t[0] == '+') ? t.substr(1) : t;
    if (word == "inf" || word == "infinity" || word == "nan") return negative && word != "nan" ? -top : top;
    double v = 0;
    try {
        v = platform::strictly(t, '.');
    } catch (const platform::Failure& f) {
        // Beyond even double precision: its sign (or a tiny value's 0) from the C reader.
        if (f.kind() != platform::FailureKind::Overflow) return 0;
        v = std::strtod(t.c_str(), nullptr);
    }
    if (v > top) return top;
    if (v < -top) return -top;
    return static_cast<float>(v);
}

} // namespace

TestConfig parseTestConfig(const std::string& text) {
    TestConfig c;
    platform::FieldReader reader(text);
    std::array<std::string, 13> fields;
    int n = 0;
    while (n < 13 && !reader.atEnd()) {
        try {
            fields[n] = reader.next();
        } catch (const platform::Failure&) {
            break;
        }
        ++n;
    }
    c.valuesRead = n;
    if (n > 0) c.trendMode = int16Of(fields[0]);
    if (n > 1) c.maximumFlow = fullScaleOf(fields[1]);
    if (n > 2) c.screenClearCount = int16Of(fields[2]);
    if (n > 3) c.port = int16Of(fields[3]);
    if (n > 4) c.leakLimitLine = int16Of(fields[4]);
    for (int i = 0; i < 8; ++i) {
        if (5 + i >= n) break;
        std::string f = trimmed(fields[5 + i]);
        auto v = number(f);
        c.colours[i] = v ? platform::numberText(*v, '.') : f;
    }
    return c;
}

std::string formatTestConfig(const TestConfigValues& v) {
    using platform::numberText;
    std::string line1 = std::to_string(v.trendMode) + "," + numberText(v.maximumFlow, '.') + "," +
                        numberText(v.screenClearCount, '.') + "," + std::to_string(v.port) + "," +
                        std::to_string(v.leakLimitLine);
    std::string line2;
    for (int i = 0; i < 8; ++i) {
        if (i) line2 += ",";
        line2 += numberText(v.colours[i], '.');
    }
    platform::CrLfText t;
    t.line(line1).line(line2);
    return t.text();
}

} // namespace acquisition
