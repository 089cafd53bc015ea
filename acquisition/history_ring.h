#pragma once
// The samples behind the live chart: slots 0 to the paper length + 2, of
// which the trend recorder uses 0 to 769.
#include <cstdint>
#include <string>
#include <vector>

namespace acquisition {

constexpr int kChartWidth = 770;

struct HistoryRing {
    std::vector<std::int16_t> HistPlotPos;
    std::vector<std::int16_t> HistValue;
    std::vector<std::string> HistStatus;
    int HistIndex = 0;
    int HistCount = 0;
    bool HistWrapped = false;

    // Creates the arrays afresh with slots 0 to n + 2, all empty; the index,
    // count and wrap flag keep their values.
    void create(int paperLength);
    int slotCount() const { return static_cast<int>(HistPlotPos.size()); }
    // Records one drawn sample at HistIndex and advances it.
    void record(std::int16_t pos, std::int16_t value, const std::string& status);
    // Empties slots 0 to HistCount and resets index, count and wrap flag.
    void empty();
};

} // namespace acquisition
