#include "paramset/clock.h"

#include "platform/controls.h"
#include "platform/failure.h"
#include "platform/numbers.h"

#include <cstdio>
#include <ctime>

namespace paramset {

std::string ModelCode(std::string_view code) {
    if (code.empty()) return "???";
    switch (code[0]) {
    case 'S':
        return "ALD";
    case 'Q':
        return "BRC";
    case 'H':
        return "CDR";
    default:
        return "???";
    }
}

int OptionMask(std::string_view code) {
    if (code.size() <= 5) return 0;
    long mask = 0;
    bool any = false;
    for (std::size_t i = 5; i < code.size(); ++i) {
        char c = code[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        any = true;
        mask = mask * 16 + digit;
        if (mask > 0x7FFF) return 0;
    }
    return any ? static_cast<int>(mask) : 0;
}

void DecodeOptionCode(const std::string& code, const EditorControls& ed) {
    int mask = OptionMask(code);
    platform::passOver([&] { ed[Tx::txtModel].setText(ModelCode(code)); });
    platform::passOver(
        [&] { ed[Tx::txtDateCode].setText(code.size() > 1 ? code.substr(1, 4) : std::string()); });
    const Tx bits[5] = {Tx::txtOptTempComp, Tx::txtRefFailure, Tx::txtOptSysZero, Tx::txtCCooler,
                        Tx::txtBlock};
    for (int bit = 0; bit < 5; ++bit)
        platform::passOver([&] { ed[bits[bit]].setText((mask >> bit) & 1 ? "ON" : "OFF"); });
}

std::string ClockText(const DateTime& t) {
    char rest[32];
    std::snprintf(rest, sizeof rest, " %02d,%04d %02d:%02d", t.day, t.year, t.hour, t.minute);
    return platform::monthAbbreviation(t.month) + rest;
}

DateTime Now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

std::string SecondsToDateTime(std::string_view seconds) {
    const long n = platform::toInt32(platform::strictly(seconds));
    if (n < 0) throw platform::Failure(platform::FailureKind::Range, "Invalid procedure call or argument");
    constexpr long kBlock = 126230400; // 1461 days: one leap year and three common years
    long q = n / kBlock;
    int year = 2004 + 4 * static_cast<int>(q);
    long r = n - q * kBlock;
    auto yearLength = [](int y) { return y % 4 == 0 ? 31622400L : 31536000L; };
    while (r >= yearLength(year)) {
        r -= yearLength(year);
        ++year;
    }
    long d = r / 86400;
    long s = r % 86400;
    const int lengths[12] = {31, year % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 1;
    while (month < 12 && d >= lengths[month - 1]) {
        d -= lengths[month - 1];
        ++month;
    }
    return ClockText(DateTime{year, month, static_cast<int>(d) + 1, static_cast<int>(s / 3600),
                              static_cast<int>((s % 3600) / 60)});
}

} // namespace paramset
