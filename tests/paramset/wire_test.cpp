/*
 * Checks the path of a parameter from the editor's boxes to a record on the line. EncodeSysParam
 * and EncodePartParam turn a box text into a value by record number, and DownloadRecord frames
 * that value with its checksum. The encoders return an empty text for an unreadable number, and
 * DownloadRecord would fill it up with zeros, so RecordSendable or UnsendableParams has to be
 * asked before framing. The clock tests add the month names, which must survive display, file and
 * encoding under each tested locale.
 */
#include "bare_editor.h"
#include "paramset/clock.h"
#include "paramset/paramfile.h"
#include "paramset/text.h"
#include "paramset/wire.h"
#include "platform/failure.h"
#include "platform/numbers.h"

#include "platform/files.h"
#include "tests/common/file_bytes.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace paramset;
using paramset_test::BareEditor;
using testsupport::writeBytes;

namespace {

// Sets any given locale and resets it on every exit from the scope, including the early return of
// a failed ASSERT.
struct LocaleGuard {
    explicit LocaleGuard(const QLocale& l) { platform::setRegionalLocale(l); }
    ~LocaleGuard() { platform::resetRegionalLocale(); }
};

// With text in box, system record number must encode as value. Several rows may share a record to
// cover its separate branches.
struct SysCase {
    int number;
    Tx box;
    const char* text;
    const char* value;
};

TEST(EncodeSysParam, EveryRuleOfTheTable) {
    // A choice sends the position of its word as five digits, and a text that matches no word
    // counts as the last choice. Delays send ten times the number, "2.5" as 25, and the word OFF
    // as "00000". Other numbers go as typed, since padding to six characters is left to
    // DownloadRecord.
    const SysCase cases[] = {
        {0, Tx::txtEPS, "OFF", "00000"},
        {0, Tx::txtEPS, "ON", "00001"},
        {0, Tx::txtEPS, "off", "00001"}, // other letter case is not the word of value 0
        {0, Tx::txtEPS, "", "00001"},    // a blank choice is its last value
        {1, Tx::txtDrnVlv, "N OPEN", "00000"},
        {1, Tx::txtDrnVlv, "N CLOSED", "00001"},
        {2, Tx::txtOpenDrn, "NO", "00000"},
        {3, Tx::txtCalProtect, "OFF", "00000"},
        {4, Tx::txtAbortOP, "ON", "00001"},
        {5, Tx::txtRS232, "3", "3"},
        {6, Tx::txtHFFillVlv, "OPEN", "00000"},
        {6, Tx::txtHFFillVlv, "CLOSED", "00001"},
        {7, Tx::txtDrvVlvDelay, "2.5", "25"},
        {7, Tx::txtDrvVlvDelay, "OFF", "00000"},
        {7, Tx::txtDrvVlvDelay, "0", "0"}, // a delay of 0 is 0, not "00000"
        {8, Tx::txtLCDDelay, " 0.1 ", "1"},
        {9, Tx::txtGPRDelay, "99.9", "999"},
        {9, Tx::txtGPRDelay, "", ""}, // not a number: left empty
        {9, Tx::txtGPRDelay, "abc", ""},
        {10, Tx::txtFCDelayStat, "OFF", "00000"},
        {11, Tx::txtSysZero, "2048", "2048"},
        {12, Tx::txtPresEngUnits, "PSI", "00000"},
        {12, Tx::txtPresEngUnits, "kPa", "00001"},
        {13, Tx::txtPresNumDecimals, "2", "2"},
        {14, Tx::txtFlowNumDecimals, "1", "1"},
        {15, Tx::txtSerial, "1234", "1234"},
        {16, Tx::txtNumLeakRdgs, "10", "10"},
        {17, Tx::txtFlowEngUnits, "CCM", "00000"},
        {17, Tx::txtFlowEngUnits, "LPM", "00001"},
        {18, Tx::txtErrFlash, "OFF", "00000"},
        {24, Tx::txtRTCPrompt, "ON", "00001"},
        {25, Tx::txtInitFlowChk, "OFF", "00000"},
        {25, Tx::txtInitFlowChk, "ON", "00001"},
    };
    BareEditor e;
    for (const SysCase& c : cases) {
        e[c.box].setText(c.text);
        EXPECT_EQ(EncodeSysParam(c.number, e.ed), c.value) << c.number << " '" << c.text << "'";
    }
    // System record numbers run from 0 to 25; a number outside gives an empty text and does not
    // throw.
    for (int outside : {-1, 26, 27, 100, -32768})
        EXPECT_EQ(EncodeSysParam(outside, e.ed), "") << outside;
}

TEST(EncodeSysParam, ClockPiecesAndTextsThatNameNoDate) {
    BareEditor e;
    e[Tx::txtTime].setText("Feb 21,2007 17:05");
    const char* pieces[] = {"2007", "02", "21", "17", "05"};
    // Records 19 to 23 all read the same box and take year, month, day, hour and minute from it,
    // with the month name turned into two digits.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(EncodeSysParam(19 + i, e.ed), pieces[i]);
    // One wrong piece voids all five records: with minute 60 even the year encodes as empty, so no
    // part of an impossible date is produced. Feb 29 fails here because 2007 is not a leap year.
    for (const char* bad : {"", "Feb 30,2007 17:05", "Feb 29,2007 10:00", "Xyz 21,2007 17:05",
                            "Feb 21,2007 24:00", "Feb 21,2007 17:60", "Feb 21 2007 17:05", "garbage"}) {
        e[Tx::txtTime].setText(bad);
        for (int n = 19; n <= 23; ++n)
            EXPECT_EQ(EncodeSysParam(n, e.ed), "") << bad;
    }
    e[Tx::txtTime].setText("Feb 29,2008 00:00"); // a leap day of the instrument's calendar
    EXPECT_EQ(EncodeSysParam(21, e.ed), "29");
}

// Like SysCase, with the time base added because the time records encode differently under it.
struct PartCase {
    const char* timeBase;
    int number;
    Tx box;
    const char* text;
    const char* value;
};

TEST(EncodePartParam, EveryRuleOfTheTable) {
    // Time records send tenths unless the time base is exactly "1 SEC": "1.5" becomes 15, and
    // "0.05" becomes 0.5 without rounding to a whole count. Under "1 SEC" the text goes unchanged,
    // blanks included, so RecordSendable has to judge whether it is a number at all.
    const PartCase cases[] = {
        {"0.1 SEC", 0, Tx::txtTempComp, "OFF", "00000"},
        {"0.1 SEC", 0, Tx::txtTempComp, "ON", "00001"},
        {"0.1 SEC", 2, Tx::txtZeroSel, "CAL", "00000"},
        {"0.1 SEC", 2, Tx::txtZeroSel, "STAB", "00001"},
        {"0.1 SEC", 2, Tx::txtZeroSel, "OFFSET", "00002"},
        {"0.1 SEC", 2, Tx::txtZeroSel, "", "00002"},
        {"0.1 SEC", 4, Tx::txtFillTime, "1.5", "15"},
        {"1 SEC", 4, Tx::txtFillTime, "12", "12"},
        {"1 SEC", 4, Tx::txtFillTime, " 12", " 12"}, // whole seconds go as the box holds them
        {"", 4, Tx::txtFillTime, "12", "120"},       // an empty time base makes tenths
        {"1 sec", 4, Tx::txtFillTime, "12", "120"},
        {"0.1 SEC", 3, Tx::txtCompTime, "0.05", "0.5"},
        {"0.1 SEC", 5, Tx::txtStabTime, "5", "50"},
        {"0.1 SEC", 6, Tx::txtReadTime, "", ""},
        {"0.1 SEC", 7, Tx::txtBlkTime, "0.8", "8"},
        {"0.1 SEC", 8, Tx::txtCCTime, "99.9", "999"},
        {"0.1 SEC", 9, Tx::txtFlowZero, "1500", "1500"},
        {"0.1 SEC", 10, Tx::txtCompPos, "12.5", "12.5"},
        {"0.1 SEC", 11, Tx::txtCompNeg, "3", "3"},
        {"0.1 SEC", 12, Tx::txtLeakLimit, "0.25", "0.25"},
        {"0.1 SEC", 16, Tx::txtTempFactor, "2.5", "2.5"},
        {"0.1 SEC", 20, Tx::txtPresHiLim, "typed", "typed"},
        {"0.1 SEC", 23, Tx::txtFCDelay, "OFF", "00000"},
        {"0.1 SEC", 23, Tx::txtFCDelay, "2.5", "25"},
        {"1 SEC", 23, Tx::txtFCDelay, "3", "3"},
        {"0.1 SEC", 26, Tx::txtCustCode, "123456", "123456"},
        {"0.1 SEC", 27, Tx::txtCalOffset, "-25", "-25"},
        {"0.1 SEC", 28, Tx::txtInitLimit, "4.5", "4.5"},
        {"0.1 SEC", 29, Tx::txtInitTime, "1.2", "12"},
        {"1 SEC", 29, Tx::txtInitTime, "7", "7"},
        {"0.1 SEC", 4, Tx::txtFillTime, "1234567.8", "1.234568E+07"}, // at most 7 significant digits
    };
    BareEditor e;
    for (const PartCase& c : cases) {
        e[Tx::txtTimeBase].setText(c.timeBase);
        e[c.box].setText(c.text);
        EXPECT_EQ(EncodePartParam(c.number, e.ed), c.value)
            << c.number << " '" << c.text << "' " << c.timeBase;
    }
    // Record 1 is the time base itself, with "1 SEC" as choice 0 and "0.1 SEC" as choice 1.
    e[Tx::txtTimeBase].setText("1 SEC");
    EXPECT_EQ(EncodePartParam(1, e.ed), "00000");
    e[Tx::txtTimeBase].setText("0.1 SEC");
    EXPECT_EQ(EncodePartParam(1, e.ed), "00001");
    for (int outside : {-1, 30, 31, 32767})
        EXPECT_EQ(EncodePartParam(outside, e.ed), "") << outside;
}

// Under a decimal comma the texts may carry either separator; the line always
// carries the instrument's ".".
TEST(EncodePartParam, CommaDecimalLocaleReadsEitherSeparatorAndSendsThePoint) {
    LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    // Values that are not scaled keep their written form: "12,5" changes just its separator and
    // "0.10" keeps its final zero. A scaled time is converted to a number and written anew.
    const PartCase cases[] = {
        {"0.1 SEC", 4, Tx::txtFillTime, "1,5", "15"},    {"0.1 SEC", 3, Tx::txtCompTime, "0,05", "0.5"},
        {"0.1 SEC", 4, Tx::txtFillTime, "1.5", "15"}, // as the instrument wrote it
        {"0.1 SEC", 10, Tx::txtCompPos, "12,5", "12.5"}, {"0.1 SEC", 10, Tx::txtCompPos, "0.10", "0.10"},
        {"1 SEC", 4, Tx::txtFillTime, "2,5", "2.5"},     {"0.1 SEC", 22, Tx::txtFlowFactor, "1,0", "1.0"},
    };
    BareEditor e;
    for (const PartCase& c : cases) {
        e[Tx::txtTimeBase].setText(c.timeBase);
        e[c.box].setText(c.text);
        EXPECT_EQ(EncodePartParam(c.number, e.ed), c.value) << c.text;
    }
    e[Tx::txtDrvVlvDelay].setText("2,5");
    EXPECT_EQ(EncodeSysParam(7, e.ed), "25");
}

TEST(DownloadRecord, WorkedRecords) {
    // The layout is byte 0x02, set digit, six-character value, two-digit part number if given,
    // two-digit record number, four-digit checksum and byte 0x03. The checksum covers what stands
    // between the first byte and itself: "400204811" gives 453. The literal is split because the
    // hex escape in "\x024" would swallow the digit after it.
    EXPECT_EQ(DownloadRecord('4', "2048", std::nullopt, 11), "\x02"
                                                             "4002048110453"
                                                             "\x03");
    EXPECT_EQ(DownloadRecord('5', "1500", std::string_view("03"), 9), "\x02"
                                                                      "500150003090552"
                                                                      "\x03");
    // A negative value keeps its sign in front and the field its 6 characters.
    const std::string neg = DownloadRecord('5', "-25", std::string_view("3"), 27);
    EXPECT_EQ(neg.substr(1, 11), "5-000250327");
    // Offset 12 skips the first byte and the 11 characters the checksum covers, among them the
    // part number "3" padded to "03".
    EXPECT_EQ(neg.substr(12, 4), ZeroPad(std::to_string(CalcChecksum("5-000250327")), 4));
    // An empty value is zero-filled.
    EXPECT_EQ(DownloadRecord('4', "", std::nullopt, 0).substr(1, 9), "400000000");
}

TEST(UnsendableParams, NamesEachBlankOrUnreadableRecordOnce) {
    BareEditor e;
    // The second argument is the last record number to look at, which is how a caller leaves out
    // the records a version does not have.
    std::vector<std::string> all = UnsendableParams(Set::System, 24, e.ed);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "External Program Select");
    EXPECT_EQ(std::count(all.begin(), all.end(), std::string("Time")), 1); // five records, one caption
    // Fill every system text.
    for (const ParameterRow& r : ParameterCatalogue()) {
        // Rows with a negative wire number are passed over. For the others the kind decides the
        // filler, because "1" would be neither a choice word nor a date.
        if (r.set != Set::System || r.wire < 0) continue;
        if (r.kind == Kind::Choice)
            e[r.box].setText(r.choices[0].word);
        else if (r.kind == Kind::Clock)
            e[r.box].setText("Feb 21,2007 17:05");
        else
            e[r.box].setText("1");
    }
    EXPECT_TRUE(UnsendableParams(Set::System, 25, e.ed).empty());
    // OFF is a valid delay, so this box must not be reported. The blank choice below must be,
    // although the encoder turns a blank choice into its last value.
    e[Tx::txtLCDDelay].setText("OFF");
    e[Tx::txtInitFlowChk].setText("");
    EXPECT_TRUE(UnsendableParams(Set::System, 24, e.ed).empty()); // V7.0 sends no record 25
    EXPECT_EQ(UnsendableParams(Set::System, 25, e.ed), std::vector<std::string>{"Initial Flow Check"});
    e[Tx::txtGPRDelay].setText("x");
    e[Tx::txtTime].setText("Feb 30,2007 17:05");
    EXPECT_EQ(UnsendableParams(Set::System, 24, e.ed), (std::vector<std::string>{"GP Relay Delay", "Time"}));

    // Part rows: a whole-second time that is no number cannot go either.
    for (const ParameterRow& r : ParameterCatalogue()) {
        if (r.set != Set::Part) continue;
        e[r.box].setText(r.kind == Kind::Choice ? r.choices[0].word : "1");
    }
    e[Tx::txtTimeBase].setText("1 SEC");
    EXPECT_TRUE(UnsendableParams(Set::Part, 29, e.ed).empty());
    // Whole seconds are not scaled, so the check itself must find that "1 s" is no number. Record
    // 29 is left blank too, but lies past the last number 27 and is not named.
    e[Tx::txtFillTime].setText("1 s");
    e[Tx::txtCustCode].setText("");
    e[Tx::txtInitTime].setText("");
    EXPECT_EQ(UnsendableParams(Set::Part, 27, e.ed),
              (std::vector<std::string>{"Fill Time", "Customer Code"}));
}

// Every value that cannot go into its field is refused: unreadable, too wide
// once zero-filled, or with a character the line cannot carry.
TEST(RecordSendable, RefusesWhatCannotBeEncodedInItsField) {
    BareEditor e;
    for (const ParameterRow& r : ParameterCatalogue()) {
        if (r.set != Set::Part) continue;
        e[r.box].setText(r.kind == Kind::Choice ? r.choices[0].word : "1");
    }
    e[Tx::txtTimeBase].setText("0.1 SEC");
    // With all boxes valid at the start, a later report can come from the changed box alone.
    ASSERT_TRUE(UnsendableParams(Set::Part, 29, e.ed).empty());
    struct Case {
        Tx box;
        std::string text;
        bool sendable;
    };
    // The field has six characters, sign included, so "-12345" fits and "-123456" does not. The
    // width is tested after scaling: 99999 seconds become 999990 tenths and fit, while 100000
    // become 1000000 and do not.
    const Case cases[] = {
        {Tx::txtPresHiLim, "abc", false},
        {Tx::txtPresHiLim, std::string(700, '1'), false},
        {Tx::txtPresHiLim, "123456", true},
        {Tx::txtPresHiLim, "1234567", false},
        {Tx::txtCalOffset, "-12345", true},
        {Tx::txtCalOffset, "-123456", false},
        {Tx::txtFlowZero, "2.5", true},
        {Tx::txtCustCode, "12\u20AC", false}, // the euro sign has no byte on the line
        {Tx::txtCustCode, "abc", false},      // the instrument's customer codes are digits
        {Tx::txtCustCode, "1e5", false},
        {Tx::txtCustCode, "123456", true},
        // Only the form of the instrument's own numbers: digits, one ".", "-" for Zero Offset.
        {Tx::txtPresHiLim, " 75", false},
        {Tx::txtPresHiLim, "+75", false},
        {Tx::txtPresHiLim, "1e1", false},
        {Tx::txtPresHiLim, "7.5", true},
        {Tx::txtPresHiLim, "7.5.1", false},
        {Tx::txtPresHiLim, "-7", false},
        {Tx::txtInitLimit, "1e2", false},
        {Tx::txtInitTime, "1e1", false},
        {Tx::txtCalOffset, "-25", true},
        {Tx::txtCalOffset, "2-5", false},
        {Tx::txtFillTime, "100000", false}, // a million tenths do not fit
        {Tx::txtFillTime, "99999", true},   // 999990 tenths do
        {Tx::txtFCDelay, "OFF", true},
    };
    for (const Case& c : cases) {
        // The former text is put back after each row; otherwise the exact list expected from
        // UnsendableParams would also name boxes from earlier rows.
        const std::string before = e[c.box].Text();
        e[c.box].setText(c.text);
        const ParameterRow& row = rowOf(c.box);
        EXPECT_EQ(RecordSendable(Set::Part, row.wire, e.ed), c.sendable) << row.caption << " " << c.text;
        EXPECT_EQ(UnsendableParams(Set::Part, 29, e.ed),
                  c.sendable ? std::vector<std::string>{} : std::vector<std::string>{row.caption})
            << c.text;
        e[c.box].setText(before);
    }
    EXPECT_FALSE(RecordSendable(Set::Part, 30, e.ed));
    EXPECT_TRUE(PartNumberSendable("5"));
    EXPECT_TRUE(PartNumberSendable("32"));
    EXPECT_TRUE(PartNumberSendable("01"));
    // Only the instrument's parts 01 to 32.
    for (const char* outside : {"99", "33", "00", "0", "-1", "1e", " 5"})
        EXPECT_FALSE(PartNumberSendable(outside)) << outside;
    EXPECT_FALSE(PartNumberSendable("123"));
    EXPECT_FALSE(PartNumberSendable("ab"));
    EXPECT_FALSE(PartNumberSendable(""));
}

// The checksum field holds 4 digits: a record whose checksum needs more is not made.
TEST(DownloadRecord, AChecksumWiderThanItsFieldFails) {
    // 200 nines alone add up to 11400, which needs five digits, and 700 ones add up to 34300, past
    // the 32767 that CalcChecksum can return. Six bytes of 0xFF add 1530 and leave the sum within
    // four digits.
    EXPECT_THROW(DownloadRecord('5', std::string(200, '9'), std::string_view("03"), 20), platform::Failure);
    EXPECT_THROW(DownloadRecord('5', std::string(700, '1'), std::string_view("03"), 20), platform::Failure);
    EXPECT_NO_THROW(DownloadRecord('5', std::string(6, '\xFF'), std::string_view("03"), 20));
}

// ---------------------------------------------------------------- month names

struct MonthCase {
    QLocale locale;
    const char* name;
    // The test reads entries 0 to 11 without a size check, so a case must list twelve names in
    // calendar order.
    std::vector<std::string> months; // the regional abbreviations (the default file name's)
    bool englishClock = false;       // the clock keeps the English names
};

// Expected in the saved file under every tested locale, and on the clock where englishClock is
// set.
const std::vector<std::string> kEnglish = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

class MonthNames : public ::testing::TestWithParam<MonthCase> {};

TEST_P(MonthNames, ClockTextFileNameAndReaderAgree) {
    const MonthCase& c = GetParam();
    LocaleGuard guard(c.locale);
    BareEditor e;
    e.cmbParts.AddItem("05");
    e.cmbParts.setText("05");
    e[Tx::txtSerial].setText("1234");
    QTemporaryDir dir;
    const std::string file = dir.filePath("clock.QM").toStdString();
    for (int m = 1; m <= 12; ++m) {
        const std::string& name = c.months[static_cast<std::size_t>(m - 1)];
        // For March the clock shows "März" under de_DE but "Mar" under ja_JP, where the file name
        // still holds "3月".
        const std::string& clockName = c.englishClock ? kEnglish[static_cast<std::size_t>(m - 1)] : name;
        EXPECT_EQ(platform::monthAbbreviation(m), name) << c.name << " " << m;
        const std::string text = ClockText({2007, m, 21, 17, 5});
        EXPECT_EQ(text, clockName + " 21,2007 17:05") << c.name;
        EXPECT_EQ(MakeDefaultFileName(e.ed, {2007, m, 21, 17, 5}), "QM5275_05_1234_21" + name + "07.QM");
        // The clock as the older program wrote it (the regional name) reads as well.
        ASSERT_TRUE(ReadClockText(name + " 21,2007 17:05")) << name;
        EXPECT_EQ(ReadClockText(name + " 21,2007 17:05")->month, m) << name;
        // The wire encoding reads every such text back, also after the file took it and gave it back.
        e[Tx::txtTime].setText(text);
        const std::string line1 = FileLine(1, e.ed);
        writeBytes(QString::fromStdString(file), platform::toSingleByte(line1));
        platform::FieldReader reader = platform::FieldReader::fromFile(file);
        for (int pos = 0; pos < 21; ++pos)
            (void)reader.next();
        // The file keeps the English names, which every installation reads.
        e[Tx::txtTime].setText(reader.next());
        EXPECT_EQ(e[Tx::txtTime].Text(), kEnglish[static_cast<std::size_t>(m - 1)] + " 21,2007 17:05") << c.name;
        for (int piece = 19; piece <= 23; ++piece)
            EXPECT_TRUE(RecordSendable(Set::System, piece, e.ed)) << text << " record " << piece;
        EXPECT_EQ(EncodeSysParam(19, e.ed), "2007") << text;
        EXPECT_EQ(EncodeSysParam(20, e.ed), ZeroPad(std::to_string(m), 2)) << text;
        EXPECT_EQ(EncodeSysParam(21, e.ed), "21") << text;
        EXPECT_EQ(EncodeSysParam(22, e.ed), "17") << text;
        EXPECT_EQ(EncodeSysParam(23, e.ed), "05") << text;
    }
    // "Set Time"'s text reads back too.
    const DateTime now = Now();
    // The clock text ends at the minute, so the seconds of Now() cannot come back and are not
    // compared.
    const std::optional<DateTime> back = ReadClockText(ClockText(now));
    ASSERT_TRUE(back) << ClockText(now);
    EXPECT_EQ(back->month, now.month);
    EXPECT_EQ(back->minute, now.minute);
    // The English three-letter names are read under every locale.
    ASSERT_TRUE(ReadClockText("Sep 21,2007 17:05"));
    EXPECT_EQ(ReadClockText("Sep 21,2007 17:05")->month, 9);
}

// The locales cover names of different lengths, accented letters that fit one byte, and names the
// clock cannot take. The last argument turns each case's name into a test name, which must be
// unique and free of blanks and hyphens, hence labels such as "de_DE".
INSTANTIATE_TEST_SUITE_P(
    Locales, MonthNames,
    ::testing::Values(
        MonthCase{QLocale(QLocale::English, QLocale::UnitedStates),
                  "en_US",
                  {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
        MonthCase{QLocale(QLocale::English, QLocale::UnitedKingdom),
                  "en_GB",
                  {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
        MonthCase{QLocale(QLocale::English, QLocale::Australia),
                  "en_AU",
                  {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
        MonthCase{QLocale(QLocale::German, QLocale::Germany),
                  "de_DE",
                  {"Jan", "Feb", "März", "Apr", "Mai", "Juni", "Juli", "Aug", "Sept", "Okt", "Nov", "Dez"}},
        MonthCase{
            QLocale(QLocale::French, QLocale::France),
            "fr_FR",
            {"janv", "févr", "mars", "avr", "mai", "juin", "juil", "août", "sept", "oct", "nov", "déc"}},
        // Names beyond one byte a character, and names with a blank: the clock keeps English.
        MonthCase{QLocale(QLocale::Japanese, QLocale::Japan),
                  "ja_JP",
                  {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
                  true},
        MonthCase{QLocale(QLocale::Vietnamese, QLocale::Vietnam),
                  "vi_VN",
                  {"thg 1", "thg 2", "thg 3", "thg 4", "thg 5", "thg 6", "thg 7", "thg 8", "thg 9", "thg 10",
                   "thg 11", "thg 12"},
                  true}),
    [](const ::testing::TestParamInfo<MonthCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- clock range

TEST(InstrumentClock, CountsOf2To31AndMoreReadAs64Bit) {
    // The count is in seconds from Jan 01,2004 00:00: 2398377600 / 86400 = 27759 days, or 76 years
    // with 19 leap days. 2147483647 is the largest signed 32-bit value; the next count must not
    // wrap, and it shows the same minute because the text has no seconds.
    const std::pair<const char*, const char*> cases[] = {
        {"2147483647", "Jan 19,2072 03:14"},
        {"2147483648", "Jan 19,2072 03:14"},
        {"2398377600", "Jan 01,2080 00:00"},
        {"3029529540", "Dec 31,2099 23:59"},
    };
    for (auto [n, text] : cases)
        EXPECT_EQ(SecondsToDateTime(n), text) << n;
}

} // namespace
