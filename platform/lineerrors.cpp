/*
 * Turns the Linux serial driver's running error counters (TIOCGICOUNT) into event codes by
 * comparing two readings; nothing is remembered between calls.
 */
#include "platform/lineerrors.h"

#ifdef __linux__
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace platform {

std::optional<LineErrorCounts> readLineErrorCounts(int fd) {
#if defined(__linux__) && defined(TIOCGICOUNT)
    serial_icounter_struct c{};
    if (fd < 0 || ::ioctl(fd, TIOCGICOUNT, &c) != 0) return std::nullopt;
    return LineErrorCounts{c.brk, c.frame, c.overrun + c.buf_overrun, c.parity};
#else
    (void)fd;
    return std::nullopt;
#endif
}

std::vector<int> lineErrorEvents(const LineErrorCounts& before, const LineErrorCounts& after) {
    std::vector<int> events;
    // Inequality is the whole test and the size of the change is dropped: parity going from 2 to 5
    // gives a single 1009.
    if (after.breaks != before.breaks) events.push_back(1001);
    if (after.framing != before.framing) events.push_back(1004);
    if (after.overrun != before.overrun) events.push_back(1006);
    if (after.parity != before.parity) events.push_back(1009);
    return events;
}

} // namespace platform
