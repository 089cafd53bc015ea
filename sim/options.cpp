#include "sim/options.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace sim {
namespace {

[[noreturn]] void refuse(const std::string& why) {
    throw UsageError(why);
}

int wholeNumber(const std::string& option, const std::string& text, int lo, int hi) {
    const std::string bad = option + " needs a whole number from " + std::to_string(lo) + " to " +
                            std::to_string(hi) + ", not '" + text + "'";
    if (text.empty() || text.size() > 9) refuse(bad);
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) refuse(bad);
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < lo || v > hi) refuse(bad);
    return static_cast<int>(v);
}

double rateValue(const std::string& text) {
    const std::string bad =
        "--rate needs a number of packets per second above 0 and at most 10000, not '" + text + "'";
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) refuse(bad);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !(v > 0) || v > 10000) refuse(bad);
    return v;
}

std::string lower(std::string t) {
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

} // namespace

char timeBaseCode(TimeBase tb) {
    return tb == TimeBase::Tenths ? '2' : '1';
}

int packetsPerCount(TimeBase tb) {
    return tb == TimeBase::Tenths ? 1 : 10;
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    std::optional<int> zero, fill, stab, read;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            if (auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        auto flag = [&] {
            if (inlineValue) refuse(name + " takes no value");
            return true;
        };
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) refuse(name + " needs a value");
            return args[++i];
        };
        if (name == "--help" || name == "-h") {
            o.help = flag();
        } else if (name == "--device") {
            o.device = value();
            if (o.device.empty()) refuse("--device needs a device path");
        } else if (name == "--rate") {
            o.rate = rateValue(value());
        } else if (name == "--timebase") {
            const std::string v = value();
            if (v == "0.1")
                o.timeBase = TimeBase::Tenths;
            else if (v == "1")
                o.timeBase = TimeBase::Seconds;
            else
                refuse("--timebase is 0.1 or 1, not '" + v + "'");
        } else if (name == "--version") {
            o.version = wholeNumber(name, value(), 0, 999);
        } else if (name == "--zero-time") {
            zero = wholeNumber(name, value(), 0, 999);
        } else if (name == "--fill") {
            fill = wholeNumber(name, value(), 1, 999);
        } else if (name == "--stab") {
            stab = wholeNumber(name, value(), 1, 999);
        } else if (name == "--read") {
            read = wholeNumber(name, value(), 1, 999);
        } else if (name == "--zero-select") {
            const std::string v = lower(value());
            if (v == "cal")
                o.zeroSelect = ZeroSelect::Cal;
            else if (v == "stab")
                o.zeroSelect = ZeroSelect::Stab;
            else
                refuse("--zero-select is cal or stab, not '" + v + "'");
        } else if (name == "--completion") {
            const std::string v = value();
            if (v.size() != 1 || std::string("NAPZS").find(v[0]) == std::string::npos)
                refuse("--completion is one of N, A, P, Z, S, not '" + v + "'");
            o.completion = v[0];
        } else if (name == "--flow-scale") {
            o.flowScale = wholeNumber(name, value(), 0, 9999);
        } else if (name == "--flow-zero") {
            o.flowZero = wholeNumber(name, value(), 0, 9999);
        } else if (name == "--part") {
            o.part = wholeNumber(name, value(), 1, 32);
        } else if (name == "--tests") {
            o.tests = wholeNumber(name, value(), 0, 1000000);
        } else if (name == "--ready") {
            o.ready = wholeNumber(name, value(), 1, 100000);
        } else if (name == "--flood") {
            o.flood = flag();
        } else if (name == "--garbage") {
            o.garbage = flag();
        } else if (name == "--cut") {
            o.cut = flag();
        } else if (name == "--echo") {
            o.echo = flag();
        } else {
            refuse("unknown option '" + args[i] + "'");
        }
    }
    // Times not given last as many seconds at either time base.
    const int perSecond = o.timeBase == TimeBase::Tenths ? 10 : 1;
    o.zeroTime = zero.value_or(1 * perSecond);
    o.fillTime = fill.value_or(3 * perSecond);
    o.stabTime = stab.value_or(2 * perSecond);
    o.readTime = read.value_or(3 * perSecond);
    return o;
}

std::string usageText() {
    return R"(Usage: qm5275-sim [options]

Takes the QM5275 instrument's place on a serial line and sends its status
packets through repeated test cycles: ready (Y), zero (Z, when the zero time
is above 0), fill (F), stabilisation (S), read (R), ready (Y) with the
completion code. The first line of standard output is the device to point a
program at (for example QM5275_COM1=<device>).

Line:
  --device PATH      use this serial device instead of a new pseudo-terminal
  --rate N           packets per second (default 10, the instrument's rate;
                     more runs the cycle faster)
  --flood            send bursts of 10 packets every 2 ms whatever --rate says,
                     far more than a 9600-baud line carries, so that input
                     piles up unread at the PC
  --garbage          noise bytes (never STX) between packets
  --cut              some packets cut short (never the first two or last two
                     of a phase)
  --echo             also print every packet sent, and what is received,
                     readably on standard error

Test cycle (times are counts of the time base; one count of 0.1 s lasts one
packet, one count of 1 s ten packets):
  --timebase 0.1|1   time base (packet code 2 or 1; default 0.1)
  --zero-time N      zero time count, 0 = no zero phase (default 1 s)
  --fill N           fill time count, 1..999 (default 3 s)
  --stab N           stabilisation time count, 1..999 (default 2 s)
  --read N           read time count, 1..999 (default 3 s)
  --ready N          packets in ready before and between tests (default 20)
  --tests N          end (exit status 0) after N test cycles and the ready
                     phase after the last; 0 = run until stopped (default)

Packet values:
  --version N        firmware version code, version times 100 (default 400;
                     372 is an older firmware)
  --zero-select cal|stab   zero selection code 1 or 2 (default cal)
  --completion C     completion code shown in ready after a test: N normal,
                     A aborted, P pressure fault, Z zero calibration error,
                     S span calibration error (default N)
  --flow-scale N     flow scale factor, raw counts (default 257)
  --flow-zero N      flow zero, raw counts (default 490)
  --part NN          part number 1..32 (default 01)

  -h, --help         this text

SIGINT or SIGTERM end the simulator (exit status 0).
)";
}

} // namespace sim
