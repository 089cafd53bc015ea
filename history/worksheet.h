#pragma once
// The worksheet of an uploaded history: the title row, the header row, then
// one row per record, with a "QM 5275 Power UP" row after a record that bears
// the power-up mark.
#include "history/records.h"

#include <functional>
#include <string>
#include <vector>

namespace history {

constexpr const char* kPowerUpRow = "QM 5275 Power UP";

// Receives one cell: row and column from 1, the cell's text.
using CellWriter = std::function<void(int row, int column, const std::string& text)>;

// Writes the titles, then store entries 0 to recCount, row by row from the
// top (the relay titles of model Birch are known before row 1 is written); a
// record that could not be read gets a row of kUnreadableRow and its received
// text. Returns how many such records it wrote. Failure(Range) for an entry
// that is missing or has too few fields, Failure(Conversion / Overflow) for a
// relay code that is no number; what was written before stays with the
// caller, who discards it.
long long WriteHistorySheet(const std::vector<HistoryEntry>& store, long long recCount, const CellWriter& cell);

} // namespace history
