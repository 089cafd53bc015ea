#pragma once
// Recorded status streams brought to QM5275 through a pseudo-terminal as a
// line brings them: the simulator's packets (whole, cut or with noise), a
// piece at a time, each piece taken in by the receive events before the next.
#include "acquisition/leak_main_form.h"
#include "sim/options.h"
#include "sim/stream.h"
#include "tests/common/pty_pair.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport {

// The pieces of a status stream of `tests` test cycles and the ready phase after them.
inline std::vector<sim::Piece> recordStream(std::vector<std::string> args, int tests) {
    args.push_back("--tests");
    args.push_back(std::to_string(tests));
    sim::StatusStream stream(sim::parseOptions(args));
    std::vector<sim::Piece> pieces;
    while (!stream.finished())
        pieces.push_back(stream.next());
    return pieces;
}

class LineFeed {
public:
    LineFeed(PtyPair& pty, acquisition::LeakMainForm& main) : pty_(pty), main_(main) {
        // A second handle on the program's side of the line: it shows how
        // many characters the line holds that the port has not read yet.
        slave_ = ::open(pty.devicePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    }
    ~LineFeed() {
        if (slave_ >= 0) ::close(slave_);
    }
    LineFeed(const LineFeed&) = delete;
    LineFeed& operator=(const LineFeed&) = delete;

    // Sends the bytes and lets the program run until the line holds none of
    // them and fewer than a receive threshold wait at the port (which no event takes).
    ::testing::AssertionResult send(const std::string& bytes) {
        pty_.send(bytes);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            int onLine = 0;
            if (slave_ >= 0) ::ioctl(slave_, FIONREAD, &onLine);
            const bool open = main_.MSComm1.PortOpen();
            if (onLine == 0 && (!open || main_.MSComm1.InBufferCount() < main_.MSComm1.RThreshold()))
                return ::testing::AssertionSuccess();
            if (std::chrono::steady_clock::now() > end)
                return ::testing::AssertionFailure() << onLine << " characters left on the line";
        }
    }
    // Sends the pieces from `from` up to `to` (all when -1); `each` runs before each piece.
    ::testing::AssertionResult play(const std::vector<sim::Piece>& pieces, std::size_t from = 0,
                                    std::size_t to = static_cast<std::size_t>(-1),
                                    const std::function<void(const sim::Piece&)>& each = {}) {
        for (std::size_t i = from; i < pieces.size() && i < to; ++i) {
            if (each) each(pieces[i]);
            if (auto r = send(pieces[i].bytes); !r) return r << " at piece " << i;
        }
        return ::testing::AssertionSuccess();
    }

private:
    PtyPair& pty_;
    acquisition::LeakMainForm& main_;
    int slave_ = -1;
};

} // namespace testsupport
