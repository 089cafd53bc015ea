#pragma once
// Store entries as texts in the history tests.
#include "history/records.h"

#include <string>

namespace history_test {

// A store entry as one text, its fields joined by ";".
inline std::string joined(const history::HistoryEntry& entry) {
    std::string out;
    for (std::size_t i = 0; i < entry.size(); ++i)
        out += (i ? ";" : "") + std::string(entry[i]);
    return out;
}

} // namespace history_test
