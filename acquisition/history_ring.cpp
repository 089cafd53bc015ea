/*
 * Keeps the latest 770 chart samples in three parallel arrays under one shared index, overwriting
 * the oldest once the index has wrapped.
 */
#include "acquisition/history_ring.h"

namespace acquisition {

void HistoryRing::create(int paperLength) {
    std::size_t n =
        paperLength + 3 > kChartWidth + 3 ? static_cast<std::size_t>(paperLength + 3) : kChartWidth + 3;
    HistPlotPos.assign(n, 0);
    HistValue.assign(n, 0);
    HistStatus.assign(n, std::string());
}

void HistoryRing::record(std::int16_t pos, std::int16_t value, const std::string& status) {
    // Covers a sample that arrives before the first create(); after that there are at least 773
    // slots and the index wraps at 770.
    if (HistIndex >= slotCount()) create(kChartWidth);
    HistPlotPos[HistIndex] = pos;
    HistValue[HistIndex] = value;
    HistStatus[HistIndex] = status;
    ++HistIndex;
    if (HistIndex >= kChartWidth) {
        HistIndex = 0;
        HistCount = kChartWidth;
        HistWrapped = true;
    }
    // Until the first wrap the count follows the index; afterwards it stays at 770.
    if (!HistWrapped) HistCount = HistIndex;
}

void HistoryRing::empty() {
    for (int i = 0; i <= HistCount && i < slotCount(); ++i) {
        HistPlotPos[i] = 0;
        HistValue[i] = 0;
        HistStatus[i].clear();
    }
    HistCount = 0;
    HistWrapped = false;
    HistIndex = 0;
}

} // namespace acquisition
