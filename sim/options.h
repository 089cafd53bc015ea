#pragma once
// The simulator's command line: the line to use, the scenario of the status
// stream, and (with --protocols) the instrument that answers requests.
#include <array>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

// A command line the simulator cannot take; the text says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TimeBase { Tenths, Seconds }; // code 2 (0.1 s per count), code 1 (1 s per count)
enum class ZeroSelect { Cal, Stab };     // code 1 CAL, code 2 STAB

// The instrument's data format: V7.0 (firmware V7.2 or earlier) or V7.3,
// which adds the Initial Flow Check parameters.
enum class DataFormat { V70, V73 };

inline constexpr int kMaxHistoryRecords = 100000;
inline constexpr int kSlowReplyMs = 700; // --slow: beyond the PC's 500 ms wait

// The scenario of the request protocols (parameters, mode, parts list, history).
struct ProtocolOptions {
    DataFormat format = DataFormat::V73;
    // Faults.
    int nakAt = -1;           // download record (parameter number) answered with NAK; -1 none
    int silentAt = -1;        // download record left unanswered; -1 none
    bool silent = false;      // nothing is ever answered
    bool badChecksum = false; // upload replies carry a checksum one too high
    int split = 1;            // writes per frame sent
    bool noise = false;       // noise bytes before the STX of every frame sent
    int replyDelayMs = 0;     // every answer comes this long after what asked for it
    int doneDelayMs = 200;    // the completion frame comes this long after the last ACK
    bool doneFrame = true;    // send the completion frame after a download
    // Mode and parts list.
    char mode = '2';   // operating mode digit: 0 SETUP, 1 CALIBRATE, 2 RUN, 3 DATA
    bool busy = false; // a test in progress: the busy flag is 1, the mode cannot change
    std::array<bool, 32> partsInUse{true, true, true, true}; // parts 1..32
    // The instrument itself.
    char model = 'Q';       // model letter of the option code and the history header
    int serial = 1234;      // serial number (system parameter 15)
    long clock = 100000000; // instrument clock, seconds since 2004-01-01 00:00:00
    // History.
    int records = 20;                  // history records after the header
    std::set<int> powerUp;             // records carrying the power-up bit
    std::map<int, std::string> errors; // records with an error code (else "N")
    std::set<int> badTime;             // records whose time field is not a number
};

struct Options {
    bool help = false;
    bool protocols = false; // answer requests; the status stream is off
    std::string device;     // empty: open a pseudo-terminal
    double rate = 10;       // packets per second
    TimeBase timeBase = TimeBase::Tenths;
    int version = 400; // firmware version times 100
    int zeroTime = 10; // counts of the time base; 0 = no zero phase
    int fillTime = 30;
    int stabTime = 20;
    int readTime = 30;
    ZeroSelect zeroSelect = ZeroSelect::Cal;
    char completion = 'N'; // N, A, P, Z or S
    int flowScale = 257;   // raw counts
    int flowZero = 490;    // raw counts
    int part = 1;          // 1..32
    int tests = 0;         // test cycles before the simulator ends; 0 = run until stopped
    int ready = 20;        // packets in ready before and between tests
    bool flood = false;
    bool garbage = false;
    bool cut = false;
    bool echo = false;
    ProtocolOptions proto;
};

// Time-base code as sent in the packet: 2 for 0.1 s, 1 for 1 s.
char timeBaseCode(TimeBase tb);
// Packets one count of the time base lasts at the instrument's 10 packets a second.
int packetsPerCount(TimeBase tb);

// Reads the arguments after the program name. Times that are not given follow
// the time base: zero 1 s, fill 3 s, stabilisation 2 s, read 3 s.
// Throws UsageError for an unknown option, a missing or bad value.
Options parseOptions(const std::vector<std::string>& args);

// The text of --help.
std::string usageText();

} // namespace sim
