/*
 * Builds the text of a test data file from the header's box texts and the ring's slots, and works
 * out the parts of a file's name. formatTestDataFile passes box numbers through numbers() and free
 * text through textField(), then adds the sample lines; it returns the text and writes nothing to
 * disk. The field order must stay in step with parseTestFile, which reads by position.
 */
#include "acquisition/test_data_file.h"

#include "platform/files.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cstdio>

namespace acquisition {
namespace {

std::string num(const std::string& boxText) {
    return platform::numberText(platform::leniently(boxText), '.');
}

std::string numbers(std::initializer_list<const std::string*> texts) {
    std::string line;
    for (const std::string* t : texts) {
        if (!line.empty()) line += ',';
        line += num(*t);
    }
    return line;
}

// A text field: in double quotes, with a double quote inside the text written
// as an apostrophe, so that the field ends where the reader expects it.
std::string textField(std::string text) {
    std::replace(text.begin(), text.end(), '"', '\'');
    return platform::quoted(text);
}

} // namespace

std::string formatTestDataFile(const TestDataHeader& h, const HistoryRing& ring, std::int32_t tempComp) {
    platform::CrLfText t;
    t.line(textField(h.footer));
    t.line(numbers({&h.histMaxValue, &h.histMinValue, &h.flowZeroYaxisValue, &h.secPerDiv, &h.maximumFlow}));
    t.line(numbers({&h.partNumber, &h.fillTime, &h.stabTime, &h.readTime, &h.version, &h.flowSlopeLim,
                    &h.pressReference}));
    t.line(numbers({&h.leakLimit, &h.calLeak, &h.flowZero, &h.flowNegLimit, &h.pressureTol, &h.timeBase}));
    t.line(numbers({&h.maxSlope, &h.tcFactor, &h.minFlow, &h.zeroTime}) + "," + textField(h.testSeries));
    const std::string comp = std::to_string(tempComp);
    for (int i = 0; i <= ring.HistCount; ++i) {
        // A slot past the end of the ring is written as 0,0 with an empty status, so the file
        // still gets HistCount + 1 sample lines.
        std::int16_t pos = i < ring.slotCount() ? ring.HistPlotPos[i] : 0;
        std::int16_t value = i < ring.slotCount() ? ring.HistValue[i] : 0;
        std::string status = i < ring.slotCount() ? ring.HistStatus[i] : std::string();
        t.line(std::to_string(pos) + "," + std::to_string(value) + "," + comp + "," + textField(status));
    }
    return t.text();
}

std::string datePart(const QDate& date) {
    char buf[8];
    // The remainders keep each part to two digits, so four characters and the NUL fit the buffer.
    std::snprintf(buf, sizeof buf, "%02d%02d", date.month() % 100, date.day() % 100);
    return buf;
}

std::string nextExtNumber(const std::string& s) {
    return platform::numberText(platform::leniently(s) + 1, '.');
}

// Undoes nextExtNumber: "3" gives "2", while "1" gives "", from which nextExtNumber makes "1"
// again.
std::string takenBackExtNumber(const std::string& s) {
    double v = platform::leniently(s);
    return v > 1 ? platform::numberText(v - 1, '.') : std::string();
}

std::string plainNameProblem(const std::string& name) {
    if (name.empty()) return "the name is empty";
    // These two hold no separator, so the loop below would let them through.
    if (name == "." || name == "..") return "the name names a folder";
    for (char c : name) {
        if (c == '/' || c == '\\') return "a file name cannot hold a path separator (/ or \\)";
        if (c == '\0') return "a file name cannot hold a NUL character";
    }
    return {};
}

} // namespace acquisition
