/*
 * Turns the settings text into a checked TestConfig, and values back into text. Parsing first
 * collects the raw fields, then checks each by its position; a refused or absent one leaves the
 * TestConfig member at its initial value and adds a named entry to replaced. The helpers turn
 * platform::Failure into an empty optional, so a field that is no number does not stop the checks
 * of the others. Writing uses the same field order, which both functions must keep in common.
 */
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
    // Only blanks: substr from npos would throw, so the empty result is given here.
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

std::optional<std::int16_t> int16Of(const std::string& field) {
    auto v = number(field);
    if (!v) return std::nullopt;
    try {
        return platform::toInt16(*v);
    } catch (const platform::Failure&) {
        return std::nullopt;
    }
}

// The full-scale flow as a single-precision number above 0. A value beyond
// that range (also "inf") stands above every full scale: it becomes the
// largest single value, which the set-up box clamps like any other value
// beyond its range. Anything else (no number, "nan", 0, a negative value, one
// too small for single precision) is no full-scale flow.
std::optional<float> fullScaleOf(const std::string& field) {
    constexpr float top = std::numeric_limits<float>::max();
    std::string t = trimmed(field);
    for (char& ch : t)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The plus sign is dropped only for this comparison; "-inf" does not match and is left to the
    // number reader.
    const std::string word = !t.empty() && t[0] == '+' ? t.substr(1) : t;
    if (word == "inf" || word == "infinity") return top;
    double v = 0;
    try {
        v = platform::strictly(t, '.');
    } catch (const platform::Failure& f) {
        // Beyond even double precision: its sign (or a tiny value's 0) from the C reader.
        if (f.kind() != platform::FailureKind::Overflow) return std::nullopt;
        // 1e400 becomes infinity here and ends as top; -1e400 becomes minus infinity and is
        // refused below.
        v = std::strtod(t.c_str(), nullptr);
    }
    // Written as a negation so that NaN, which compares false with any number, is refused too.
    if (!(v > 0)) return std::nullopt;
    // Tested before the cast, because converting a double beyond float's range is undefined.
    if (v > top) return top;
    const float single = static_cast<float>(v);
    // 1e-50 is above 0 as a double but becomes 0 as a float.
    if (!(single > 0)) return std::nullopt;
    return single;
}

const char* const kModeNames[4] = {"none", "Continuous", "Single Test Triggering", "Automatic Test Retriggering"};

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
            // After a failed read the later fields are not tried. If the fourth fails, n stays 3
            // and the port, the leak-limit line and all eight colours take their design values.
            break;
        }
        ++n;
    }
    c.valuesRead = n;
    auto replace = [&](const std::string& what) { c.replaced.push_back(what); };
    auto whole = [&](int i, int lo, int hi) -> std::optional<std::int16_t> {
        if (i >= n) return std::nullopt;
        auto v = int16Of(fields[i]);
        if (!v || *v < lo || *v > hi) return std::nullopt;
        return v;
    };
    if (auto v = whole(0, 0, 3))
        c.trendMode = *v;
    else
        replace(std::string("trend mode ") + kModeNames[c.trendMode]);
    if (auto v = n > 1 ? fullScaleOf(fields[1]) : std::nullopt)
        c.maximumFlow = *v;
    else
        replace("full-scale flow " + platform::singleText(c.maximumFlow, '.'));
    // The bounds span the whole int16 range, so only an absent field or one that int16Of cannot
    // convert is refused.
    if (auto v = whole(2, -32768, 32767))
        c.screenClearCount = *v;
    else
        replace("screen-clear count " + std::to_string(c.screenClearCount));
    if (auto v = whole(3, 0, 2))
        c.port = *v;
    else
        replace("Comm Port " + std::to_string(c.port));
    if (auto v = whole(4, 0, 2))
        c.leakLimitLine = *v;
    else
        replace("leak-limit line off");
    for (int i = 0; i < 8; ++i) {
        auto v = n > 5 + i ? number(trimmed(fields[5 + i])) : std::nullopt;
        // The range test comes first so that the cast to int is defined; 7.5 then fails because
        // the cast gives 7.
        if (v && *v >= 0 && *v <= 15 && *v == static_cast<int>(*v))
            c.colours[i] = platform::numberText(*v, '.');
        else
            replace("plot colour " + std::to_string(i + 1) + " code " + c.colours[i]);
    }
    return c;
}

TestConfig designTestConfig() {
    return parseTestConfig("");
}

std::string replacedValuesMessage(const std::string& path, const TestConfig& c) {
    std::string list;
    for (const std::string& r : c.replaced)
        list += (list.empty() ? "" : ", ") + r;
    return "The settings file " + path + " could not be read in full. These settings take their design values: " +
           list + ". They are written to the file when the program is left.";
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
