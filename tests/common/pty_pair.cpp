/*
 * Plays the far end of a serial line over a pseudo-terminal. The constructor opens both sides and
 * keeps the slave's path, which mapComPort can put into the environment under a port's name. send
 * and receive then work on the non-blocking master until hangUp or the destructor closes it.
 */
#include "tests/common/pty_pair.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

PtyPair::PtyPair() {
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    termios tio{};
    tcgetattr(slave, &tio);
    // Raw mode turns off echo and line editing; with echo on, receive would get back the bytes
    // that send wrote.
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    slaveKeep_ = slave;
    path_ = name;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    if (master_ >= 0) ::close(master_);
    if (slaveKeep_ >= 0) ::close(slaveKeep_);
}

void PtyPair::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A full buffer is no failure: poll waits up to 100 ms for room, then the rest is
            // tried again from `done`.
            if (errno == EAGAIN || errno == EINTR) {
                pollfd p{master_, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            throw std::runtime_error("pty write failed");
        }
        done += static_cast<std::size_t>(n);
    }
}

std::string PtyPair::receive(std::size_t count, std::chrono::milliseconds timeout) {
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[512];
        ssize_t n = ::read(master_, buf, sizeof buf);
        // One read may bring 512 bytes, so the result can be longer than `count`; at the deadline
        // it can be shorter or empty.
        if (n > 0) out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

void PtyPair::hangUp() {
    if (slaveKeep_ >= 0) ::close(slaveKeep_);
    slaveKeep_ = -1;
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void mapComPort(int n, const std::string& device) {
    setenv(("QM5275_COM" + std::to_string(n)).c_str(), device.c_str(), 1);
}

} // namespace testsupport
