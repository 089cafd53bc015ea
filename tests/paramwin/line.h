#pragma once
// Kestrel on a pseudo-terminal as COM1: the test plays the instrument at the
// master side, byte for byte.
#include "fixture.h"
#include "paramset/text.h"
#include "tests/common/pty_pair.h"
#include "tests/common/wait.h"

#include <chrono>
#include <string>

namespace paramwin_test {

inline const std::string STX = "\x02", ETX = "\x03", ACK = "\x06", NAK = "\x15";

// A reply body closed by its checksum field (the checksum covers the body up to its last comma).
inline std::string withChecksum(const std::string& fieldsAndComma) {
    return fieldsAndComma + std::to_string(paramset::CalcChecksum(fieldsAndComma));
}
inline std::string frame(const std::string& body) {
    return STX + body + ETX;
}

// System replies: V7.0 has a 15-character flag string, V7.3 16.
inline std::string systemBody(bool v73) {
    const std::string flags = std::string("2X0101010101010") + (v73 ? "1" : "");
    return withChecksum(flags + ",25,0,10,3,2048,Q12341A,1234,10,100000000,");
}
// Part replies: 28 fields in V7.0, 30 in V7.3 (one flow decimal, no pressure decimals).
inline std::string partBody(const std::string& part, bool v73) {
    std::string b = "3" + part +
                    ",110,10,15,50,50,8,20,1500,1.5,2.5,3.5,4.5,5.5,0.5,2.5,10,20,30,40,5,1.5,50,9.5,7,"
                    "123456,-25,";
    if (v73) b += "2.5,30,";
    return withChecksum(b);
}

class LineTest : public KestrelTest {
protected:
    testsupport::PtyPair pty;

    void SetUp() override {
        testsupport::mapComPort(1, pty.devicePath());
        KestrelTest::SetUp();
    }
    void TearDown() override {
        form->Timer1.setEnabled(false);
        KestrelTest::TearDown();
    }
    // An exchange that was abandoned left the port closed, both timers off, the
    // receive buffer empty and both upload buttons enabled.
    void expectExchangeAbandoned() {
        EXPECT_FALSE(form->MSComm1.PortOpen());
        EXPECT_FALSE(form->Timer1.Enabled());
        EXPECT_FALSE(form->ReplyTimer.Enabled());
        EXPECT_TRUE(form->RxBuffer.empty());
        EXPECT_TRUE(form->cmdSDUpload.Enabled());
        EXPECT_TRUE(form->cmdPartUpload.Enabled());
    }
    // Waits (serving events) until `count` bytes reached the far end.
    std::string read(std::size_t count, int ms = 3000) {
        std::string got;
        testsupport::waitFor(
            [&] {
                got += pty.receive(count - got.size(), std::chrono::milliseconds(5));
                return got.size() >= count;
            },
            ms);
        return got;
    }
    // Serves events for `ms` and returns whatever reached the far end.
    std::string drain(int ms = 150) {
        std::string got;
        testsupport::waitFor(
            [&] {
                got += pty.receive(4096, std::chrono::milliseconds(5));
                return false;
            },
            ms);
        return got;
    }
    // Sends as the instrument and serves events until `done` holds.
    void reply(const std::string& bytes) { pty.send(bytes); }
    bool until(const std::function<bool()>& done, int ms = 3000) { return testsupport::waitFor(done, ms); }
    std::string status() { return form->StatusBar1.PanelText(1); }

    // A system upload answered in the given format.
    void uploadSystem(bool v73) {
        f().cmdSDUpload.press();
        ASSERT_EQ(read(3), STX + "2" + ETX);
        reply(frame(systemBody(v73)));
        ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
        ASSERT_EQ(status(), "SUCCESS");
    }
    void uploadPart(const std::string& part, bool v73) {
        selectPart(part);
        f().cmdPartUpload.press();
        ASSERT_EQ(read(5), STX + "3" + paramset::ZeroPad(part, 2) + ETX);
        reply(frame(partBody(part, v73)));
        ASSERT_TRUE(until([&] { return !f().MSComm1.PortOpen(); }));
        ASSERT_EQ(status(), "SUCCESS");
    }
};

} // namespace paramwin_test
