#pragma once
// Kestrel's program-wide values. One object, owned by the application and
// handed by reference to the windows and routines that read or write it.
#include <cstdint>
#include <string>

namespace paramset {

struct Module1 {
    // "V7.0" or "V7.3"; empty until an upload reply or a file chooses one.
    std::string InstrumentVersion;
    // The last wire numbers a download sends: 24 / 27 ("V7.0") or 25 / 29 ("V7.3").
    std::int16_t LastSysParam = 0;
    std::int16_t LastPartParam = 0;
    // The serial port number, 1 to 5 (from ZVPARAMS.DAT at start-up).
    std::int16_t CommPort = 0;
    // Numbers of decimals of pressure and flow values.
    std::int16_t PresNumDecimals = 0;
    std::int16_t FlowNumDecimals = 0;
    // Largest flow value: 999, 99.9 or 9.99 for 0, 1 or 2 flow decimals.
    float FlowMaxValue = 0;
    // The compensation limits and the bounds of Comp Pos and Comp Neg.
    float CompPosFlowMax = 0;
    float CompNegFlowMax = 0;
    float CompPosMax = 0;
    float CompNegMax = 0;
};

} // namespace paramset
