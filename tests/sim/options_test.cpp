// The simulator's command line.
#include "sim/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

using sim::parseOptions;
using Args = std::vector<std::string>;

// The four times are counts of the time base, here tenths, so a fill time of 30 is three seconds.
// The other tests rely on these values wherever they leave an option out.
TEST(SimOptions, DefaultsAreTheInstrumentsNominalStream) {
    const sim::Options o = parseOptions({});
    EXPECT_TRUE(o.device.empty());
    EXPECT_EQ(o.rate, 10);
    EXPECT_EQ(o.timeBase, sim::TimeBase::Tenths);
    EXPECT_EQ(o.version, 400);
    EXPECT_EQ(o.zeroTime, 10);
    EXPECT_EQ(o.fillTime, 30);
    EXPECT_EQ(o.stabTime, 20);
    EXPECT_EQ(o.readTime, 30);
    EXPECT_EQ(o.zeroSelect, sim::ZeroSelect::Cal);
    EXPECT_EQ(o.completion, 'N');
    EXPECT_EQ(o.flowScale, 257);
    EXPECT_EQ(o.flowZero, 490);
    EXPECT_EQ(o.part, 1);
    EXPECT_EQ(o.tests, 0);
    EXPECT_EQ(o.ready, 20);
    EXPECT_FALSE(o.flood || o.garbage || o.cut || o.echo || o.help);
}

// The default counts shrink by ten with the coarser base, so the phases keep their length: 10, 30,
// 20 and 30 tenths become 1, 3, 2 and 3 seconds.
TEST(SimOptions, TimesNotGivenLastAsLongAtTimeBaseOneSecond) {
    const sim::Options o = parseOptions({"--timebase", "1"});
    EXPECT_EQ(o.timeBase, sim::TimeBase::Seconds);
    EXPECT_EQ(o.zeroTime, 1);
    EXPECT_EQ(o.fillTime, 3);
    EXPECT_EQ(o.stabTime, 2);
    EXPECT_EQ(o.readTime, 3);
    // A time that is given stays as given, whichever comes first.
    const sim::Options p = parseOptions({"--fill", "7", "--timebase", "1"});
    // The given 7 is neither scaled nor replaced, although --fill is read before the base is
    // known. The defaults can therefore be settled only after the whole command line has been
    // read, while --read, which was not given, still follows the base.
    EXPECT_EQ(p.fillTime, 7);
    EXPECT_EQ(p.readTime, 3);
    EXPECT_EQ(sim::timeBaseCode(sim::TimeBase::Seconds), '1');
    EXPECT_EQ(sim::timeBaseCode(sim::TimeBase::Tenths), '2');
}

TEST(SimOptions, EachOptionSetsItsValue) {
    // Each row pairs a command line with a predicate on the parsed result. The predicates are
    // generic lambdas, and std::function calls them with a const sim::Options, so a predicate can
    // look at the options but not change them.
    struct Case {
        Args args;
        std::function<bool(const sim::Options&)> holds;
    };
    // The rows cover both spellings, "--rate 200" and "--rate=2.5", and the ends of some ranges:
    // --zero-time may be 0, while --fill starts at 1 and --stab reaches 999. "CAL" shows that the
    // case of a word value does not matter.
    const Case cases[] = {
        {{"--device", "/dev/ttyUSB0"}, [](auto& o) { return o.device == "/dev/ttyUSB0"; }},
        {{"--rate", "200"}, [](auto& o) { return o.rate == 200; }},
        {{"--rate=2.5"}, [](auto& o) { return o.rate == 2.5; }},
        {{"--timebase", "0.1"}, [](auto& o) { return o.timeBase == sim::TimeBase::Tenths; }},
        {{"--version", "372"}, [](auto& o) { return o.version == 372; }},
        {{"--zero-time", "0"}, [](auto& o) { return o.zeroTime == 0; }},
        {{"--zero-time=5"}, [](auto& o) { return o.zeroTime == 5; }},
        {{"--fill", "1", "--stab", "999", "--read", "33"},
         [](auto& o) { return o.fillTime == 1 && o.stabTime == 999 && o.readTime == 33; }},
        {{"--zero-select", "stab"}, [](auto& o) { return o.zeroSelect == sim::ZeroSelect::Stab; }},
        {{"--zero-select", "CAL"}, [](auto& o) { return o.zeroSelect == sim::ZeroSelect::Cal; }},
        {{"--completion", "A"}, [](auto& o) { return o.completion == 'A'; }},
        {{"--completion", "S"}, [](auto& o) { return o.completion == 'S'; }},
        {{"--flow-scale", "1000", "--flow-zero", "0"},
         [](auto& o) { return o.flowScale == 1000 && o.flowZero == 0; }},
        {{"--part", "32"}, [](auto& o) { return o.part == 32; }},
        {{"--tests", "3"}, [](auto& o) { return o.tests == 3; }},
        {{"--ready", "1"}, [](auto& o) { return o.ready == 1; }},
        {{"--flood", "--garbage", "--cut", "--echo"},
         [](auto& o) { return o.flood && o.garbage && o.cut && o.echo; }},
        {{"--help"}, [](auto& o) { return o.help; }},
        {{"-h"}, [](auto& o) { return o.help; }},
        {{"--rate", "5", "--rate", "50"}, [](auto& o) { return o.rate == 50; }}, // the last one counts
    };
    for (const Case& c : cases) {
        // A lambda has no printable form, so the arguments are the only thing that can tell which
        // row failed.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_TRUE(c.holds(parseOptions(c.args)));
    }
}

// What is compared is a fragment of the message, so a row can pin down the complete reason, with
// range and offending value, or just its beginning. A change of wording in the parser has to be
// carried over here.
TEST(SimOptions, BadCommandLinesAreRefusedWithTheReason) {
    struct Case {
        Args args;
        const char* says;
    };
    // The rows sit just outside the limits where there is a range: 0 and 1000 for 1 to 999, 0 and
    // 33 for parts 1 to 32, 10001 for the rate. A missing value and an empty one differ: "--rate"
    // at the end has nothing after it, while "--stab" followed by "" has a value that is no
    // number.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"extra"}, "unknown option 'extra'"},
        {{"--rate"}, "--rate needs a value"},
        {{"--rate", "0"}, "--rate needs"},
        {{"--rate", "-5"}, "--rate needs"},
        {{"--rate", "10001"}, "--rate needs"},
        {{"--rate", "fast"}, "--rate needs"},
        {{"--timebase", "2"}, "--timebase is 0.1 or 1, not '2'"},
        {{"--version", "1000"}, "--version needs a whole number from 0 to 999, not '1000'"},
        {{"--version", "4.0"}, "--version needs a whole number"},
        {{"--zero-time", "-1"}, "--zero-time needs a whole number from 0 to 999"},
        {{"--fill", "0"}, "--fill needs a whole number from 1 to 999, not '0'"},
        {{"--stab", ""}, "--stab needs a whole number"},
        {{"--read", "1000"}, "--read needs a whole number from 1 to 999"},
        {{"--zero-select", "auto"}, "--zero-select is cal or stab"},
        {{"--completion", "X"}, "--completion is one of N, A, P, Z, S, not 'X'"},
        {{"--completion", "NA"}, "--completion is one of"},
        {{"--flow-scale", "10000"}, "--flow-scale needs a whole number from 0 to 9999"},
        {{"--flow-zero", "x"}, "--flow-zero needs a whole number"},
        {{"--part", "0"}, "--part needs a whole number from 1 to 32, not '0'"},
        {{"--part", "33"}, "--part needs a whole number from 1 to 32"},
        {{"--ready", "0"}, "--ready needs a whole number from 1"},
        {{"--tests", "-1"}, "--tests needs a whole number"},
        {{"--device", ""}, "--device needs a device path"},
        {{"--flood=yes"}, "--flood takes no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Written out instead of EXPECT_THROW because the text of the exception is checked as
        // well. ADD_FAILURE is reached only if parseOptions returns normally, and an exception of
        // another type passes the handler and is reported by the test framework.
        try {
            parseOptions(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const sim::UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// The names are listed by hand and not taken from the parser, so a new option is covered here only
// once its name has been added. EXPECT_NE against npos means that the name occurs somewhere in the
// text.
TEST(SimOptions, HelpNamesEveryOption) {
    const std::string help = sim::usageText();
    for (const char* name :
         {"--device",     "--rate",          "--timebase",    "--version",    "--zero-time",   "--fill",
          "--stab",       "--read",          "--zero-select", "--completion", "--flow-scale",  "--flow-zero",
          "--part",       "--tests",         "--ready",       "--flood",      "--garbage",     "--cut",
          "--echo",       "--help",          "--protocols",   "--format",     "--nak-at",      "--silent-at",
          "--silent",     "--bad-checksum",  "--split",       "--noise",      "--reply-delay", "--slow",
          "--done-delay", "--no-done-frame", "--mode",        "--busy",       "--parts",       "--model",
          "--serial",     "--clock",         "--records",     "--power-up",   "--errors",      "--bad-time"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

TEST(SimOptions, ProtocolDefaultsAndValues) {
    const sim::Options d = parseOptions({"--protocols"});
    EXPECT_TRUE(d.protocols);
    EXPECT_EQ(d.proto.format, sim::DataFormat::V73);
    // Record numbers start at 0, so 0 is a real choice for --nak-at and --silent-at, and -1 stands
    // for no record at all.
    EXPECT_EQ(d.proto.nakAt, -1);
    EXPECT_EQ(d.proto.silentAt, -1);
    EXPECT_EQ(d.proto.split, 1);
    EXPECT_EQ(d.proto.replyDelayMs, 0);
    EXPECT_EQ(d.proto.doneDelayMs, 200);
    EXPECT_TRUE(d.proto.doneFrame);
    EXPECT_EQ(d.proto.mode, '2');
    EXPECT_EQ(d.proto.model, 'Q');
    EXPECT_EQ(d.proto.records, 20);
    // Only the number of parts is checked here.
    EXPECT_EQ(std::count(d.proto.partsInUse.begin(), d.proto.partsInUse.end(), true), 4);
    EXPECT_FALSE(d.proto.silent || d.proto.badChecksum || d.proto.noise || d.proto.busy);

    // One long line sets nearly all protocol options together, which also shows that they do not
    // disturb each other. It mixes "--nak-at=5" with separated values and gives the mode as the
    // upper-case word DATA, which is stored as the digit '3'.
    const sim::Options o = parseOptions({"--protocols",   "--format",   "7.0",      "--nak-at=5",
                                         "--silent-at",   "29",         "--split",  "3",
                                         "--slow",        "--mode",     "DATA",     "--parts",
                                         "2,30-32",       "--model",    "H",        "--serial",
                                         "999999",        "--clock",    "0",        "--records",
                                         "100000",        "--power-up", "1,99-101", "--errors",
                                         "3,7=Z,9-10=E1", "--bad-time", "4",        "--no-done-frame",
                                         "--done-delay",  "0",          "--echo"});
    EXPECT_EQ(o.proto.format, sim::DataFormat::V70);
    EXPECT_EQ(o.proto.nakAt, 5);
    EXPECT_EQ(o.proto.silentAt, 29);
    EXPECT_EQ(o.proto.split, 3);
    // --slow has no field of its own: it sets the same reply delay that --reply-delay is checked
    // against in the defaults above, with a fixed number of milliseconds.
    EXPECT_EQ(o.proto.replyDelayMs, sim::kSlowReplyMs);
    EXPECT_GT(sim::kSlowReplyMs, 500);
    EXPECT_EQ(o.proto.mode, '3');
    std::string parts;
    for (bool b : o.proto.partsInUse)
        parts += b ? '1' : '0';
    // Part numbers count from 1 and the array from 0. "2,30-32" therefore sets indexes 1, 29, 30
    // and 31: one 0, a 1, then 27 zeros and three ones, 32 flags together.
    EXPECT_EQ(parts, "01" + std::string(27, '0') + "111");
    EXPECT_EQ(o.proto.model, 'H');
    EXPECT_EQ(o.proto.serial, 999999);
    EXPECT_EQ(o.proto.clock, 0);
    EXPECT_EQ(o.proto.records, 100000);
    EXPECT_EQ(o.proto.powerUp, (std::set<int>{1, 99, 100, 101}));
    // An entry without "=" gets the code P, and a code given after a range goes to each record in
    // it, so "9-10=E1" makes two entries.
    EXPECT_EQ(o.proto.errors, (std::map<int, std::string>{{3, "P"}, {7, "Z"}, {9, "E1"}, {10, "E1"}}));
    EXPECT_EQ(o.proto.badTime, std::set<int>{4});
    EXPECT_FALSE(o.proto.doneFrame);
    EXPECT_EQ(o.proto.doneDelayMs, 0);
    EXPECT_TRUE(o.echo);
}

// Both directions are refused: a protocol option without --protocols, and a status stream option
// with it. "--garbage --protocols" is refused too, so the order on the line does not matter and
// the conflict cannot be judged while the arguments are still being read. The list rows cover part
// 0, a backward range, an empty element, a code that is too long and a code where the list takes
// numbers only.
TEST(SimOptions, ProtocolOptionsAndStreamOptionsDoNotMix) {
    const struct {
        Args args;
        const char* message;
    } refused[] = {
        {{"--records", "5"}, "--records needs --protocols"},
        {{"--busy"}, "--busy needs --protocols"},
        {{"--protocols", "--rate", "20"}, "--rate belongs to the status stream, which --protocols turns off"},
        {{"--garbage", "--protocols"}, "--garbage belongs to the status stream"},
        {{"--protocols", "--format", "7.1"}, "--format is 7.0 or 7.3"},
        {{"--protocols", "--nak-at", "30"}, "--nak-at needs a whole number from 0 to 29"},
        {{"--protocols", "--split", "0"}, "--split needs a whole number from 1 to 10"},
        {{"--protocols", "--records", "100001"}, "--records needs a whole number from 0 to 100000"},
        {{"--protocols", "--parts", "0"}, "--parts needs a list"},
        {{"--protocols", "--parts", "5-3"}, "--parts needs a list"},
        {{"--protocols", "--parts", "1,,2"}, "--parts needs a list"},
        {{"--protocols", "--errors", "3=TOOLONG"}, "--errors needs a list"},
        {{"--protocols", "--power-up", "2=P"}, "--power-up needs a list"},
        {{"--protocols", "--model", "QQ"}, "--model is one letter"},
        {{"--protocols", "--mode", "fast"}, "--mode is setup, cal, run, data or 0..3"},
        {{"--protocols", "--slow=1"}, "--slow takes no value"},
    };
    // The expected message doubles as the trace, since it already names the option of the row.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message);
        try {
            parseOptions(r.args);
            ADD_FAILURE() << "accepted";
        } catch (const sim::UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
    }
    // The line and the echo go with either.
    EXPECT_NO_THROW(parseOptions({"--protocols", "--device", "/dev/null", "--echo"}));
    // The same --rate 20 that is refused beside --protocols above passes here, so it is the
    // combination that is refused and not the value.
    EXPECT_NO_THROW(parseOptions({"--device", "/dev/null", "--echo", "--rate", "20"}));
}

} // namespace
