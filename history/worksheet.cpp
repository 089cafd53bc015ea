/*
 * Lays the history store out as worksheet cells in one pass from the top, handing each to the
 * caller's writer. An entry's length is checked before its fields are read, and a relay code is
 * decoded before its row is begun. A failure therefore ends the pass between rows, not inside one.
 */
#include "history/worksheet.h"

#include "platform/failure.h"

namespace history {

namespace {

[[noreturn]] void missing() {
    throw platform::Failure(platform::FailureKind::Range, "Subscript out of range");
}

// Entry i of the store with at least `fields` fields.
const HistoryEntry& entryOf(const std::vector<HistoryEntry>& store, long long i, std::size_t fields) {
    // Tests the upper bound only; the loop below starts at 0 and so keeps the index from being
    // negative.
    if (i >= static_cast<long long>(store.size())) missing();
    const HistoryEntry& entry = store[static_cast<std::size_t>(i)];
    if (entry.size() < fields) missing();
    return entry;
}

} // namespace

long long WriteHistorySheet(const std::vector<HistoryEntry>& store, long long recCount, const CellWriter& cell) {
    const char* titles[9] = {"SEQ#", "PN", "Cust Code", "Leak", "Error", "Time/Date", "GPRelay", "BPRelay",
                             "GERelay"};
    // A model whose name holds "Birch" titles two relays by their reject sides.
    const HistoryEntry* header = nullptr;
    // A negative recCount writes no entries, so the header is not consulted and the standard
    // titles stay.
    if (recCount >= 0 && !store.empty() && store[0].size() >= 2) header = &store[0];
    if (header && (*header)[1].find("Birch") != std::string_view::npos) {
        titles[7] = "-Reject";
        titles[8] = "+Reject";
    }
    for (int c = 0; c < 9; ++c)
        cell(1, c + 1, titles[c]);
    int row = 2;
    long long unreadable = 0;
    for (long long i = 0; i <= recCount; ++i) {
        if (i == 0) {
            const HistoryEntry& h = entryOf(store, 0, 2);
            cell(row, 1, std::string(h[0]));
            cell(row, 2, std::string(h[1]));
            ++row;
            continue;
        }
        // An index past the end skips this branch and fails in entryOf below.
        if (i < static_cast<long long>(store.size()) && store[static_cast<std::size_t>(i)].isUnreadable()) {
            cell(row, 1, kUnreadableRow);
            cell(row++, 2, std::string(store[static_cast<std::size_t>(i)][0]));
            ++unreadable;
            continue;
        }
        const HistoryEntry& f = entryOf(store, i, 7);
        const Relays relays = DecodeRelays(f[6]);
        for (int c = 0; c < 6; ++c)
            cell(row, c + 1, std::string(f[static_cast<std::size_t>(c)]));
        cell(row, 7, relays.r2);
        cell(row, 8, relays.r3);
        cell(row, 9, relays.r4);
        ++row;
        // The extra row moves all later records down by one, so a row number can't be worked out
        // from the entry index.
        if (relays.powerUp) cell(row++, 1, kPowerUpRow);
    }
    return unreadable;
}

} // namespace history
