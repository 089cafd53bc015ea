#pragma once
// The simulator's main loop: the status stream on the line at the chosen
// rate, what the PC sends read and reported, until a signal or the end of
// the last test.
#include "sim/options.h"

#include <iosfwd>

namespace sim {

// Opens the line, prints its device as the first line of `out`, and streams.
// Returns the exit status: 0 after --tests N cycles or SIGINT/SIGTERM, 1 when
// the line cannot be opened (the reason on `err`).
int run(const Options& o, std::ostream& out, std::ostream& err);

} // namespace sim
