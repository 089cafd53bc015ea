// The instrument's answers, item by item, without a line: download
// acceptance and refusal, history flow, and how answers are shaped for the line.
#include "sim/requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using sim::Incoming;
using sim::ProtocolOptions;
using sim::RequestHandler;
using Kind = Incoming::Kind;

// The handler takes a body already stripped of its STX and ETX, so a test can pass in any text,
// even an empty one.
Incoming frameOf(const std::string& body) {
    return {Kind::Frame, body};
}

// The body with its checksum in 4 digits after it.
std::string sealed(std::string body) {
    // The sum is taken over the body alone, before its digits are appended; %04d pads a small sum
    // with zeros so that the record keeps a fixed length.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", sim::checksum(body));
    return body + buf;
}

// A download record's body as the PC makes it, the value zero-filled to 6.
std::string record(char command, const std::string& value, int number, int part = 0) {
    // Layout: command, 6 characters of value, the part in 2 digits for '5' only, the number in 2
    // digits, then the checksum. record('5', "-25", 27, 1) gives "5-000250127" plus 4 digits.
    std::string body(1, command);
    // Zero-filled to 6 with a minus sign kept in front, as the PC does.
    const bool minus = !value.empty() && value[0] == '-';
    const std::string digits = minus ? value.substr(1) : value;
    // The value may have at most 6 characters, its minus sign included: the subtraction is
    // unsigned, so a longer one would wrap to a huge zero count instead of going negative.
    body += (minus ? "-" : "") + std::string(6 - digits.size() - (minus ? 1 : 0), '0') + digits;
    char buf[16];
    // A '4' record has no part field and is therefore two characters shorter; part is ignored for
    // it.
    if (command == '5') {
        std::snprintf(buf, sizeof buf, "%02d", part);
        body += buf;
    }
    std::snprintf(buf, sizeof buf, "%02d", number);
    return sealed(body + buf);
}

// What the answers put on the line, joined.
std::string bytesOf(const std::vector<sim::Outgoing>& out) {
    std::string all;
    for (const auto& o : out)
        all += o.bytes;
    return all;
}

const std::string kAck(1, sim::kACK);
const std::string kNak(1, sim::kNAK);

// A valid system value per parameter number (the clock rows a real date).
std::string systemValue(int n) {
    // Indexed by parameter number, 0 to 25, without a range check. Entries 19 to 23 are year,
    // month, day, hour and minute: 2012-02-29 23:59, a date that exists only because 2012 is a
    // leap year.
    static const char* const v[26] = {"1", "1",    "1",    "1",  "1",  "4",  "1",  "25", "30",
                                      "0", "1",    "2000", "1",  "0",  "1",  "99", "60", "1",
                                      "1", "2012", "02",   "29", "23", "59", "1",  "1"};
    return v[n];
}

TEST(SimRequests, ASystemDownloadIsStoredAfterItsLastRecordAndTheNextUploadReturnsIt) {
    // The two formats end their system download at different rows, so the whole exchange runs once
    // for each.
    for (auto f : {sim::DataFormat::V70, sim::DataFormat::V73}) {
        SCOPED_TRACE(f == sim::DataFormat::V70 ? "V7.0" : "V7.3");
        ProtocolOptions o;
        o.format = f;
        RequestHandler h(o);
        const std::string before = h.instrument().systemReply();
        const int last = sim::lastSystemRow(f);
        // Each record before the last gets its ACK while the upload stays as it was: the values
        // are held back until the download is complete.
        for (int n = 0; n < last; ++n) {
            EXPECT_EQ(bytesOf(h.handle(frameOf(record('4', systemValue(n), n)))), kAck) << n;
            EXPECT_EQ(h.instrument().systemReply(), before) << "stored before the download ended";
        }
        // The last record draws two answers, the ACK and then a separate completion frame that
        // carries the command digit.
        const auto end = h.handle(frameOf(record('4', systemValue(last), last)));
        ASSERT_EQ(end.size(), 2u);
        EXPECT_EQ(end[0].bytes, kAck);
        // The literal is cut after \x02 because a hex escape takes in every hex digit that
        // follows; "\x024" would be one character.
        EXPECT_EQ(end[1].bytes, "\x02"
                                "4\x03");
        EXPECT_TRUE(end[1].frame);
        EXPECT_EQ(end[1].delayMs, 200);
        const std::string after = h.instrument().systemReply();
        // The V7.0 reply has 15 flag digits, the V7.3 reply 16.
        const std::string flags = f == sim::DataFormat::V70 ? "201111110111111" : "2011111101111111";
        // The field after the last comma is cut off and not compared. The five clock rows come
        // back as a single count of seconds, and Q060715 is not among the downloaded values.
        EXPECT_EQ(after.substr(0, after.rfind(',')),
                  flags + ",25,30,0,4,2000,Q060715,99,60," +
                      std::to_string(*sim::instrumentSeconds(2012, 2, 29, 23, 59)));
    }
}

TEST(SimRequests, RefusedDownloadRecordsAreAnsweredWithNakAndStoreNothing) {
    // Every record before the last must be accepted, so that the NAK can only be due to the last
    // one.
    struct Case {
        const char* what;
        std::vector<std::string> records; // the last one is the refused one
    };
    // A valid record n for part 4: numbers 0 to 2 are choices and get "0", later ones a plain
    // "10".
    auto good = [](int n) { return record('5', n <= 2 ? "0" : "10", n, 4); };
    // In the checksum case substr(0, 11) keeps all that precedes the checksum: 1 command, 6 value,
    // 2 part and 2 number characters. The 7-character value is sealed by hand, since record()
    // cannot build it, and its checksum is right so that only the length is at fault.
    const std::vector<Case> cases = {
        {"first record not 00", {record('5', "10", 1, 4)}},
        {"a record skipped", {good(0), good(1), good(3)}},
        {"a record repeated", {good(0), good(1), good(1)}},
        {"another part number", {good(0), good(1), record('5', "0", 2, 5)}},
        {"a system record inside a part download", {good(0), good(1), record('4', "1", 2)}},
        {"part 00", {record('5', "0", 0, 0)}},
        {"part 33", {record('5', "0", 0, 33)}},
        {"wrong checksum", {good(0), good(1).substr(0, 11) + "9999"}},
        {"a choice of 3", {good(0), record('5', "3", 1, 4)}},
        {"zero selection 3", {good(0), good(1), record('5', "3", 2, 4)}},
        {"a value that is no number", {good(0), good(1), good(2), record('5', "1a", 3, 4)}},
        {"a value of 7 characters", {good(0), sealed("512345670401")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new handler for each case, so no half-finished download carries over from the one
        // before.
        RequestHandler h(ProtocolOptions{});
        const std::string before = h.instrument().partReply(4);
        const std::string& last = c.records.back();
        for (std::size_t i = 0; i + 1 < c.records.size(); ++i)
            ASSERT_EQ(bytesOf(h.handle(frameOf(c.records[i]))), kAck) << i;
        EXPECT_EQ(bytesOf(h.handle(frameOf(last))), kNak);
        EXPECT_FALSE(h.note().empty());
        // After a refusal the download must start again at 00.
        EXPECT_EQ(bytesOf(h.handle(frameOf(good(static_cast<int>(c.records.size()))))), kNak);
        // Records that were acknowledged before the refusal are dropped too, not just the refused
        // one.
        EXPECT_EQ(h.instrument().partReply(4), before);
    }
}

TEST(SimRequests, AClockThatIsNoDateIsRefusedAtItsMinute) {
    RequestHandler h(ProtocolOptions{});
    // Month 02 and day 30 are each acceptable alone, so both get their ACK; the date can be judged
    // only once all its rows are in.
    for (int n = 0; n <= 22; ++n)
        ASSERT_EQ(bytesOf(h.handle(frameOf(record('4',
                                                  n == 20   ? "02"
                                                  : n == 21 ? "30"
                                                            : systemValue(n),
                                                  n)))),
                  kAck)
            << n;
    // 59 is a good minute; the refusal is for the whole date, 2012-02-30.
    EXPECT_EQ(bytesOf(h.handle(frameOf(record('4', "59", 23)))), kNak);
    EXPECT_EQ(h.note(), "no such date");
}

TEST(SimRequests, NakAtAndSilentAtStopADownloadAtTheirRecord) {
    // The option names a record number counted from 00: with 3, records 00 to 02 get their ACK and
    // the fourth record is the one hit.
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "--silent-at 3" : "--nak-at 3");
        ProtocolOptions o;
        (silent ? o.silentAt : o.nakAt) = 3;
        RequestHandler h(o);
        for (int n = 0; n < 3; ++n)
            ASSERT_EQ(bytesOf(h.handle(frameOf(record('4', systemValue(n), n)))), kAck);
        EXPECT_EQ(bytesOf(h.handle(frameOf(record('4', systemValue(3), 3)))), silent ? "" : kNak);
        // Silence ends the download just as a NAK does: record 04 would have to be a first record
        // now, and that must be 00.
        EXPECT_EQ(bytesOf(h.handle(frameOf(record('4', systemValue(4), 4)))), kNak); // the download is over
    }
}

TEST(SimRequests, NoCompletionFrameAndTheReplyDelayOnEveryAnswer) {
    ProtocolOptions o;
    o.doneFrame = false;
    o.replyDelayMs = 700;
    o.format = sim::DataFormat::V70;
    RequestHandler h(o);
    // Part 1 has 28 records in V7.0, 00 to 27, so this loop stops one short of the end.
    for (int n = 0; n < 27; ++n)
        h.handle(frameOf(record('5', n <= 2 ? "1" : "20", n, 1)));
    const auto end = h.handle(frameOf(record('5', "-25", 27, 1)));
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].bytes, kAck);
    EXPECT_EQ(end[0].delayMs, 700);
    const auto reply = h.handle(frameOf("301"));
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].delayMs, 700);
    // Sent as "-00025", the value returns without its zeros; the commas on both sides make sure
    // that it is the whole field.
    EXPECT_NE(reply[0].bytes.find(",-25,"), std::string::npos) << reply[0].bytes;
}

TEST(SimRequests, ADecimalCommaComesBackAsAPointSoThatTheReplyKeepsItsFields) {
    RequestHandler h(ProtocolOptions{});
    // Part 2 has 30 records in the default format; number 12 goes out as "0012,5".
    for (int n = 0; n < 29; ++n)
        ASSERT_EQ(bytesOf(h.handle(frameOf(record('5',
                                                  n <= 2    ? "1"
                                                  : n == 12 ? "12,5"
                                                            : "20",
                                                  n, 2)))),
                  kAck)
            << n;
    ASSERT_EQ(h.handle(frameOf(record('5', "20", 29, 2))).size(), 2u);
    const std::string reply = h.instrument().partReply(2);
    // 30 fields need 29 commas; a decimal comma left in the value would make it 30.
    EXPECT_EQ(std::count(reply.begin(), reply.end(), ','), 29) << reply;
    EXPECT_NE(reply.find(",20,12.5,20,"), std::string::npos) << reply;
}

TEST(SimRequests, UnknownOrMalformedRequestsGetNakAndSilentAnswersNothing) {
    RequestHandler h(ProtocolOptions{});
    // "300" and "333" lie just outside the part numbers 1 to 32; the others have a wrong length, a
    // letter among the digits or an unknown command.
    for (const char* body : {"", "Z", "22", "3", "3333", "300", "333", "3x1", "88", "9", "912", "AA", "11"}) {
        EXPECT_EQ(bytesOf(h.handle(frameOf(body))), kNak) << body;
    }
    EXPECT_EQ(bytesOf(h.handle({Kind::Stray, "xyz"})), "");
    EXPECT_EQ(bytesOf(h.handle({Kind::Nak, ""})), "");
    ProtocolOptions quiet;
    quiet.silent = true;
    RequestHandler s(quiet);
    // The vector itself must be empty here, and even "Z", which gets a NAK above, is left
    // unanswered.
    for (const char* body : {"2", "301", "8", "A", "1", "Z"})
        EXPECT_TRUE(s.handle(frameOf(body)).empty()) << body;
}

TEST(SimRequests, HistoryGoesOneRecordPerAckUntilCanOrTheLast) {
    ProtocolOptions o;
    o.records = 2;
    RequestHandler h(o);
    EXPECT_EQ(bytesOf(h.handle({Kind::Ack, ""})), ""); // no history asked for yet
    const Incoming ack{Kind::Ack, ""};
    // The request brings the header only; each ACK from the PC then fetches one record, numbered
    // from 1.
    EXPECT_EQ(bytesOf(h.handle(frameOf("1"))), "\x02" + h.instrument().historyHeader() + "\x03");
    EXPECT_EQ(bytesOf(h.handle(ack)), "\x02" + h.instrument().historyRecord(1) + "\x03");
    EXPECT_EQ(bytesOf(h.handle(ack)), "\x02" + h.instrument().historyRecord(2) + "\x03");
    EXPECT_EQ(bytesOf(h.handle(ack)), ""); // after the last: silence
    EXPECT_EQ(bytesOf(h.handle(ack)), "");
    // A new request starts again at the header; CAN stops it.
    EXPECT_EQ(bytesOf(h.handle(frameOf("1"))), "\x02" + h.instrument().historyHeader() + "\x03");
    EXPECT_EQ(bytesOf(h.handle(ack)), "\x02" + h.instrument().historyRecord(1) + "\x03");
    // Record 2 is still to come at this point, so the silence after the next ACK is due to CAN and
    // not to the end of the history.
    EXPECT_EQ(bytesOf(h.handle({Kind::Can, ""})), "");
    EXPECT_EQ(bytesOf(h.handle(ack)), "");
}

TEST(SimRequests, ShaperCutsFramesIntoSplitWritesWithNoiseInFront) {
    ProtocolOptions o;
    o.split = 3;
    o.noise = true;
    sim::Shaper shaper(o);
    // With a delay of 0 the times of the writes are the split gaps alone.
    const sim::Outgoing reply{"\x02"
                              "820\x03",
                              true, 0};
    // Repeated because the noise may be anything from 1 to 8 characters long.
    for (int round = 0; round < 20; ++round) {
        const auto writes = shaper.shape(reply);
        ASSERT_EQ(writes.size(), 3u);
        std::string joined;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            // The time counts from the start of the answer, not from the write before: 0, one gap,
            // two gaps.
            EXPECT_EQ(writes[i].first, static_cast<int>(i) * sim::kSplitGapMs);
            EXPECT_FALSE(writes[i].second.empty());
            joined += writes[i].second;
        }
        const auto stx = joined.find('\x02');
        ASSERT_GE(stx, 1u);
        ASSERT_LE(stx, 8u);
        EXPECT_EQ(joined.substr(stx), reply.bytes);
        // Noise has to be printable, since a control character in it could be taken for the start
        // of a frame or an answer.
        for (std::size_t i = 0; i < stx; ++i)
            EXPECT_TRUE(joined[i] >= 0x20 && joined[i] < 0x7f) << static_cast<int>(joined[i]);
    }
    // A single control character is never cut nor given noise.
    const auto ack = shaper.shape({std::string(1, sim::kACK), false, 0});
    ASSERT_EQ(ack.size(), 1u);
    EXPECT_EQ(ack[0].second, std::string(1, sim::kACK));
}

} // namespace
