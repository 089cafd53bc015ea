#include "sim/line.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

std::string reason() {
    return std::strerror(errno);
}

void makeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return; // not a terminal: nothing to set
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB);
    tcsetattr(fd, TCSANOW, &tio);
}

void nonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

Line Line::openPty() {
    Line line;
    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal: " + reason());
    makeRaw(slave);
    nonBlocking(master);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    line.fd_ = master;
    line.keepSlave_ = slave;
    line.ownPty_ = true;
    line.path_ = name;
    return line;
}

Line Line::openDevice(const std::string& path) {
    Line line;
    line.path_ = path;
    line.openGiven();
    if (line.fd_ < 0) throw std::runtime_error("cannot open " + path + ": " + reason());
    return line;
}

void Line::openGiven() {
    int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    makeRaw(fd);
    fd_ = fd;
}

Line::Line(Line&& other) noexcept
    : fd_(other.fd_), keepSlave_(other.keepSlave_), ownPty_(other.ownPty_), path_(std::move(other.path_)),
      pending_(std::move(other.pending_)) {
    other.fd_ = -1;
    other.keepSlave_ = -1;
}

Line::~Line() {
    if (fd_ >= 0) ::close(fd_);
    if (keepSlave_ >= 0) ::close(keepSlave_);
}

std::size_t Line::waitingAtFarEnd() const {
    int n = 0;
    if (ownPty_) {
        if (keepSlave_ >= 0 && ioctl(keepSlave_, FIONREAD, &n) == 0 && n > 0)
            return static_cast<std::size_t>(n);
        return 0;
    }
    if (fd_ >= 0 && ioctl(fd_, TIOCOUTQ, &n) == 0 && n > 0) return static_cast<std::size_t>(n);
    return 0;
}

void Line::send(const std::string& bytes) {
    if (fd_ < 0) return; // a given device that is away: the bytes are lost, as on a dead line
    if (ownPty_ && waitingAtFarEnd() + bytes.size() > kMaxWaiting) {
        // Nobody reads the PC's side (its port is closed, or it has given up):
        // drop what is stale rather than let the pty fill. A PC program that
        // died with the port open left it marked exclusive: lift the mark so
        // that it can open the port again when it is restarted.
        tcflush(keepSlave_, TCIFLUSH);
        ioctl(keepSlave_, TIOCNXCL);
    }
    if (pending_.size() + bytes.size() > kMaxWaiting) return; // the line takes no more
    pending_ += bytes;
    flushOut();
}

void Line::flushOut() {
    while (fd_ >= 0 && !pending_.empty()) {
        ssize_t n = ::write(fd_, pending_.data(), pending_.size());
        if (n > 0) {
            pending_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        drop();
        return;
    }
}

std::string Line::receive() {
    std::string out;
    while (fd_ >= 0) {
        char buf[512];
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // End of file or an error: the device has gone.
        if (!ownPty_) drop();
        break;
    }
    return out;
}

void Line::drop() {
    if (ownPty_) return; // our own pty never goes away while we hold both sides
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pending_.clear();
}

bool Line::reconnect() {
    if (fd_ < 0 && !ownPty_) openGiven();
    return fd_ >= 0;
}

} // namespace sim
