/*
 * Queues tests first in, first out until a caller's writer takes them. keep, writeOut and clear
 * hold bytes_ equal to the summed text sizes, which keep checks against the limit. Folder and name
 * lengths are not counted.
 */
#include "acquisition/waiting_tests.h"

#include <algorithm>
#include <exception>

namespace acquisition {

bool WaitingTests::holds(const std::string& folder, const std::string& name) const {
    return std::any_of(tests_.begin(), tests_.end(),
                       [&](const WaitingTest& t) { return t.folder == folder && t.name == name; });
}

std::vector<std::string> WaitingTests::folders() const {
    std::vector<std::string> out;
    for (const WaitingTest& t : tests_)
        if (std::find(out.begin(), out.end(), t.folder) == out.end()) out.push_back(t.folder);
    return out;
}

bool WaitingTests::keep(WaitingTest test) {
    // Reaching the limit exactly is allowed: with 60 of 100 bytes held, a text of 40 fits and one
    // of 41 is lost.
    if (bytes_ + test.text.size() > limit_) {
        ++lost_;
        return false;
    }
    // Counted before the move, which may leave the text empty.
    bytes_ += test.text.size();
    tests_.push_back(std::move(test));
    return true;
}

std::optional<std::string> WaitingTests::writeOut(
    const std::function<void(const std::string&, const std::string&, const std::string&)>& write) {
    while (!tests_.empty()) {
        const WaitingTest& t = tests_.front();
        try {
            write(t.folder, t.name, t.text);
        } catch (const std::exception& e) {
            // The failed test is still at the front, so the next call tries it first.
            return std::string(e.what());
        }
        bytes_ -= t.text.size();
        tests_.pop_front();
    }
    return std::nullopt;
}

void WaitingTests::clear() {
    tests_.clear();
    bytes_ = 0;
}

std::string waitingCountText(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " test waits" : " tests wait");
}

} // namespace acquisition
