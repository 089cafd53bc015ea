#pragma once
// A pseudo-terminal pair for serial tests: the test holds the master side and
// hands the slave device path to the code under test as a port.
#include <chrono>
#include <string>

namespace testsupport {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& devicePath() const { return path_; }
    int masterFd() const { return master_; }
    // Writes every byte to the master side (what the far end sends).
    void send(const std::string& bytes);
    // Reads what arrived at the master side until `count` bytes or the timeout.
    std::string receive(std::size_t count, std::chrono::milliseconds timeout);
    // Closes the master side: the far end vanishes.
    void hangUp();

private:
    int master_ = -1;
    int slaveKeep_ = -1; // keeps the slave open so writes never see EIO before the test's port opens
    std::string path_;
};

// Points QM5275_COM<n> at a device for the rest of the process.
void mapComPort(int n, const std::string& device);

// A test's own line behind ports 1 to `count` for as long as it lives, so that
// a port the test opens without mapping one of its own is never the device an
// earlier test mapped and freed (which by then may be another process's
// pseudo-terminal), nor the machine's real serial port. A test that maps its
// own port afterwards takes its place.
class OwnComPorts {
public:
    explicit OwnComPorts(int count) {
        for (int n = 1; n <= count; ++n)
            mapComPort(n, line_.devicePath());
    }

private:
    PtyPair line_;
};

} // namespace testsupport
