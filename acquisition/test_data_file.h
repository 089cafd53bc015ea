#pragma once
// The test data file: five header lines (footer; chart values; three lines of
// test parameters ending with the test series) and one sample line per ring
// slot 0 to HistCount. Numbers with "." as the decimal point, texts in double
// quotes (a double quote inside a text written as an apostrophe), CR LF after
// each line. Also the header values of the last file read
// and the pieces of a file's name.
#include "acquisition/history_ring.h"

#include <QDate>
#include <cstdint>
#include <string>

namespace acquisition {

// The box texts saved in lines 2 to 5, in the order of the file.
struct TestDataHeader {
    std::string footer;
    // line 2
    std::string histMaxValue, histMinValue, flowZeroYaxisValue, secPerDiv, maximumFlow;
    // line 3
    std::string partNumber, fillTime, stabTime, readTime, version, flowSlopeLim, pressReference;
    // line 4
    std::string leakLimit, calLeak, flowZero, flowNegLimit, pressureTol, timeBase;
    // line 5
    std::string maxSlope, tcFactor, minFlow, zeroTime, testSeries;
};

// The whole file: the header, then slots 0 to ring.HistCount, each with the
// same compensation offset.
std::string formatTestDataFile(const TestDataHeader& h, const HistoryRing& ring, std::int32_t tempComp);

// The header values of the last test data file read.
struct FileHeader {
    std::string FileFooter;
    std::string FileMaxFlow;
    float FileSecPerDiv = 0;
    float FilePartNumber = 0, FileFillTime = 0, FileStabTime = 0, FileReadTime = 0, FileVersion = 0,
          FileFlowSlopeLim = 0, FilePressReference = 0;
    float FileLeakLimit = 0, FileCalLeak = 0, FileFlowZero = 0, FileFlowNegLimit = 0, FilePressureTol = 0;
    float FilePressure = 0;
    float FileTimeBase = 0;
    float FileMaxSlope = 0, FileTCFactor = 0, FileMinFlow = 0, FileZeroTime = 0;
    std::string FileTestSeries;
    std::int32_t FileTempComp = 0;
};

// Month and day, two digits each, month first ("0604" for 4 June).
std::string datePart(const QDate& date);
// SaveExtNumber's next value: its leading number plus 1 ("" gives "1").
std::string nextExtNumber(const std::string& saveExtNumber);
// SaveExtNumber taken back after an empty answer: minus 1 when above 1, else "".
std::string takenBackExtNumber(const std::string& saveExtNumber);

// Why a name cannot be a plain file name in the save folder, or "" when it can.
std::string plainNameProblem(const std::string& name);

} // namespace acquisition
