// The instrument's parameters, replies, download records and history as plain functions.
#include "sim/instrument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sim::DataFormat;
using sim::Instrument;
using sim::ProtocolOptions;

// Splits on commas and keeps empty fields, so "a,,b" gives three entries and an empty body gives
// one empty string. At the last field find returns npos; substr then clamps the oversized count to
// the end of the body, which is why the push comes before the check.
std::vector<std::string> fields(const std::string& body) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto comma = body.find(',', start);
        out.push_back(body.substr(start, comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

// The receiver's test: the last field against 1 + the byte sum of everything before it.
bool checksumHolds(const std::string& body) {
    // The comma before the checksum belongs to the sum, hence comma + 1 in both places. std::stoi
    // throws if the last field does not begin with a number, so a body with no checksum ends the
    // test with an exception instead of a false.
    const auto comma = body.rfind(',');
    return std::stoi(body.substr(comma + 1)) == sim::checksum(body.substr(0, comma + 1));
}

ProtocolOptions withFormat(DataFormat f) {
    ProtocolOptions o;
    o.format = f;
    return o;
}

// Worked sums: "abc" is 97 + 98 + 99 = 294, plus 1 makes 295; the nine characters of "400000000"
// are 52 + 8 * 48 = 436, plus 1 makes 437. The empty text leaves just the starting 1. Four digits
// is a minimum width, so 12345 is written whole and not cut.
TEST(SimInstrument, ChecksumIsOnePlusTheByteSumInFourDigits) {
    EXPECT_EQ(sim::checksum("abc"), 295);
    EXPECT_EQ(sim::checksum(""), 1);
    EXPECT_EQ(sim::checksum("400000000"), 437);
    // A signed char would count this byte as -1 and the sum would come to 0; as an unsigned byte
    // it is 255 + 1.
    EXPECT_EQ(sim::checksum("\xff"), 256); // byte values, not signed chars
    EXPECT_EQ(sim::checksumField(295), "0295");
    EXPECT_EQ(sim::checksumField(12345), "12345");
}

// A minus sign survives only in front of a value other than zero: "-00025" becomes "-25" but
// "-00000" becomes "0". One zero stays before a decimal point, and a decimal comma comes back as a
// point, so "0012,5" and "0012.5" store the same text. A sign inside the digits, a second point, a
// blank or a field without digits is refused.
TEST(SimInstrument, StoredValuesDropTheZeroFillingAndRefuseWhatIsNoNumber) {
    const struct {
        const char* field;
        const char* stored; // nullptr: refused
    } cases[] = {{"002048", "2048"},   {"0012.5", "12.5"},  {"-00025", "-25"},   {"000000", "0"},
                 {"-00000", "0"},      {"0000.5", "0.5"},   {"0012,5", "12.5"},  {"000001", "1"},
                 {"123456", "123456"}, {"00 012", nullptr}, {"000abc", nullptr}, {"0-0025", nullptr},
                 {"01.2.3", nullptr},  {"------", nullptr}, {"", nullptr},       {"-", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const auto v = sim::storedValue(c.field);
        // A refused value is compared as "(refused)", so a wrong refusal fails with readable text
        // instead of reading an empty optional. In the other branch *v is evaluated only when the
        // check fails, and then v holds a value.
        if (c.stored)
            EXPECT_EQ(v.value_or("(refused)"), c.stored);
        else
            EXPECT_FALSE(v.has_value()) << *v;
    }
}

// A system record is 1 command character, 6 of value, 2 of parameter number and 4 of checksum, 13
// in all; a part record has 2 more for the part, between value and number, so 15. For "400204811"
// the bytes add up to 452, plus 1 gives the 0453 at the end. The value keeps its zero filling at
// this stage.
TEST(SimInstrument, DownloadRecordsParseByTheirFixedFields) {
    std::string why;
    const auto sys = sim::parseDownloadRecord("4002048110453", &why);
    ASSERT_TRUE(sys) << why;
    EXPECT_EQ(sys->command, '4');
    EXPECT_EQ(sys->value, "002048");
    EXPECT_EQ(sys->part, 0);
    EXPECT_EQ(sys->number, 11);
    const auto part = sim::parseDownloadRecord("500150003090552", &why);
    ASSERT_TRUE(part) << why;
    EXPECT_EQ(part->command, '5');
    EXPECT_EQ(part->value, "001500");
    EXPECT_EQ(part->part, 3);
    EXPECT_EQ(part->number, 9);

    const struct {
        const char* body;
        const char* why;
    } refused[] = {{"4002048110454", "checksum"},
                   {"40020481104530", "wrong length"},
                   {"400204811045", "wrong length"},
                   {"4002048110453", nullptr}, // the control: accepted
                   {"50015000309055", "wrong length"},
                   {"400204811x453", "part number, parameter number or checksum not digits"},
                   {"6002048110453", "not a download record"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.body);
        // The string is shared by the whole table. Two neighbouring rows expect "wrong length", so
        // a reason left over from one row could pass for the next row's answer.
        why.clear();
        const auto rec = sim::parseDownloadRecord(r.body, &why);
        EXPECT_EQ(rec.has_value(), r.why == nullptr);
        if (r.why) {
            EXPECT_EQ(why, r.why);
        }
    }
}

// Time counts from 2004-01-01 00:00. The end of 2004 shows its leap day: 366 * 86400 - 60 =
// 31622340. For 2007-03-03 09:46, 1096 days of whole years and 61 more make 1157 days, and with
// 35160 seconds that is 99999960. The refused dates include 29 February in a common year, a year
// before 2004, day 0, hour 24 and minute 60.
TEST(SimInstrument, ClockSecondsFollowTheInstrumentCalendar) {
    EXPECT_EQ(sim::instrumentSeconds(2004, 1, 1, 0, 0), 0);
    EXPECT_EQ(sim::instrumentSeconds(2004, 1, 31, 0, 0), 2592000);
    EXPECT_EQ(sim::instrumentSeconds(2004, 2, 29, 0, 0), 5097600);
    EXPECT_EQ(sim::instrumentSeconds(2004, 12, 31, 23, 59), 31622340);
    EXPECT_EQ(sim::instrumentSeconds(2007, 3, 3, 9, 46), 100000000 - 40);
    EXPECT_EQ(sim::instrumentSeconds(2008, 1, 1, 0, 0), 126230400);
    EXPECT_EQ(sim::instrumentSeconds(2005, 3, 1, 0, 0), 31622400 + 59 * 86400);
    for (auto bad :
         {std::array{2005, 2, 29, 0, 0}, std::array{2003, 1, 1, 0, 0}, std::array{2100, 1, 1, 0, 0},
          std::array{2007, 13, 1, 0, 0}, std::array{2007, 4, 31, 0, 0}, std::array{2007, 1, 0, 0, 0},
          std::array{2007, 1, 1, 24, 0}, std::array{2007, 1, 1, 0, 60}})
        EXPECT_FALSE(sim::instrumentSeconds(bad[0], bad[1], bad[2], bad[3], bad[4]))
            << bad[0] << "-" << bad[1];
}

TEST(SimInstrument, SystemReplyHasTheFlagStringOfItsFormatAndElevenFields) {
    for (auto f : {DataFormat::V70, DataFormat::V73}) {
        SCOPED_TRACE(f == DataFormat::V70 ? "V7.0" : "V7.3");
        const std::string body = Instrument(withFormat(f)).systemReply();
        const auto fl = fields(body);
        ASSERT_EQ(fl.size(), 11u) << body;
        EXPECT_EQ(fl[0].size(), f == DataFormat::V70 ? 15u : 16u);
        EXPECT_EQ(fl[0].substr(0, 1), "2");
        EXPECT_EQ(fl[6], "Q060715");
        EXPECT_EQ(fl[7], "1234");
        EXPECT_EQ(fl[9], "100000000");
        EXPECT_EQ(fl[10].size(), 4u);
        EXPECT_TRUE(checksumHolds(body)) << body;
        // With true the reply differs from the good one in the last field alone; the comparison up
        // to the last comma below shows that the data stays as it was.
        const std::string wrong = Instrument(withFormat(f)).systemReply(true);
        EXPECT_FALSE(checksumHolds(wrong));
        EXPECT_EQ(wrong.substr(0, wrong.rfind(',')), body.substr(0, body.rfind(',')));
    }
}

// Parameters 0 to 2 share field 1 as single characters, so parameter n from 3 upwards stands in
// field n - 1. V7.0 ends with parameter 27 and V7.3 with 29, which with the code field, the packed
// field and the checksum gives 28 and 30.
TEST(SimInstrument, PartReplyHas28Or30FieldsAndItsPartNumber) {
    for (auto [f, count] : {std::pair{DataFormat::V70, 28u}, std::pair{DataFormat::V73, 30u}}) {
        const std::string body = Instrument(withFormat(f)).partReply(7);
        const auto fl = fields(body);
        ASSERT_EQ(fl.size(), count) << body;
        EXPECT_EQ(fl[0], "307");
        EXPECT_EQ(fl[1], "110");
        EXPECT_EQ(fl[3], "30");    // fill time, field 3 = parameter 4
        EXPECT_EQ(fl[25], "1007"); // customer code of part 7
        EXPECT_TRUE(checksumHolds(body)) << body;
    }
}

TEST(SimInstrument, StoredPartValuesComeBackInTheirFieldsAndPutThePartInUse) {
    ProtocolOptions o;
    o.partsInUse.fill(false);
    Instrument inst(o);
    std::array<std::string, sim::kPartRows> rows;
    // Each row starts with a number derived from its index, so a value that lands in a neighbour's
    // field shows up in the loop below. The first three are then cut to one character because they
    // share a field, giving "002".
    for (int n = 0; n < sim::kPartRows; ++n)
        rows[static_cast<std::size_t>(n)] = std::to_string(100 + n);
    rows[0] = "0";
    rows[1] = "0";
    rows[2] = "2";
    rows[27] = "-25";
    inst.storePart(32, rows);
    const auto fl = fields(inst.partReply(32));
    EXPECT_EQ(fl[1], "002");
    for (int n = 3; n <= 29; ++n)
        EXPECT_EQ(fl[static_cast<std::size_t>(n - 1)], rows[static_cast<std::size_t>(n)]) << n;
    EXPECT_EQ(inst.partsList(), "A" + std::string(31, '0') + "1");
    EXPECT_EQ(fields(inst.partReply(31))[25], "1031"); // the other parts keep theirs
}

TEST(SimInstrument, ModeChangesUnlessBusyOrNotAModeDigit) {
    ProtocolOptions o;
    Instrument inst(o);
    EXPECT_EQ(inst.modeReply(), "820");
    // The pairs run on one instrument, so each reply depends on the change before it: '?' leaves
    // the 0 that was set just before, and '4' leaves the 3.
    for (auto [digit, reply] : {std::pair{'0', "800"}, std::pair{'?', "800"}, std::pair{'3', "830"},
                                std::pair{'4', "830"}, std::pair{'1', "810"}}) {
        inst.changeMode(digit);
        EXPECT_EQ(inst.modeReply(), reply) << digit;
    }
    o.busy = true;
    o.mode = '3';
    Instrument busy(o);
    busy.changeMode('0');
    EXPECT_EQ(busy.modeReply(), "831");
}

// The parts in use take turns: indexes 4 and 9 are parts 5 and 10, so record 1 has part 5 and
// record 2 part 10. Times step by 60 seconds and end at the clock with the last record, which puts
// record 1 of 100000 at 100000000 - 99999 * 60. The last field is 4 normally, 5 for a power-up
// record and 8 for one with an error code.
TEST(SimInstrument, HistoryRecordsAreMadeOnDemandUpToTheLast) {
    ProtocolOptions o;
    o.records = sim::kMaxHistoryRecords;
    o.model = 'H';
    o.serial = 4711;
    o.powerUp = {2};
    o.errors = {{3, "P"}, {99999, "Z"}};
    o.badTime = {4};
    o.partsInUse.fill(false);
    o.partsInUse[4] = o.partsInUse[9] = true;
    const Instrument inst(o);
    EXPECT_EQ(inst.historyHeader(), "1H4711,100000");
    const auto first = fields(inst.historyRecord(1));
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first[0], "11"); // the code "1", then sequence number 1
    EXPECT_EQ(first[1], "05");
    EXPECT_EQ(first[2], "1005");
    EXPECT_EQ(first[3], "0.42");
    EXPECT_EQ(first[4], "N");
    EXPECT_EQ(first[5], std::to_string(100000000 - 99999 * 60));
    EXPECT_EQ(first[6], "4");
    EXPECT_EQ(fields(inst.historyRecord(2))[1], "10");
    EXPECT_EQ(fields(inst.historyRecord(2))[6], "5");
    EXPECT_EQ(fields(inst.historyRecord(3))[4], "P");
    EXPECT_EQ(fields(inst.historyRecord(3))[6], "8");
    EXPECT_EQ(fields(inst.historyRecord(4))[5], "BAD");
    EXPECT_EQ(fields(inst.historyRecord(99999))[4], "Z");
    const auto last = fields(inst.historyRecord(100000));
    EXPECT_EQ(last[0], "1100000");
    EXPECT_EQ(last[5], "100000000");
}

} // namespace
