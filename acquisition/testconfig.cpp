#include "acquisition/testconfig.h"

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numbers.h"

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
    if (n > 1) c.maximumFlow = static_cast<float>(number(fields[1]).value_or(0));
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
