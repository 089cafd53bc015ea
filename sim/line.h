#pragma once
// The simulator's end of the serial line: a pseudo-terminal it creates, or a
// device it is given. Writes never block; input the PC does not read is
// bounded, as on a line with nobody listening.
#include <string>

namespace sim {

class Line {
public:
    // Unread characters allowed to wait at the PC's end before the oldest are dropped.
    static constexpr std::size_t kMaxWaiting = 16384;

    // A new pseudo-terminal in raw mode. The simulator keeps its own handle on
    // the PC's side open, so the PC may close and reopen it at will.
    static Line openPty();
    // The given device, raw 9600,N,8,1 when it is a terminal. When it goes away
    // later the line waits for it and opens it again.
    static Line openDevice(const std::string& path);

    Line(Line&& other) noexcept;
    Line& operator=(Line&&) = delete;
    Line(const Line&) = delete;
    ~Line();

    // The device the PC opens.
    const std::string& path() const { return path_; }
    // -1 while a given device is away.
    int fd() const { return fd_; }
    bool wantsWrite() const { return !pending_.empty(); }
    std::size_t pendingOut() const { return pending_.size(); }
    // Characters written that the PC has not read yet (as far as the line can tell).
    std::size_t waitingAtFarEnd() const;

    // Queues bytes and writes what the line takes now.
    void send(const std::string& bytes);
    // Writes more of what is queued (call when the line is writable).
    void flushOut();
    // Reads what the PC sent (call when the line is readable).
    std::string receive();
    // After a hang-up or error on a given device: close it; it is tried again by reconnect().
    void drop();
    // Tries to open a given device that went away; true when the line is up.
    bool reconnect();

private:
    Line() = default;
    void openGiven();

    int fd_ = -1;
    int keepSlave_ = -1; // pty: our handle on the PC's side
    bool ownPty_ = false;
    std::string path_;
    std::string pending_;
};

} // namespace sim
