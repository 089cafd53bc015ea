#pragma once
// What the instrument keeps and answers with in the request protocols: its
// system parameters, 32 sets of part parameters, the clock, the operating
// mode and the parts in use; the upload replies built from them, the
// download records checked against them, and the history it generates.
#include "sim/options.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

inline constexpr int kSystemRows = 26; // system parameters 0..25
inline constexpr int kPartRows = 30;   // part parameters 0..29
inline constexpr int kParts = 32;

// 1 plus the sum of the byte values of the text.
int checksum(std::string_view text);
// The checksum field as it travels: at least 4 digits, zero-filled.
std::string checksumField(int sum);

// Last download record number: system 24 or 25, part 27 or 29.
int lastSystemRow(DataFormat f);
int lastPartRow(DataFormat f);

// Seconds since 2004-01-01 00:00:00 for a date and time of the instrument's
// calendar (every fourth year from 2004 a leap year); none when a field is out
// of range (year 2004..2099, month 1..12, day 1..31, hour 0..23, minute 0..59).
std::optional<long> instrumentSeconds(int year, int month, int day, int hour, int minute);

// One download record's body as the PC sends it: command "4" or "5", the value
// in 6 characters, the part number in 2 (part records only), the parameter
// number in 2, the checksum of all that in 4.
struct DownloadRecord {
    char command = 0;  // '4' system, '5' part
    std::string value; // the 6 characters as sent
    int part = 0;      // 1..32 for part records, 0 for system records
    int number = 0;    // parameter number
};
// The record in `body`, or none with the reason in `why` (length, digits, checksum).
std::optional<DownloadRecord> parseDownloadRecord(std::string_view body, std::string* why = nullptr);

// The value as the instrument keeps it: leading zeros dropped ("0012.5" is
// 12.5, "-00025" is -25, "000000" is 0), a decimal comma taken as a point;
// none when the text is not a number (an optional "-" in front, digits with
// at most one "." or ",").
std::optional<std::string> storedValue(std::string_view field);

class Instrument {
public:
    explicit Instrument(const ProtocolOptions& o);

    // Reply bodies (without STX and ETX), checksum included; `wrongChecksum`
    // makes it one too high.
    std::string systemReply(bool wrongChecksum = false) const;
    std::string partReply(int part, bool wrongChecksum = false) const;
    std::string modeReply() const; // "8", mode digit, busy flag
    std::string partsList() const; // "A" and 32 flags
    // A mode change request's digit: taken unless busy or not 0..3.
    void changeMode(char digit);

    // What a download record carries for this row, checked: empty when the
    // value is acceptable, else why not.
    std::string checkValue(char command, int number, const std::string& stored) const;

    // A completed download's values (the rows 0..last of the format); the
    // clock rows 19..23 set the clock when they make a date.
    void storeSystem(const std::array<std::string, kSystemRows>& rows);
    void storePart(int part, const std::array<std::string, kPartRows>& rows);

    // History: the header body and record k (1..records) bodies.
    std::string historyHeader() const;
    std::string historyRecord(int k) const;
    int historyRecords() const { return o_.records; }

    const std::array<std::string, kSystemRows>& system() const { return system_; }
    const std::array<std::string, kPartRows>& part(int p) const {
        return parts_.at(static_cast<std::size_t>(p - 1));
    }
    long clock() const { return clock_; }
    char mode() const { return mode_; }
    bool inUse(int p) const { return inUse_.at(static_cast<std::size_t>(p - 1)); }
    DataFormat format() const { return o_.format; }

private:
    ProtocolOptions o_;
    std::array<std::string, kSystemRows> system_; // rows 19..23 unused: the clock is clock_
    std::array<std::array<std::string, kPartRows>, kParts> parts_;
    std::array<bool, kParts> inUse_;
    std::string optionCode_;
    long clock_;
    char mode_;
};

} // namespace sim
