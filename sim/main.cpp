// qm5275-sim: the QM5275 instrument on a serial line (see --help).
#include "sim/options.h"
#include "sim/runner.h"

#include <iostream>
#include <string>
#include <vector>

// Parsing ends before help is looked at, so --help beside a bad option still exits with 2.
int main(int argc, char** argv) {
    sim::Options options;
    try {
        options = sim::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const sim::UsageError& e) {
        // Standard output is kept for the device path and the help text.
        std::cerr << "qm5275-sim: " << e.what() << "\nTry 'qm5275-sim --help'.\n";
        return 2;
    }
    if (options.help) {
        std::cout << sim::usageText();
        return 0;
    }
    return sim::run(options, std::cout, std::cerr);
}
