#pragma once
// Tests that the save folder refused (full, read-only, gone): kept in order,
// each under the folder and name it was to be saved as, until the folder
// takes files again. Their memory is bounded; a test beyond the bound is lost.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace acquisition {

struct WaitingTest {
    std::string folder;
    std::string name;
    std::string text; // the whole test data file
};

class WaitingTests {
public:
    // About a day of tests: the instrument's 10 packets a second for 24 hours
    // are 864,000 samples, some 20 characters each in a test data file.
    static constexpr std::size_t kDefaultLimit = 24u * 1024 * 1024;

    bool empty() const { return tests_.empty(); }
    std::size_t count() const { return tests_.size(); }
    std::size_t bytes() const { return bytes_; }
    std::size_t limit() const { return limit_; }
    void setLimit(std::size_t bytes) { limit_ = bytes; }
    // Tests lost since the program started because the bound was reached.
    std::size_t lost() const { return lost_; }
    const std::deque<WaitingTest>& tests() const { return tests_; }
    // True when a waiting test is to be saved as `name` in `folder`.
    bool holds(const std::string& folder, const std::string& name) const;
    // The folders the waiting tests go to, in the order of their first test.
    std::vector<std::string> folders() const;

    // Keeps a test at the end; false (the test is lost) when it would pass the bound.
    bool keep(WaitingTest test);
    // Writes the waiting tests in order with `write` (folder, name, text; it
    // throws on failure) and forgets each one written. Stops at the first that
    // fails and gives its failure text; nothing when none waits any more.
    std::optional<std::string>
    writeOut(const std::function<void(const std::string& folder, const std::string& name, const std::string& text)>&
                 write);
    void clear();

private:
    std::deque<WaitingTest> tests_;
    std::size_t bytes_ = 0;
    std::size_t limit_ = kDefaultLimit;
    std::size_t lost_ = 0;
};

// "1 test waits" / "3 tests wait".
std::string waitingCountText(std::size_t n);

} // namespace acquisition
