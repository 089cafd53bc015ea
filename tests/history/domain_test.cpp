// The history's domain routines: the instrument calendar, the relay code,
// the header and record lines and store entries, the count test and the
// worksheet rows.
#include "entries.h"
#include "history/calendar.h"
#include "history/outcome.h"
#include "history/records.h"
#include "history/worksheet.h"
#include "platform/failure.h"
#include "platform/numbers.h"
#include "platform/workbook.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>
#include <map>

using namespace history;
using history_test::joined;
using platform::Failure;

namespace {
// Builds a store as the worksheet tests need it: one entry for each text, its fields parted by
// semicolons.
std::vector<HistoryEntry> entries(const std::vector<std::string>& texts) {
    std::vector<HistoryEntry> store;
    for (const std::string& t : texts) {
        HistoryEntry e;
        // SplitFields gives one empty field for an empty text, so without this check an entry
        // meant to be unfilled would hold a field.
        if (!t.empty())
            for (std::string_view f : SplitFields(t, ';'))
                e.push_back(f);
        store.push_back(e);
    }
    return store;
}
} // namespace

// The width counts characters, not bytes: "é" takes two bytes in UTF-8 but still gets two spaces
// to fill a width of 3. A zero or negative width adds nothing.
TEST(PadTest, SpacesInFrontUpToTheWidthNeverCutting) {
    struct Case {
        const char* s;
        int width;
        const char* out;
    } cases[] = {{"0.25", 8, "    0.25"}, {"abc", 3, "abc"}, {"abcdef", 3, "abcdef"}, {"", 2, "  "},
                 {"x", 0, "x"},           {"x", -4, "x"},    {"é", 3, "  é"}};
    for (const Case& c : cases)
        EXPECT_EQ(Pad(c.s, c.width), c.out) << c.s << " " << c.width;
}

// Four commas make five fields, the last one empty. The quote mark is an ordinary character, so
// the comma between b and c still splits. An empty text is one empty field, not an empty list.
TEST(SplitFieldsTest, KeepsEmptyFieldsAndQuotesNothing) {
    EXPECT_EQ(SplitFields("a,,\"b,c\",", ','), (std::vector<std::string_view>{"a", "", "\"b", "c\"", ""}));
    EXPECT_EQ(SplitFields("", ','), (std::vector<std::string_view>{""}));
    EXPECT_EQ(SplitFields("SN = 1;Model: X", ';'), (std::vector<std::string_view>{"SN = 1", "Model: X"}));
}

// The counts sit on both sides of the places where a calendar can slip. 5097600 s is 59 whole
// days: January takes 31 of them, and the 28 left over lead to 29 February. 126230400 s is 1461
// days, that is 366 + 3 * 365, so it must open 2008 and not run on in 2007.
TEST(SecsToTimeDateTest, CalendarStepsFromThe2004Epoch) {
    struct Case {
        const char* seconds;
        const char* text;
    } cases[] = {
        {"0", "Jan 01/04 00:00:00"},          {"59", "Jan 01/04 00:00:59"},
        {"2592000", "Jan 31/04 00:00:00"}, // the last day of January stays in January
        {"2678399", "Jan 31/04 23:59:59"},    {"2678400", "Feb 01/04 00:00:00"},
        {"5097600", "Feb 29/04 00:00:00"}, // the leap day of the epoch year
        {"5184000", "Mar 01/04 00:00:00"},    {"31622399", "Dec 31/04 23:59:59"},
        {"31622400", "Jan 01/05 00:00:00"},   {"36633600", "Feb 28/05 00:00:00"}, // 2005: no leap day
        {"36720000", "Mar 01/05 00:00:00"},   {"100000000", "Mar 03/07 09:46:40"},
        {"126230399", "Dec 31/07 23:59:59"}, // the last second of a four-year block
        {"126230400", "Jan 01/08 00:00:00"},  {"131328000", "Feb 29/08 00:00:00"},
        {"2147483647", "Jan 19/72 03:14:07"},                                 // the largest 32-bit count
        {" 42 ", "Jan 01/04 00:00:42"},       {"12.5", "Jan 01/04 00:00:12"}, // rounded, halves to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecsToTimeDate(c.seconds), c.text) << c.seconds;
}

TEST(SecsToTimeDateTest, AgreesWithTheCivilCalendarAtEveryMonthEnd) {
    const QDateTime epoch(QDate(2004, 1, 1), QTime(0, 0), Qt::UTC);
    // The loop ends with 2071 because a signed 32-bit count of seconds runs out in January 2072;
    // later dates have a test of their own. Each d is the first of a month, so addMonths never has
    // to shorten a day.
    for (QDate d(2004, 1, 1); d.year() <= 2071; d = d.addMonths(1)) {
        const QDate last(d.year(), d.month(), d.daysInMonth());
        // The first and the last second of each month, so that both sides of every month change
        // are compared with Qt's own calendar.
        for (qint64 s : {epoch.secsTo(QDateTime(d, QTime(0, 0), Qt::UTC)),
                         epoch.secsTo(QDateTime(last, QTime(23, 59, 59), Qt::UTC))}) {
            const QDateTime t = epoch.addSecs(s);
            // The expected text is always in English, so this comparison holds only while the
            // regional month names are English too.
            const std::string want =
                QLocale(QLocale::English).toString(t, "MMM dd/yy HH:mm:ss").toStdString();
            EXPECT_EQ(SecsToTimeDate(std::to_string(s)), want) << s;
        }
    }
}

TEST(SecsToTimeDateTest, TheMonthTakesTheRegionalAbbreviation) {
    platform::setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    const std::string text = SecsToTimeDate("5184000"); // 1 March 2004
    // Taken while the German settings still hold; after the reset it would be the abbreviation of
    // another locale.
    const std::string march = platform::monthAbbreviation(3);
    platform::resetRegionalLocale();
    // Without this the next check would prove little: if both languages shortened the month alike,
    // a fixed English name would pass as well.
    EXPECT_NE(march, "Mar");
    EXPECT_EQ(text, march + " 01/04 00:00:00");
}

// Trailing letters are not dropped: "12x" must not pass as 12. "1e19" is a proper number but
// larger than a signed 64-bit integer can hold (about 9.2e18), so it has to be refused and not
// wrapped.
TEST(SecsToTimeDateTest, ATextThatIsNoDateIsAFailure) {
    for (const char* bad : {"", "abc", "12x", "-1", "1e19"})
        EXPECT_THROW(SecsToTimeDate(bad), Failure) << bad;
}

// The first two counts lie one second apart on either side of 2^31, where a signed 32-bit value
// would turn negative. The last one is the final second of 24 four-year blocks: 24 * 1461 days *
// 86400 s = 3029529600 s, less one.
TEST(SecsToTimeDateTest, CountsPastThe32BitRangeReachTheEndOf2099) {
    EXPECT_EQ(SecsToTimeDate("2147483647"), "Jan 19/72 03:14:07");
    EXPECT_EQ(SecsToTimeDate("2147483648"), "Jan 19/72 03:14:08");
    EXPECT_EQ(SecsToTimeDate("2398377600"), "Jan 01/80 00:00:00");
    EXPECT_EQ(SecsToTimeDate("3029529599"), "Dec 31/99 23:59:59");
}

// 2100 is no leap year: the calendar names no date past the end of 2099, and
// such a count is an unreadable field (the record is abandoned).
TEST(SecsToTimeDateTest, ACountPastTheEndOf2099IsAFailure) {
    // The first count is the first second of 2100. The others go on past the 32-bit and then the
    // 64-bit range, where a careless conversion could wrap round to a count that looks valid.
    for (const char* bad : {"3029529600", "4294967296", "68000000000000000", "9.3e18", "1e300"})
        EXPECT_THROW(SecsToTimeDate(bad), Failure) << bad;
    // The limit holds for the numeric routine as well, and the failure passes through the record
    // parser, so no half-read record comes back.
    EXPECT_THROW(CalendarOf(3029529600), Failure);
    EXPECT_THROW(ParseHistoryRecord("17,05,123,0.25,N,4294967296,4"), Failure);
}

// Bit 0 is the power-up mark and bits 1 to 4 are relays 1 to 4. The code is rounded before its
// bits are read: 5.5 becomes 6 = 4 + 2, which switches relays 1 and 2 on and leaves the power-up
// bit clear. In -1 every bit is set.
TEST(DecodeRelaysTest, PowerUpBitAndFourRelays) {
    struct Case {
        const char* code;
        bool powerUp;
        const char *r1, *r2, *r3, *r4;
    } cases[] = {
        {"0", false, "Off", "Off", "Off", "Off"},  {"1", true, "Off", "Off", "Off", "Off"},
        {"2", false, "On", "Off", "Off", "Off"},   {"4", false, "Off", "On", "Off", "Off"},
        {"8", false, "Off", "Off", "On", "Off"},   {"16", false, "Off", "Off", "Off", "On"},
        {"31", true, "On", "On", "On", "On"},      {"33", true, "Off", "Off", "Off", "Off"}, // bit 5 unused
        {"4.5", false, "Off", "On", "Off", "Off"}, // 4: halves to even
        {"5.5", false, "On", "On", "Off", "Off"},  // 6
        {"-1", true, "On", "On", "On", "On"},
    };
    for (const Case& c : cases) {
        const Relays r = DecodeRelays(c.code);
        EXPECT_EQ(r.powerUp, c.powerUp) << c.code;
        EXPECT_EQ(r.r1, c.r1) << c.code;
        EXPECT_EQ(r.r2, c.r2) << c.code;
        EXPECT_EQ(r.r3, c.r3) << c.code;
        EXPECT_EQ(r.r4, c.r4) << c.code;
    }
    // 32768 is one more than a signed 16-bit number can hold; it fails although its five low bits
    // are all clear.
    for (const char* bad : {"", "On", "32768", "4x"})
        EXPECT_THROW(DecodeRelays(bad), Failure) << bad;
}

// Only the first comma field counts: its first letter picks the model and the rest is the serial
// number, kept as text so that 0042 keeps its zeros. A letter without a model name stands for
// itself. An empty first field leaves both blank, even when a later field looks like a header, as
// in ",Q1".
TEST(HistoryHeaderTest, ModelLettersAndSerialNumbers) {
    struct Case {
        const char* fields;
        const char* line;
        const char* entry;
        const char* titles;
    } cases[] = {
        {"Q12345", "SN = 12345  Model: Birch", "SN = 12345;Model: Birch", kRelayTitlesBirch},
        {"S0042,V7.3,extra", "SN = 0042  Model: Alder", "SN = 0042;Model: Alder", kRelayTitles},
        {"H", "SN =   Model: Cedar", "SN = ;Model: Cedar", kRelayTitles},
        {"X12345", "SN = 12345  Model: X", "SN = 12345;Model: X", kRelayTitles},
        {"q12345", "SN = 12345  Model: q", "SN = 12345;Model: q", kRelayTitles}, // exact letters only
        {"", "SN =   Model: ", "SN = ;Model: ", kRelayTitles},
        {",Q1", "SN =   Model: ", "SN = ;Model: ", kRelayTitles},
    };
    for (const Case& c : cases) {
        const HeaderLines h = ParseHistoryHeader(c.fields);
        EXPECT_EQ(h.line, c.line) << c.fields;
        EXPECT_EQ(joined(h.entry), c.entry) << c.fields;
        EXPECT_EQ(h.relayTitles, c.titles) << c.fields;
    }
    // The table above compares with these constants, so a change in their text would pass there
    // unseen. The spelling is fixed here because the titles have to stand over the relay columns
    // of the record lines.
    EXPECT_STREQ(kRelayTitlesBirch, "GP  -Rej +Rej");
    EXPECT_STREQ(kRelayTitles, "GP   BP   GE  ");
}

TEST(HistoryRecordTest, TheTenColumnsByteForByte) {
    // The three relay columns show relays 2, 3 and 4. Code 4 is bit 2, which is relay 2, so the
    // first column reads On. Relay 1 and the power-up bit have no column. The error code N means
    // no error and leaves its four places blank.
    const RecordLines r = ParseHistoryRecord("17,05,123,0.25,N,0,4");
    EXPECT_EQ(r.line, "17    "
                      "05  "
                      "123       "
                      "    0.25"
                      "    "
                      "  Jan 01/04 00:00:00"
                      "   "
                      "On   "
                      "Off  "
                      "Off");
    EXPECT_FALSE(r.powerUp);
    // The entry keeps the relay code as it came, not as On and Off, because the worksheet decodes
    // it again and also needs its power-up bit.
    EXPECT_EQ(joined(r.entry), "17;05;123;0.25;;Jan 01/04 00:00:00;4");
}

// Any error code but a capital N gets a star in front and is set to the right in four places, so
// "*GRS" touches the value before it. Even an empty code gives a star. Code 2 switches on relay 1
// alone, which is why that line still reads Off three times; 28 = 16 + 8 + 4 shows all three
// relays on.
TEST(HistoryRecordTest, ErrorCodesRelaysAndLongValues) {
    struct Case {
        const char* fields;
        const char* line;
        bool powerUp;
        const char* entry;
    } cases[] = {
        {"1,01,C,5,P,0,0", "1     01  C                5  *P  Jan 01/04 00:00:00   Off  Off  Off", false,
         "1;01;C;5;*P;Jan 01/04 00:00:00;0"},
        {"2,02,C,5,GRS,60,1", "2     02  C                5*GRS  Jan 01/04 00:01:00   Off  Off  Off", true,
         "2;02;C;5;*GRS;Jan 01/04 00:01:00;1"},
        {"3,03,C,-1.5,n,61,2", "3     03  C             -1.5  *n  Jan 01/04 00:01:01   Off  Off  Off", false,
         "3;03;C;-1.5;*n;Jan 01/04 00:01:01;2"},
        {"4,04,C,1,,0,28", "4     04  C                1   *  Jan 01/04 00:00:00   On   On   On ", false,
         "4;04;C;1;*;Jan 01/04 00:00:00;28"},
        // A value longer than its column is not cut; the rest of the line moves right.
        {"1234567,123456,CUSTOMER1234,123456789,N,0,16",
         "1234567123456CUSTOMER1234123456789      Jan 01/04 00:00:00   Off  Off  On ", false,
         "1234567;123456;CUSTOMER1234;123456789;;Jan 01/04 00:00:00;16"},
        // Fields after the seventh are ignored.
        {"5,05,C,1,N,0,0,more,fields", "5     05  C                1      Jan 01/04 00:00:00   Off  Off  Off",
         false, "5;05;C;1;;Jan 01/04 00:00:00;0"},
    };
    for (const Case& c : cases) {
        const RecordLines r = ParseHistoryRecord(c.fields);
        EXPECT_EQ(r.line, c.line) << c.fields;
        EXPECT_EQ(r.powerUp, c.powerUp) << c.fields;
        EXPECT_EQ(joined(r.entry), c.entry) << c.fields;
    }
}

// In turn: a field too few, a time that is no number, an empty time, a relay code that is no
// number, one too large for 16 bits, and an empty frame. An empty time is not taken as zero, which
// would give the record a false date in 2004.
TEST(HistoryRecordTest, AFrameThatDoesNotConvertIsAFailure) {
    for (const char* bad : {"17,05,123,0.25,N,0", "17,05,123,0.25,N,soon,4", "17,05,123,0.25,N,,4",
                            "17,05,123,0.25,N,0,x", "17,05,123,0.25,N,0,70000", ""})
        EXPECT_THROW(ParseHistoryRecord(bad), Failure) << bad;
}

// The list shows each control character as "?", as the workbook writes it:
// one character for one, so the columns stay in place and a CR or LF in a
// field no longer cuts its record's line.
TEST(ListTextTest, ControlCharactersShowAsQuestionMarks) {
    // The characters from U+0080 to U+009F take two bytes each in UTF-8 but must give a single
    // question mark; replacing byte by byte would widen the column and break the encoding. The
    // text with a zero byte needs its length stated, or it would end after the "a".
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {std::string("a\0b", 3), "a?b"},
        {"a\rb\nc\td", "a?b?c?d"},
        {"\x01\x1F\x7F", "???"},
        {"C1 \xC2\x80\xC2\x85\xC2\x9F", "C1 ???"},                        // line bytes 0x80 to 0x9F
        {"caf\xC3\xA9 \xC2\xA0\xC2\xB0", "caf\xC3\xA9 \xC2\xA0\xC2\xB0"}, // printable bytes above 127 stay
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListText(c.text), c.shown) << c.text;
        // The workbook's cell holds what the list shows.
        EXPECT_EQ(platform::Workbook::cellText(c.text), c.shown) << c.text;
    }
}

TEST(HistoryRecordTest, AControlCharacterInAFieldKeepsTheWholeLine) {
    // The carriage return counts as one of the three characters in its ten-place column, so the
    // value after it starts where it would in any other line.
    const RecordLines r = ParseHistoryRecord("17,05,1\r3,0.25,N,0,4");
    EXPECT_EQ(r.line, "17    05  1?3           0.25      Jan 01/04 00:00:00   On   Off  Off");
    EXPECT_EQ(joined(r.entry), "17;05;1\r3;0.25;;Jan 01/04 00:00:00;4"); // the store keeps what came
    EXPECT_EQ(ParseHistoryHeader(std::string("Q1\0\n2", 5)).line, "SN = 1??2  Model: Birch");
}

// A record that cannot be read is listed as such with the text it came with.
TEST(HistoryRecordTest, AnUnreadableRecordKeepsItsText) {
    // The whole text becomes a single field with its commas unsplit and its control character
    // unchanged; only the list line shows the question mark. The power-up flag stays false because
    // the relay code was never decoded.
    const RecordLines r = UnreadableRecord("17,05,1\r3,0.25,N,soon,4");
    EXPECT_EQ(r.line, "Unreadable record: 17,05,1?3,0.25,N,soon,4");
    EXPECT_FALSE(r.powerUp);
    ASSERT_EQ(r.entry.size(), 1u);
    EXPECT_TRUE(r.entry.isUnreadable());
    EXPECT_EQ(r.entry[0], "17,05,1\r3,0.25,N,soon,4");
    EXPECT_FALSE(ParseHistoryRecord("17,05,123,0.25,N,0,4").entry.isUnreadable());
}

// The comparison is by value and without rounding: "3.0" stops at 3, but "2.5" stops at neither 2
// nor 3. A blank or unreadable text is not taken as zero, so it does not stop a transfer at count
// 0.
TEST(CountTest, OnlyANumberEqualToTheCountStops) {
    struct Case {
        const char* text;
        long long count;
        bool stops;
    } cases[] = {
        {"3", 3, true},   {"3", 2, false},   {"3", 4, false},          {"0", 0, true},    {"", 0, false},
        {" ", 0, false},  {"abc", 0, false}, {"2.5", 2, false},        {"2.5", 3, false}, {"3.0", 3, true},
        {" 3 ", 3, true}, {"-1", 0, false},  {"100000", 100000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountReached(c.text, c.count), c.stops) << "'" << c.text << "' at " << c.count;
}

// With German settings the comma is the decimal sign, so "3,0" equals 3. "2,5" must be read as two
// and a half: cut at the comma, it would wrongly stop at 2.
TEST(CountTest, TheNumberTakesTheRegionalSeparator) {
    platform::setRegionalLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(CountReached("3,0", 3));
    EXPECT_FALSE(CountReached("2,5", 2));
    platform::resetRegionalLocale();
}

namespace {

// Stands in for the workbook: it keeps each written cell under its row and column, both counted
// from 1, and a second write to a cell replaces the first.
struct Cells {
    std::map<std::pair<int, int>, std::string> at;
    // The writer holds a pointer to this object, so the Cells must outlive it.
    CellWriter writer() {
        return [this](int row, int column, const std::string& text) { at[{row, column}] = text; };
    }
    std::vector<std::string> row(int r) const {
        std::vector<std::string> out;
        for (const auto& [rc, text] : at)
            if (rc.first == r) {
                // The map hands out a row's cells by rising column, so the list only grows, and a
                // column that was skipped stays as an empty text. Cells never written after the
                // last one are not filled in, so a row's length shows how far it was written.
                out.resize(static_cast<std::size_t>(rc.second), "");
                out[static_cast<std::size_t>(rc.second - 1)] = text;
            }
        return out;
    }
    // Keys sort by row first, so the last key holds the highest row written. A gap further up
    // would not show in this number.
    int rows() const { return at.empty() ? 0 : at.rbegin()->first.first; }
};

const std::vector<std::string> kTitles = {"SEQ#",      "PN",      "Cust Code", "Leak",   "Error",
                                          "Time/Date", "GPRelay", "BPRelay",   "GERelay"};

} // namespace

TEST(WorksheetTest, TitlesHeaderRecordsAndPowerUpRows) {
    // Entry 0 is the header and entry n is record n. The count of 2 passed below ends the writing
    // before the empty last entry, which would otherwise be a failure.
    const std::vector<std::string> store = {"SN = 7;Model: Cedar", "1;01;C1;0.5;;Jan 01/04 00:00:00;5",
                                            "2;02;C2;1.5;*P;Jan 01/04 00:01:00;24", ""};
    Cells cells;
    WriteHistorySheet(entries(store), 2, cells.writer());
    EXPECT_EQ(cells.row(1), kTitles);
    EXPECT_EQ(cells.row(2), (std::vector<std::string>{"SN = 7", "Model: Cedar"}));
    EXPECT_EQ(cells.row(3), (std::vector<std::string>{"1", "01", "C1", "0.5", "", "Jan 01/04 00:00:00", "On",
                                                      "Off", "Off"}));
    // Code 5 = 4 + 1 carries the power-up bit, so an extra row follows its record and moves record
    // 2 down to row 5. Code 24 = 16 + 8 has no such bit and switches on relays 3 and 4.
    EXPECT_EQ(cells.row(4), (std::vector<std::string>{kPowerUpRow}));
    EXPECT_EQ(cells.row(5), (std::vector<std::string>{"2", "02", "C2", "1.5", "*P", "Jan 01/04 00:01:00",
                                                      "Off", "On", "On"}));
    EXPECT_EQ(cells.rows(), 5);
    EXPECT_STREQ(kPowerUpRow, "QM 5275 Power UP");
}

// An unreadable record has a row that says so with its received text; the
// records around it are written as ever, and the writer counts such rows.
TEST(WorksheetTest, AnUnreadableRecordHasARowOfItsOwn) {
    std::vector<HistoryEntry> store = entries({"SN = 7;Model: Cedar", "1;01;C1;0.5;;Jan 01/04 00:00:00;1", "",
                                               "3;03;C3;1;;Jan 01/04 00:02:00;0", ""});
    // The empty texts above only hold the places; unreadable() sets the mark by which the writer
    // tells such an entry from a record with too few fields.
    store[2] = HistoryEntry::unreadable("2,02,C2,1.5,N,soon,4");
    store[4] = HistoryEntry::unreadable("4,04");
    Cells cells;
    // The result is the number of unreadable rows, not of rows or records written: 2 here out of
    // four records, and 0 for the readable store at the end.
    EXPECT_EQ(WriteHistorySheet(store, 4, cells.writer()), 2);
    EXPECT_EQ(cells.row(3).at(0), "1");
    EXPECT_EQ(cells.row(4), (std::vector<std::string>{kPowerUpRow}));
    EXPECT_EQ(cells.row(5), (std::vector<std::string>{"Unreadable record", "2,02,C2,1.5,N,soon,4"}));
    EXPECT_EQ(cells.row(6), (std::vector<std::string>{"3", "03", "C3", "1", "", "Jan 01/04 00:02:00", "Off",
                                                      "Off", "Off"}));
    EXPECT_EQ(cells.row(7), (std::vector<std::string>{"Unreadable record", "4,04"}));
    EXPECT_EQ(cells.rows(), 7);
    EXPECT_EQ(WriteHistorySheet(entries({"SN = 7;Model: Cedar", "1;01;C1;0.5;;Jan 01/04 00:00:00;1"}), 1,
                                Cells().writer()),
              0);
}

// The model is searched for the name, not compared with it, so "Birch2" counts too. Indexes 7 and
// 8 are worksheet columns 8 and 9; the GPRelay title before them stays. A count of 0 still writes
// the header row, hence two rows.
TEST(WorksheetTest, BirchAnywhereInTheModelRenamesTwoRelayTitles) {
    for (const char* header : {"SN = 1;Model: Birch", "SN = 1;Model: Birch2"}) {
        Cells cells;
        WriteHistorySheet(entries({header}), 0, cells.writer());
        std::vector<std::string> titles = kTitles;
        titles[7] = "-Reject";
        titles[8] = "+Reject";
        EXPECT_EQ(cells.row(1), titles) << header;
        EXPECT_EQ(cells.rows(), 2);
    }
}

TEST(WorksheetTest, NothingReceivedGivesTheTitlesOnly) {
    Cells cells;
    // A count of -1 says that not even a header came, so the empty entries are never looked at.
    // With a count of 0 the same store is a failure, as the next test shows.
    WriteHistorySheet(entries({"", ""}), -1, cells.writer());
    EXPECT_EQ(cells.rows(), 1);
    EXPECT_EQ(cells.row(1), kTitles);
}

TEST(WorksheetTest, AnEntryThatCannotBeWrittenIsAFailure) {
    struct Case {
        std::vector<std::string> store;
        long long recCount;
    } cases[] = {
        {{}, 0},                                                   // nothing requested yet
        {{"", ""}, 0},                                             // an empty header entry
        {{"SN = 1"}, 0},                                           // a header without its model part
        {{"SN = 1;Model: X", ""}, 1},                              // a record entry never filled
        {{"SN = 1;Model: X", "1;2;3;4;5;6"}, 1},                   // six fields
        {{"SN = 1;Model: X", "1;2;3;4;5;6;relay"}, 1},             // a relay code that is no number
        {{"SN = 1;Model: X", "1;2;3;4;;Jan 01/04 00:00:00;0"}, 2}, // a count beyond the store
    };
    // Each case gets fresh cells, and only the failure is checked, not which rows were written
    // before it.
    for (const Case& c : cases) {
        Cells cells;
        EXPECT_THROW(WriteHistorySheet(entries(c.store), c.recCount, cells.writer()), Failure)
            << c.store.size();
    }
}

// How a transfer ended, as the status line tells it.
TEST(TransferOutcomeTest, AHistoryIsWholeOnlyWhenItsLastFrameWasAnswered) {
    using Step = void (*)(TransferOutcome&);
    const Step received = [](TransferOutcome& o) { o.received(); };
    // The first argument tells that the answer was a CAN, the second that the rest of the frame
    // was lost.
    const Step acked = [](TransferOutcome& o) { o.answered(false, false); };
    const Step ackedRestLost = [](TransferOutcome& o) { o.answered(false, true); };
    const Step canned = [](TransferOutcome& o) { o.answered(true, false); };
    const Step overflow = [](TransferOutcome& o) { o.overflowed(); };
    const Step lost = [](TransferOutcome& o) { o.portLost(); };
    // received() leaves something unanswered and a plain answer settles it, so a history is whole
    // when the last step was an answer. Lost bytes, an overflow or a lost port are not mended by
    // later answers. A CAN ends the matter the other way: whatever follows it adds no note. A
    // count of -1 means that no header was read, and then the note says that nothing came, even if
    // bytes did.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        long long recCount;
        const char* note;
    } cases[] = {
        {"silent after an answered record", {received, acked, received, acked}, 1, ""},
        {"header only", {received, acked}, 0, ""},
        {"nothing came", {}, -1, "No history came from QM5275"},
        {"no header, only bytes", {received}, -1, "No history came from QM5275"},
        {"an unanswered frame or stray bytes last",
         {received, acked, received},
         49,
         "History is incomplete after 49 records: the transfer broke off"},
        {"a frame's rest dropped with it",
         {received, ackedRestLost},
         1,
         "History is incomplete after 1 record: the transfer broke off"},
        {"an overflow, even if answered frames follow",
         {received, acked, overflow, received, acked},
         2,
         "History is incomplete after 2 records: the receive buffer overflowed"},
        {"the port lost",
         {received, acked, lost},
         3,
         "History is incomplete after 3 records: the port was lost"},
        {"stopped by CAN, then the port lost", {received, acked, received, canned, lost}, 5, ""},
        {"stopped by CAN, then more bytes and an overflow", {received, canned, received, overflow}, 5, ""},
    };
    for (const Case& c : cases) {
        TransferOutcome o;
        // Without start() the outcome has nothing to tell: the same count of -1 then gives an
        // empty note instead of the message that no history came.
        o.start();
        for (Step step : c.steps)
            step(o);
        EXPECT_EQ(o.note(c.recCount), c.note) << c.name;
    }
    // No transfer ran: nothing to tell.
    EXPECT_EQ(TransferOutcome().note(-1), "");
}

// No unreadable records means no note at all, and JoinNotes sets its separator only between two
// notes that both hold text, so the status line never begins or ends with a stray semicolon.
TEST(TransferOutcomeTest, UnreadableRecordsAreCounted) {
    EXPECT_EQ(UnreadableNote(0, 10), "");
    EXPECT_EQ(UnreadableNote(1, 1000), "1 of 1000 records could not be read");
    EXPECT_EQ(JoinNotes("a", "b"), "a; b");
    EXPECT_EQ(JoinNotes("", "b"), "b");
    EXPECT_EQ(JoinNotes("a", ""), "a");
}
