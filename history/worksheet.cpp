#include "history/worksheet.h"

#include "history/records.h"
#include "platform/failure.h"

namespace history {

namespace {

[[noreturn]] void missing() {
    throw platform::Failure(platform::FailureKind::Range, "Subscript out of range");
}

} // namespace

void WriteHistorySheet(const std::vector<std::string>& store, long long recCount, const CellWriter& cell) {
    const char* titles[9] = {"SEQ#", "PN", "Cust Code", "Leak", "Error", "Time/Date", "GPRelay", "BPRelay",
                             "GERelay"};
    for (int c = 0; c < 9; ++c)
        cell(1, c + 1, titles[c]);
    int row = 2;
    for (long long i = 0; i <= recCount; ++i) {
        if (i >= static_cast<long long>(store.size())) missing();
        const std::string& entry = store[static_cast<std::size_t>(i)];
        // An empty entry has no fields at all, as the old split gave none.
        if (entry.empty()) missing();
        const std::vector<std::string_view> f = SplitFields(entry, ';');
        if (i == 0) {
            if (f.size() < 2) missing();
            cell(row, 1, std::string(f[0]));
            cell(row, 2, std::string(f[1]));
            if (f[1].find("Birch") != std::string_view::npos) {
                cell(1, 8, "-Reject");
                cell(1, 9, "+Reject");
            }
            ++row;
            continue;
        }
        if (f.size() < 7) missing();
        const Relays relays = DecodeRelays(f[6]);
        for (int c = 0; c < 6; ++c)
            cell(row, c + 1, std::string(f[static_cast<std::size_t>(c)]));
        cell(row, 7, relays.r2);
        cell(row, 8, relays.r3);
        cell(row, 9, relays.r4);
        ++row;
        if (relays.powerUp) cell(row++, 1, kPowerUpRow);
    }
}

} // namespace history
