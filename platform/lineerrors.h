#pragma once
// Line errors of a real serial port, from the driver's error counters (Qt 6
// reports none of them). A pseudo-terminal has no counters and so no errors.
#include <optional>
#include <vector>

namespace platform {

struct LineErrorCounts {
    int breaks = 0;
    int framing = 0;
    int overrun = 0; // the UART's and the driver buffer's
    int parity = 0;
};

// The counters of an open serial device, or nothing where the system keeps none.
std::optional<LineErrorCounts> readLineErrorCounts(int fd);

// The communication events for the counters that grew, in the order 1001
// (break), 1004 (framing), 1006 (overrun), 1009 (parity), one each.
std::vector<int> lineErrorEvents(const LineErrorCounts& before, const LineErrorCounts& after);

} // namespace platform
