#pragma once
// The status packet the instrument sends while it runs: STX and 66 fixed
// columns, positions counted from the STX (position 0). On the line each
// packet is followed by CR LF, 69 characters in all.
#include "sim/frame.h"

#include <string>

namespace sim {

inline constexpr const char* kPacketTrailer = "\r\n";
inline constexpr std::size_t kPacketLength = 67; // STX and 66 characters
inline constexpr std::size_t kLinePacketLength = 69;

// Field values; numbers are zero-filled to their column width, texts are sent
// as they stand and must fill their width exactly.
struct StatusPacket {
    int VersionCode = 400;             // pos 1, 3: firmware version times 100
    int PktPartNumber = 1;             // pos 4, 2
    char ModeCode = 'R';               // pos 6: P program, R run, C calibrate
    char TestStatus = 'Y';             // pos 7: F, S, R, Y, Z
    char CompletionCode = 'N';         // pos 8: N, A, P, Z, S
                                       // pos 9..11: not read by the PC, sent as "000"
    int PktPressReference = 100;       // pos 12, 3
    int FlowReading = 490;             // pos 15, 4: raw counts
    int PktFlowScale = 257;            // pos 19, 4: raw counts
    int PktFlowZero = 490;             // pos 23, 4: raw counts
    char TimeBaseCode = '2';           // pos 27: 2 = 0.1 s, 1 = 1 s
    int ZeroTimeCount = 10;            // pos 28, 3
    int FillTimeCount = 30;            // pos 31, 3
    int StabTimeCount = 20;            // pos 34, 3
    int ReadTimeCount = 30;            // pos 37, 3
    int PktMaxSlope = 5;               // pos 40, 2
    int PktMinFlow = 10;               // pos 42, 3
    std::string PktTCFactor = "0.50";  // pos 45, 4
    std::string PktLeakLimit = "5.00"; // pos 49, 4: engineering units
    std::string PktCalLeak = "3.00";   // pos 53, 4
    char ZeroSelectCode = '1';         // pos 57: 1 CAL, 2 STAB
                                       // pos 58: not read by the PC, sent as "0"
    int PktFlowSlopeLim = 20;          // pos 59, 3
    int PktFlowNegLimit = 10;          // pos 62, 3
    int PktPressureTol = 10;           // pos 65, 2
};

// STX and the 66 columns (no trailer). Throws std::invalid_argument when a
// value does not fit its column (negative, too many digits, a text of the wrong width).
std::string formatStatusPacket(const StatusPacket& p);

} // namespace sim
