/*
 * Reads the text of a test data file back into TestFileContents and copies its header values into
 * a FileHeader. readTestFile loads the file and hands the text to parseTestFile, which splits it
 * into lines and gives each one to a LineReader that checks the field count and then yields the
 * fields in order. Lines that don't fit end in a TestFileError. fillFileHeader is a separate,
 * later step, so a failed read leaves the caller's FileHeader as it was.
 */
#include "acquisition/test_file_reader.h"

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <cmath>

namespace acquisition {
namespace {

// The file's lines (CR LF, CR or LF ends one); blank lines at the end of the
// file are no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF counts as one line end; without this skip "a\r\nb" would give an empty line
        // between "a" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    auto blank = [](const std::string& l) { return l.find_first_not_of(" \t") == std::string::npos; };
    // Only trailing blank lines go. One in the middle stays, so the line numbers in messages still
    // match the file.
    while (!lines.empty() && blank(lines.back()))
        lines.pop_back();
    return lines;
}

// The fields of one line; a line that ends with a comma ends with an empty field.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> out;
    platform::FieldReader r(line);
    while (!r.atEnd())
        out.push_back(r.next());
    std::size_t last = line.find_last_not_of(" \t");
    // The loop stops once the text is used up, so "1,2," yields two fields there and the empty
    // third is added here.
    if (last != std::string::npos && line[last] == ',') out.emplace_back();
    return out;
}

class LineReader {
public:
    // The field count is settled here, which is why text() does no bounds check: a caller must not
    // take more than the expected number of fields. The path is held by reference and must outlive
    // the reader.
    LineReader(const std::string& path, const std::string& line, int number, std::size_t expected)
        : path_(path), number_(number), fields_(fieldsOf(line)) {
        if (fields_.size() != expected)
            fail("it holds " + std::to_string(fields_.size()) + " field" + (fields_.size() == 1 ? "" : "s") +
                 " where " + std::to_string(expected) + " belong");
    }
    // After the call next_ is the 1-based number of the field just taken, which is what the
    // messages print.
    const std::string& text() { return fields_[next_++]; }
    double number() {
        const std::string& f = text();
        try {
            return platform::strictly(f, '.');
        } catch (const platform::Failure&) {
            fail("field " + std::to_string(next_) + " (\"" + f + "\") is not a number");
        }
    }
    std::int16_t int16() { return whole<std::int16_t>(&platform::toInt16); }
    std::int32_t int32() { return whole<std::int32_t>(&platform::toInt32); }
    float single() {
        double v = number();
        // The bound is the largest finite float; converting a double beyond it would be undefined
        // behaviour.
        if (std::fabs(v) > 3.4028234663852886e38)
            fail("field " + std::to_string(next_) + " is too large for its value");
        return static_cast<float>(v);
    }
    [[noreturn]] void fail(const std::string& why) const {
        throw TestFileError("Line " + std::to_string(number_) + " of the test data file " + path_ +
                            " cannot be read: " + why + ".");
    }

private:
    template <class T> T whole(T (*convert)(double)) {
        double v = number();
        try {
            return convert(v);
        } catch (const platform::Failure&) {
            fail("field " + std::to_string(next_) + " is out of the range of its whole number");
        }
    }
    const std::string& path_;
    int number_;
    std::vector<std::string> fields_;
    std::size_t next_ = 0;
};

} // namespace

TestFileContents parseTestFile(const std::string& text, const std::string& path, std::size_t maxSamples) {
    const std::vector<std::string> lines = splitLines(text);
    // Exactly five lines is a valid file with no samples. This check also keeps the subtraction of
    // 5 below from wrapping.
    if (lines.size() < 5)
        throw TestFileError("The test data file " + path + " ends within its first five lines (it holds " +
                            std::to_string(lines.size()) + "), so it holds no test.");
    TestFileContents f;
    {
        LineReader r(path, lines[0], 1, 1);
        f.footer = r.text();
    }
    {
        LineReader r(path, lines[1], 2, 5);
        f.top = r.int16();
        f.bottom = r.int16();
        f.zero = r.int16();
        f.secPerDiv = r.single();
        f.maxFlow = r.text();
        // Only equal values are refused; a top below the bottom is accepted.
        if (f.top == f.bottom)
            r.fail("its chart top and bottom are both " + std::to_string(f.top) + ", which leaves no chart to draw");
    }
    {
        LineReader r(path, lines[2], 3, 7);
        // The pointers stand in the order in which formatTestDataFile writes the fields. Swapping
        // two would raise no error, only put values in the wrong members.
        for (float* v : {&f.partNumber, &f.fillTime, &f.stabTime, &f.readTime, &f.version, &f.flowSlopeLim,
                         &f.pressReference})
            *v = r.single();
    }
    {
        LineReader r(path, lines[3], 4, 6);
        for (float* v : {&f.leakLimit, &f.calLeak, &f.flowZero, &f.flowNegLimit, &f.pressureTol, &f.timeBase})
            *v = r.single();
    }
    {
        LineReader r(path, lines[4], 5, 5);
        for (float* v : {&f.maxSlope, &f.tcFactor, &f.minFlow, &f.zeroTime})
            *v = r.single();
        f.testSeries = r.text();
    }
    f.samples.reserve(std::min(lines.size() - 5, maxSamples));
    for (std::size_t i = 5; i < lines.size() && f.samples.size() < maxSamples; ++i) {
        LineReader r(path, lines[i], static_cast<int>(i + 1), 4);
        TestFileSample s;
        s.pos = r.int16();
        s.value = r.int16();
        s.tempComp = r.int32();
        s.status = r.text();
        f.samples.push_back(std::move(s));
    }
    return f;
}

TestFileContents readTestFile(const std::string& path, std::size_t maxSamples) {
    std::string text;
    try {
        text = platform::readFile(path);
    } catch (const std::exception& e) {
        throw TestFileError("The test data file " + path + " cannot be opened: " + e.what() + ".");
    }
    // Parsing stays outside the try, so its messages aren't reworded as a failure to open the
    // file.
    return parseTestFile(text, path, maxSamples);
}

// Any use other than All keeps the footer and seconds per division already in the header. The
// chart's top, bottom and zero are not copied for either use.
void fillFileHeader(FileHeader& h, const TestFileContents& f, HeaderUse use) {
    if (use == HeaderUse::All) {
        h.FileFooter = f.footer;
        h.FileSecPerDiv = f.secPerDiv;
    }
    h.FileMaxFlow = f.maxFlow;
    h.FilePartNumber = f.partNumber;
    h.FileFillTime = f.fillTime;
    h.FileStabTime = f.stabTime;
    h.FileReadTime = f.readTime;
    h.FileVersion = f.version;
    h.FileFlowSlopeLim = f.flowSlopeLim;
    h.FilePressReference = f.pressReference;
    h.FileLeakLimit = f.leakLimit;
    h.FileCalLeak = f.calLeak;
    h.FileFlowZero = f.flowZero;
    h.FileFlowNegLimit = f.flowNegLimit;
    h.FilePressureTol = f.pressureTol;
    h.FileTimeBase = f.timeBase;
    h.FileMaxSlope = f.maxSlope;
    h.FileTCFactor = f.tcFactor;
    h.FileMinFlow = f.minFlow;
    h.FileZeroTime = f.zeroTime;
    h.FileTestSeries = f.testSeries;
    // The offset comes from the last sample kept; with no samples the earlier value stays.
    if (!f.samples.empty()) h.FileTempComp = f.samples.back().tempComp;
}

} // namespace acquisition
