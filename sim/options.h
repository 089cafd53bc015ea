#pragma once
// The simulator's command line: the line to use and the scenario of the status stream.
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

struct Options {
    bool help = false;
    std::string device; // empty: open a pseudo-terminal
    double rate = 10;   // packets per second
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
