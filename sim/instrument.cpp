/*
 * Keeps the instrument's parameter rows as text, answers requests from them and takes downloaded
 * values in. parseDownloadRecord, storedValue and checkValue each deal with a single record or
 * value, while storeSystem and storePart replace a whole set without checking its values again.
 * Replies and history records are built on each call from the rows, the clock and the options, so
 * a stored set shows in the next reply.
 */
#include "sim/instrument.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace sim {
namespace {

constexpr long kDay = 86400;

bool leap(int year) {
    return year % 4 == 0; // holds for the instrument's years 2004..2099
}

int monthLength(int year, int month) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : lengths[month - 1];
}

bool isWhole(const std::string& v) {
    return v.find_first_of(".,") == std::string::npos;
}

// A separator gives none, so "2.0" does not pass for 2. strtol stops at the first character that
// is no digit, so text from outside should go through storedValue first.
std::optional<long> wholeValue(const std::string& v) {
    if (v.empty() || !isWhole(v)) return std::nullopt;
    return std::strtol(v.c_str(), nullptr, 10);
}

// Choice rows and their number of choices; other rows are numbers.
int systemChoices(int number) {
    static const std::set<int> twoWay{0, 1, 2, 3, 4, 6, 10, 12, 17, 18, 24, 25};
    return twoWay.count(number) ? 2 : 0;
}

// Rows 0 and 1 take 0 or 1, row 2 takes 0 to 2; a result of 0 means the row is no choice row.
int partChoices(int number) {
    return number <= 1 ? 2 : number == 2 ? 3 : 0;
}

// The single character a choice or a number of decimals travels as in a reply.
char flag(const std::string& v) {
    // Flags travel side by side without separators, so each must be exactly one character or the
    // later ones would shift; a value of another length goes out as "1".
    return v.size() == 1 ? v[0] : '1';
}

std::string withChecksum(std::string body, bool wrong) {
    // The comma in front of the checksum is summed too: "A" becomes "A," with 1 + 65 + 44 = 110
    // and travels as "A,0110", or "A,0111" when it is to be wrong.
    body += ',';
    body += checksumField(checksum(body) + (wrong ? 1 : 0));
    return body;
}

std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

} // namespace

int checksum(std::string_view text) {
    int sum = 1;
    // Going through unsigned char makes bytes above 127 add 128 to 255, where a signed char would
    // subtract.
    for (unsigned char c : text)
        sum += c;
    return sum;
}

std::string checksumField(int sum) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", sum);
    return buf;
}

int lastSystemRow(DataFormat f) {
    return f == DataFormat::V70 ? 24 : 25;
}

int lastPartRow(DataFormat f) {
    return f == DataFormat::V70 ? 27 : 29;
}

std::optional<long> instrumentSeconds(int year, int month, int day, int hour, int minute) {
    // The month test must stand before monthLength, which uses the month as an array index.
    if (year < 2004 || year > 2099 || month < 1 || month > 12 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || day < 1 || day > monthLength(year, month))
        return std::nullopt;
    long days = 0;
    for (int y = 2004; y < year; ++y)
        days += leap(y) ? 366 : 365;
    for (int m = 1; m < month; ++m)
        days += monthLength(year, m);
    // The current day has not passed yet, so it does not count: 1 March 2004 is 31 + 29 + 0 = 60
    // days, or 5184000 seconds.
    days += day - 1;
    return days * kDay + hour * 3600L + minute * 60L;
}

std::optional<std::string> storedValue(std::string_view field) {
    std::string_view rest = field;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative) rest.remove_prefix(1);
    int separators = 0, digits = 0;
    for (char c : rest) {
        if (c == '.' || c == ',')
            ++separators;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return std::nullopt;
    }
    if (digits == 0 || separators > 1) return std::nullopt;
    // Without a separator sep is the length of the text, so the whole text counts as the whole
    // part. In "0012.5" sep is 4 and first is 2, which gives "12" and then ".5"; ".5" has no whole
    // part and becomes "0.5".
    const std::size_t sep = std::min(rest.find_first_of(".,"), rest.size());
    std::size_t first = rest.find_first_not_of('0');
    if (first == std::string_view::npos || first >= sep) first = sep; // the whole part is zeros
    std::string out = first == sep ? "0" : std::string(rest.substr(first, sep - first));
    if (sep < rest.size())
        out += '.' + std::string(rest.substr(sep + 1)); // the reply's fields are comma-separated
    // A zero loses its minus sign, so "-000.0" is kept as "0.0".
    const bool zero = out.find_first_not_of("0.,") == std::string::npos;
    return negative && !zero ? "-" + out : out;
}

std::optional<DownloadRecord> parseDownloadRecord(std::string_view body, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<DownloadRecord> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (body.empty() || (body[0] != '4' && body[0] != '5')) return refuse("not a download record");
    const bool part = body[0] == '5';
    // 1 + 6 + 2 + 4 = 13 characters for a system record, and 2 more for the part number. The
    // length must be settled before the fixed positions below are cut out.
    if (body.size() != (part ? 15u : 13u)) return refuse("wrong length");
    for (char c : body.substr(body.size() - (part ? 8 : 6)))
        if (c < '0' || c > '9') return refuse("part number, parameter number or checksum not digits");
    // At most 11 bytes are summed, so the sum cannot pass 1 + 11 * 255 = 2806 and four digits are
    // enough.
    const int sent = std::atoi(std::string(body.substr(body.size() - 4)).c_str());
    if (sent != checksum(body.substr(0, body.size() - 4))) return refuse("checksum");
    DownloadRecord r;
    r.command = body[0];
    // The value is handed on as sent; only the numbers and the checksum have been tested for
    // digits.
    r.value = std::string(body.substr(1, 6));
    if (part) r.part = std::atoi(std::string(body.substr(7, 2)).c_str());
    r.number = std::atoi(std::string(body.substr(part ? 9 : 7, 2)).c_str());
    return r;
}

Instrument::Instrument(const ProtocolOptions& o)
    : o_(o), inUse_(o.partsInUse), clock_(o.clock), mode_(o.mode) {
    // The position in the list is the row number, eight rows to a line: the serial number is row
    // 15 and the five empty texts are the clock rows 19 to 23.
    system_ = {"0",   "0", "0", "0",   "0", "1", "0", "5",
               "300", "0", "0", "410", "0", "1", "2", std::to_string(o.serial),
               "10",  "0", "1", "",    "",  "",  "",  "",
               "0",   "0"};
    // Nine rows to a line here, so row 26 gets 1001 to 1032, a different value for each part.
    for (int p = 1; p <= kParts; ++p)
        parts_[static_cast<std::size_t>(p - 1)] = {
            "1",    "1",    "0",    "10",   "30",   "20",   "30",   "10",  "10",
            "490",  "0.10", "0.10", "5.00", "3.00", "0.05", "0.10", "0.5", "50.0",
            "45.0", "40.0", "60.0", "40.0", "1.0",  "0",    "9.00", "10",  std::to_string(1000 + p),
            "0",    "2.00", "5"};
    optionCode_ = std::string(1, o.model) + "0607" + "15";
}

std::string Instrument::systemReply(bool wrongChecksum) const {
    const auto& s = system_;
    std::string flags = "20";
    // The order is that of the reply, not of the rows: 13 and 14 come before 12 and 10. With the
    // starting values the first field is "200000001200010".
    for (int n : {0, 1, 2, 3, 4, 6, 13, 14, 12, 10, 17, 18, 24})
        flags += flag(s[static_cast<std::size_t>(n)]);
    if (o_.format == DataFormat::V73) flags += flag(s[25]);
    std::string body = flags;
    for (int n : {7, 8, 9, 5, 11})
        body += "," + s[static_cast<std::size_t>(n)];
    body += "," + optionCode_ + "," + s[15] + "," + s[16] + "," + std::to_string(clock_);
    return withChecksum(body, wrongChecksum);
}

std::string Instrument::partReply(int p, bool wrongChecksum) const {
    const auto& v = part(p);
    std::string body = "3" + twoDigits(p) + ",";
    body += flag(v[0]);
    body += flag(v[1]);
    body += flag(v[2]);
    // The rows 0 to 2 have gone out as flags, so part 1 starts "301,110,10,30" before any
    // download.
    for (int n = 3; n <= lastPartRow(o_.format); ++n) // field n - 1 holds parameter n
        body += "," + v[static_cast<std::size_t>(n)];
    return withChecksum(body, wrongChecksum);
}

std::string Instrument::modeReply() const {
    return std::string("8") + mode_ + (o_.busy ? '1' : '0');
}

std::string Instrument::partsList() const {
    std::string body = "A";
    for (bool used : inUse_)
        body += used ? '1' : '0';
    return body;
}

void Instrument::changeMode(char digit) {
    // A refused digit leaves the mode as it was and reports nothing; modeReply then still shows
    // the old one.
    if (!o_.busy && digit >= '0' && digit <= '3') mode_ = digit;
}

std::string Instrument::checkValue(char command, int number, const std::string& v) const {
    const bool system = command == '4';
    const int choices = system ? systemChoices(number) : partChoices(number);
    const auto whole = wholeValue(v);
    if (choices > 0)
        return whole && *whole >= 0 && *whole < choices && v.size() == 1 ? "" : "not a choice value";
    if (!system) return "";
    if (number == 13 || number == 14)
        return whole && *whole >= 0 && *whole <= 2 ? "" : "number of decimals not 0..2";
    // Each clock field is judged alone, so day 31 passes whatever the month; storeSystem tests the
    // date as a whole.
    if (number >= 19 && number <= 23) {
        static const long lo[5] = {2004, 1, 1, 0, 0}, hi[5] = {2099, 12, 31, 23, 59};
        const auto i = static_cast<std::size_t>(number - 19);
        return whole && *whole >= lo[i] && *whole <= hi[i] ? "" : "clock field out of range";
    }
    return "";
}

void Instrument::storeSystem(const std::array<std::string, kSystemRows>& rows) {
    // With V70 the loop ends at row 24 and row 25 keeps its value. Rows 19 to 23 are skipped
    // because they only serve to set the clock.
    for (int n = 0; n <= lastSystemRow(o_.format); ++n)
        if (n < 19 || n > 23) system_[static_cast<std::size_t>(n)] = rows[static_cast<std::size_t>(n)];
    // An empty or fractional field turns into -1, which instrumentSeconds refuses, so the clock
    // keeps its value unless all five fields make a date.
    auto at = [&](int n) {
        return static_cast<int>(wholeValue(rows[static_cast<std::size_t>(n)]).value_or(-1));
    };
    if (auto s = instrumentSeconds(at(19), at(20), at(21), at(22), at(23))) clock_ = *s;
}

void Instrument::storePart(int p, const std::array<std::string, kPartRows>& rows) {
    auto& v = parts_.at(static_cast<std::size_t>(p - 1));
    for (int n = 0; n <= lastPartRow(o_.format); ++n)
        v[static_cast<std::size_t>(n)] = rows[static_cast<std::size_t>(n)];
    // Storing a set also puts the part in use, which adds it to partsList and to the parts that
    // historyRecord takes in turn.
    inUse_.at(static_cast<std::size_t>(p - 1)) = true;
}

std::string Instrument::historyHeader() const {
    return "1" + std::string(1, o_.model) + system_[15] + "," + std::to_string(o_.records);
}

std::string Instrument::historyRecord(int k) const {
    int used[kParts], count = 0;
    for (int p = 1; p <= kParts; ++p)
        if (inUse(p)) used[count++] = p;
    // The records go round the parts in use: with parts 1 and 3, records 1, 2 and 3 belong to
    // parts 1, 3 and 1. Part 1 stands in when none is in use.
    const int p = count > 0 ? used[(k - 1) % count] : 1;
    // Leak values in the flow units of the instrument's number of flow decimals.
    const long leakCounts = 5 + (static_cast<long>(k) * 37) % 250;
    // Record 1 has 5 + 37 = 42 counts, shown as "0.42" with two decimals and "42" with none.
    const auto decimals = static_cast<int>(wholeValue(system_[14]).value_or(2));
    char leak[32];
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    std::snprintf(leak, sizeof leak, "%.*f", decimals, static_cast<double>(leakCounts) / scale);
    const auto err = o_.errors.find(k);
    // One test a minute, the last at the clock's time.
    long base = clock_ - static_cast<long>(o_.records) * 60;
    // Keeps times from going negative when the clock is younger than the history is long; the last
    // record then lies later than the clock.
    if (base < 0) base = 0;
    const std::string time = o_.badTime.count(k) ? "BAD" : std::to_string(base + static_cast<long>(k) * 60);
    // The result is 4, or 8 for a record with an error, plus 1 for one listed in powerUp.
    const int relays = (err != o_.errors.end() ? 8 : 4) | (o_.powerUp.count(k) ? 1 : 0);
    return "1" + std::to_string(k) + "," + twoDigits(p) + "," + part(p)[26] + "," + leak + "," +
           (err != o_.errors.end() ? err->second : "N") + "," + time + "," + std::to_string(relays);
}

} // namespace sim
