/*
 * Turns the argument list into one Options value, or throws UsageError with a text that names the
 * option at fault. A single pass over the arguments splits off an inline value, notes whether the
 * option belongs to the status stream or to the request protocols, and hands its text to a helper
 * that checks the range. Checks and defaults that depend on more than one option wait until the
 * pass is over, so --protocols and --timebase may stand anywhere. A repeated option replaces its
 * earlier value, except that --errors adds to the records already listed.
 */
#include "sim/options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace sim {
namespace {

// Does not return, and callers rely on that: a line after a refuse() may take the check as passed,
// as value() does when it steps to the next argument.
[[noreturn]] void refuse(const std::string& why) {
    throw UsageError(why);
}

// Accepts plain decimal digits only, so a sign, a space or a decimal point is refused before any
// conversion. All failures share one message, which states the range lo to hi, both ends included.
int wholeNumber(const std::string& option, const std::string& text, int lo, int hi) {
    const std::string bad = option + " needs a whole number from " + std::to_string(lo) + " to " +
                            std::to_string(hi) + ", not '" + text + "'";
    // Nine digits give at most 999999999, which fits a 32-bit long, so strtol cannot overflow.
    // Leading zeros count towards the nine: 0000000005 has ten digits and is refused.
    if (text.empty() || text.size() > 9) refuse(bad);
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) refuse(bad);
    // Base 10 is given outright, so 010 means ten and not octal eight.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < lo || v > hi) refuse(bad);
    return static_cast<int>(v);
}

double rateValue(const std::string& text) {
    const std::string bad =
        "--rate needs a number of packets per second above 0 and at most 10000, not '" + text + "'";
    // Keeps out what strtod would otherwise take: signs, exponents, hexadecimal, "inf" and "nan".
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) refuse(bad);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end pointer catches texts made of
    // allowed characters that are no number: "1.2.3" stops at the second point and "." does not
    // start at all. Zero passes the character filter and is refused here.
    if (end != text.c_str() + text.size() || !(v > 0) || v > 10000) refuse(bad);
    return v;
}

// "K", "K-L" items separated by commas, each from lo to hi; an item may carry
// "=TEXT" when `withText` (the text is returned beside each number).
std::map<int, std::string> numberList(const std::string& option, const std::string& text, int lo, int hi,
                                      bool withText) {
    const std::string bad = option + " needs a list like 1,5,8-10" + std::string(withText ? " or 3=P" : "") +
                            " of numbers from " + std::to_string(lo) + " to " + std::to_string(hi) +
                            ", not '" + text + "'";
    std::map<int, std::string> out;
    // Converts one end of a range under the same digit limits as wholeNumber(), but with the
    // message for the whole list. An empty text is refused, which is how "5-", "-5" and an empty
    // item between two commas are caught.
    auto number = [&](const std::string& t) {
        if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) refuse(bad);
        const long v = std::strtol(t.c_str(), nullptr, 10);
        if (v < lo || v > hi) refuse(bad);
        return static_cast<int>(v);
    };
    std::size_t start = 0;
    // The comparison is <= so that the piece after the last comma is also read: "1," yields an
    // empty second item, and an empty list yields one empty item, both refused. For "1,5" the
    // second item ends at 3, the text's size, and start becomes 4, which ends the loop.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string item = text.substr(start, comma - start);
        std::string extra;
        // The text is cut off before the dash is looked for, so "3-5=Z" gives 3, 4 and 5 the text
        // Z each.
        if (const auto eq = item.find('='); eq != std::string::npos) {
            if (!withText) refuse(bad);
            extra = item.substr(eq + 1);
            item = item.substr(0, eq);
            // An equals sign must be followed by 1 to 3 letters or digits. An empty text in the
            // result therefore means that the item had no equals sign.
            if (extra.empty() || extra.size() > 3) refuse(bad);
            for (char c : extra)
                if (!std::isalnum(static_cast<unsigned char>(c))) refuse(bad);
        }
        // A single number is treated as a range of one. Only the first dash divides, so "1-2-3"
        // leaves "2-3" as the upper end, which number() refuses.
        const auto dash = item.find('-');
        const int first = number(dash == std::string::npos ? item : item.substr(0, dash));
        const int last = dash == std::string::npos ? first : number(item.substr(dash + 1));
        if (last < first) refuse(bad);
        // The map holds each number once, in ascending order. Where items overlap the later one
        // wins: "3=Z,3" leaves record 3 with an empty text.
        for (int k = first; k <= last; ++k)
            out[k] = extra;
        start = comma + 1;
    }
    return out;
}

// Passes withText as false, so an equals sign in the list is refused and the texts dropped here
// are empty.
std::set<int> numberSet(const std::string& option, const std::string& text, int lo, int hi) {
    std::set<int> out;
    for (const auto& [k, unused] : numberList(option, text, lo, hi, false))
        out.insert(k);
    return out;
}

// tolower() is undefined for negative values other than EOF, so a char beyond ASCII has to pass
// through unsigned char first.
std::string lower(std::string t) {
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

} // namespace

char timeBaseCode(TimeBase tb) {
    return tb == TimeBase::Tenths ? '2' : '1';
}

// Turns a phase's count into packets: a fill of 30 at 0.1 s and a fill of 3 at 1 s both last 30
// packets, which is 3 s at 10 packets a second.
int packetsPerCount(TimeBase tb) {
    return tb == TimeBase::Tenths ? 1 : 10;
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    // Left empty until given, because the defaults depend on the time base and a zero time of 0 is
    // a real choice that must not be mistaken for "not given".
    std::optional<int> zero, fill, stab, read;
    std::string streamOption, protocolOption; // the first of each kind given
    std::optional<int> records;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            // Cuts at the first equals sign only, so --errors=3=Z becomes the name --errors with
            // the value 3=Z. A short option such as -h is not cut.
            if (auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        // Yields true so that a switch can be assigned in one step, and refuses forms such as
        // --echo=1.
        auto flag = [&] {
            if (inlineValue) refuse(name + " takes no value");
            return true;
        };
        // Takes the inline value if there is one, otherwise the next argument, and moves i past it
        // so that the loop does not read it as an option. The next argument is taken whatever it
        // looks like: "--device --echo" makes --echo the path. Calling it twice for one option
        // would consume two arguments.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) refuse(name + " needs a value");
            return args[++i];
        };
        // A new option of the status stream has to be listed here as well as in the chain below.
        // If it is missing, it counts as a protocol option and is refused without --protocols.
        static const std::set<std::string> streamOnly{
            "--rate",  "--timebase",    "--version",    "--zero-time",  "--fill",      "--stab",
            "--read",  "--zero-select", "--completion", "--flow-scale", "--flow-zero", "--part",
            "--tests", "--ready",       "--flood",      "--garbage",    "--cut"};
        if (streamOnly.count(name) && streamOption.empty()) streamOption = name;
        // Names that serve both modes are left out by hand. An unknown name is recorded too, but
        // the chain below refuses it before the record is used.
        if (name.rfind("--", 0) == 0 && !streamOnly.count(name) && name != "--protocols" &&
            name != "--help" && name != "--device" && name != "--echo" && protocolOption.empty())
            protocolOption = name;
        if (name == "--help" || name == "-h") {
            o.help = flag();
        } else if (name == "--device") {
            o.device = value();
            // An empty device stands for "open a pseudo-terminal" in Options, so an empty path
            // must not get through as if it were a choice.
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
            // The length is checked first, so v[0] exists and a text such as "NA" is refused.
            // Unlike --zero-select, the letter must be upper case.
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
        } else if (name == "--protocols") {
            o.protocols = flag();
        } else if (name == "--format") {
            const std::string v = value();
            if (v == "7.0" || v == "V7.0")
                o.proto.format = DataFormat::V70;
            else if (v == "7.3" || v == "V7.3")
                o.proto.format = DataFormat::V73;
            else
                refuse("--format is 7.0 or 7.3, not '" + v + "'");
        } else if (name == "--nak-at") {
            // The range ends at 29, the highest parameter number of either format. Left alone, the
            // field stays at -1, which matches no record.
            o.proto.nakAt = wholeNumber(name, value(), 0, 29);
        } else if (name == "--silent-at") {
            o.proto.silentAt = wholeNumber(name, value(), 0, 29);
        } else if (name == "--silent") {
            o.proto.silent = flag();
        } else if (name == "--bad-checksum") {
            o.proto.badChecksum = flag();
        } else if (name == "--split") {
            o.proto.split = wholeNumber(name, value(), 1, 10);
        } else if (name == "--noise") {
            o.proto.noise = flag();
        } else if (name == "--reply-delay") {
            o.proto.replyDelayMs = wholeNumber(name, value(), 0, 10000);
        } else if (name == "--slow") {
            // Called only for its check that no value was attached. --slow and --reply-delay set
            // the same field, so the later of the two counts.
            flag();
            o.proto.replyDelayMs = kSlowReplyMs;
        } else if (name == "--done-delay") {
            o.proto.doneDelayMs = wholeNumber(name, value(), 0, 10000);
        } else if (name == "--no-done-frame") {
            // The switch is negative and the field positive: flag() yields true, so doneFrame
            // becomes false.
            o.proto.doneFrame = !flag();
        } else if (name == "--mode") {
            const std::string v = lower(value());
            // Several spellings lead to one digit, which is kept as a character: "Calibrate" is
            // lowered and found as '1'.
            static const std::map<std::string, char> modes{{"0", '0'},         {"1", '1'},     {"2", '2'},
                                                           {"3", '3'},         {"setup", '0'}, {"cal", '1'},
                                                           {"calibrate", '1'}, {"run", '2'},   {"data", '3'}};
            const auto m = modes.find(v);
            if (m == modes.end()) refuse("--mode is setup, cal, run, data or 0..3, not '" + v + "'");
            o.proto.mode = m->second;
        } else if (name == "--busy") {
            o.proto.busy = flag();
        } else if (name == "--parts") {
            const std::string v = lower(value());
            // Starts from all parts or none, which clears the default parts 1 to 4: --parts 5
            // leaves only part 5 in use. Part k sits at index k - 1.
            o.proto.partsInUse.fill(v == "all");
            if (v != "none" && v != "all")
                for (int k : numberSet(name, v, 1, 32))
                    o.proto.partsInUse[static_cast<std::size_t>(k - 1)] = true;
        } else if (name == "--model") {
            const std::string v = value();
            if (v.size() != 1 || !std::isalpha(static_cast<unsigned char>(v[0])))
                refuse("--model is one letter (S Alder, Q Birch, H Cedar, or another), not '" + v + "'");
            o.proto.model = v[0];
        } else if (name == "--serial") {
            o.proto.serial = wholeNumber(name, value(), 0, 999999);
        } else if (name == "--clock") {
            o.proto.clock = wholeNumber(name, value(), 0, 999999999);
        } else if (name == "--records") {
            records = wholeNumber(name, value(), 0, kMaxHistoryRecords);
        } else if (name == "--power-up") {
            o.proto.powerUp = numberSet(name, value(), 1, kMaxHistoryRecords);
        } else if (name == "--errors") {
            // Writes into the existing map rather than replacing it, so "--errors 3 --errors 7=Z"
            // marks both records. An item without a code gets P.
            for (auto& [k, code] : numberList(name, value(), 1, kMaxHistoryRecords, true))
                o.proto.errors[k] = code.empty() ? "P" : code;
        } else if (name == "--bad-time") {
            o.proto.badTime = numberSet(name, value(), 1, kMaxHistoryRecords);
        } else {
            // No value has been taken on this path, so args[i] is still the argument as typed,
            // with any inline value.
            refuse("unknown option '" + args[i] + "'");
        }
    }
    if (records) o.proto.records = *records;
    // Checked after the loop because --protocols may come after the options it rules out. The
    // message names the first such option given.
    if (o.protocols && !streamOption.empty())
        refuse(streamOption + " belongs to the status stream, which --protocols turns off");
    if (!o.protocols && !protocolOption.empty()) refuse(protocolOption + " needs --protocols");
    // Times not given last as many seconds at either time base.
    const int perSecond = o.timeBase == TimeBase::Tenths ? 10 : 1;
    // Runs after the loop because --timebase may follow the times. The defaults are 10, 30, 20 and
    // 30 counts at 0.1 s, and 1, 3, 2 and 3 at 1 s. A count that was given is not converted:
    // --fill 30 with --timebase 1 means 30 s.
    o.zeroTime = zero.value_or(1 * perSecond);
    o.fillTime = fill.value_or(3 * perSecond);
    o.stabTime = stab.value_or(2 * perSecond);
    o.readTime = read.value_or(3 * perSecond);
    return o;
}

// The raw string is printed exactly as it stands and ends at the first closing parenthesis
// followed directly by a double quote, so the text must not contain that pair. Defaults and ranges
// are typed in by hand and have to be kept equal to those in Options and parseOptions().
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

Request protocols (Kestrel, Plover):
  --protocols        answer the PC's requests instead of streaming status
                     packets: parameter uploads (2, 3pp) and downloads (4, 5)
                     with ACK or NAK and the completion frame, mode query (8)
                     and change (9d), parts list (A), history (1) with one
                     record per ACK until CAN or the last; the stream options
                     above are refused with it, and the options below need it
  --format 7.0|7.3   data format of the replies and downloads: V7.0 (system
                     records 00..24, part 00..27) or V7.3 (00..25, 00..29;
                     default)
  --nak-at K         answer download record K (its parameter number) with NAK
  --silent-at K      leave download record K unanswered
  --silent           answer nothing at all
  --bad-checksum     upload replies carry a checksum one too high
  --split N          send every frame in N writes, 20 ms apart (default 1)
  --noise            1 to 8 printable noise bytes before the STX of every frame
  --reply-delay MS   every answer comes MS ms after what asked for it (default 0)
  --slow             the same as --reply-delay 700, beyond the PC's 500 ms wait
  --done-delay MS    the completion frame 4 or 5 comes MS ms after the ACK of
                     a download's last record (default 200)
  --no-done-frame    after the last record only the ACK, no completion frame
  --mode M           operating mode: setup, cal, run, data or 0..3 (default run)
  --busy             a test is in progress: busy flag 1, mode changes refused
  --parts LIST       parts in use in the parts list, e.g. 1,3,5-8, all or none
                     (default 1-4); a part download puts its part in use
  --model L          model letter of the option code and the history header:
                     S Alder, Q Birch, H Cedar, or another letter (default Q)
  --serial N         serial number, 0..999999 (default 1234)
  --clock SECONDS    instrument clock, seconds since 2004-01-01 00:00:00
                     (default 100000000, Mar 03,2007 09:46); it stands still
                     until a system download sets it
  --records N        history records after the header, 0..100000 (default 20)
  --power-up LIST    records carrying the power-up bit, e.g. 1,50
  --errors LIST      records with an error code: K or K=CODE (default code P),
                     e.g. 3,7=Z
  --bad-time LIST    records whose time field is not a number

  -h, --help         this text

SIGINT or SIGTERM end the simulator (exit status 0).
)";
}

} // namespace sim
