#pragma once
// The serial communications control on QSerialPort.
//
// Receiving: characters are collected in the control's input buffer
// (InBufferSize characters; more raise event 1008 and are dropped). When the
// count reaches RThreshold (> 0), OnComm runs with CommEvent() == 2. Events are
// delivered through the EventGate, so OnComm is never re-entered: events that
// arrive while it runs (also inside a modal message box) follow, in order,
// after it returns. At most one receive event waits at a time. The events
// that Qt's read of the line finds run as soon as that read is done; others
// come from the event loop.
//
// A vanished far end (a hang-up such as a closed pty master, an I/O error,
// the device removed) closes the port and raises one kPortLost event, with
// the system's reason in lastError(); it never spins the CPU. A read that
// only finds nothing (as after a burst) is no lost port.
//
// Break, framing, overrun and parity errors (1001, 1004, 1006, 1009) come
// from the driver's error counters where the device keeps them (a real
// serial port on Linux), checked as characters arrive; a pseudo-terminal
// has none. injectEvent raises any number for tests.
#include "platform/lineerrors.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What a settings text asks of the line.
struct LineSettings {
    qint32 baud;
    QSerialPort::Parity parity;
    QSerialPort::DataBits data;
    QSerialPort::StopBits stop;
};

// "baud,parity,data,stop", for example "9600,N,8,1" (parity N, E, O, M or S
// in either case; 5 to 8 data bits; 1, 1.5 or 2 stop bits). Failure(Argument)
// for a text it cannot take.
LineSettings parseCommSettings(const std::string& settings);

class CommControl : public QObject {
    Q_OBJECT
public:
    // Event numbers.
    static constexpr int comEvReceive = 2;
    static constexpr int comEventBreak = 1001;
    static constexpr int comEventFrame = 1004;
    static constexpr int comEventOverrun = 1006;
    static constexpr int comEventRxOver = 1008;
    static constexpr int comEventRxParity = 1009;
    static constexpr int comEventTxFull = 1010;
    static constexpr int comEventDCB = 1011;
    // Our own number for a port that closed under us (device gone).
    static constexpr int kPortLost = 1100;

    CommControl();
    ~CommControl() override;

    int CommPort() const { return port_; }
    // 1..99; Failure(Range) otherwise, Failure(Port) while the port is open.
    void setCommPort(int port);
    // The device for port n: $QM5275_COM<n> when set, else COM<n> on Windows, /dev/ttyS<n-1> elsewhere.
    static std::string deviceFor(int port);

    std::string Settings() const { return settings_; }
    // "baud,parity,data,stop", for example "9600,N,8,1"; Failure(Argument) for a text it cannot take.
    void setSettings(const std::string& settings);

    bool PortOpen() const;
    // Opening: Failure(Port) with the device and the system's reason when it
    // cannot be opened, also when it is open already. Closing a closed port does nothing.
    void setPortOpen(bool open);

    int InputLen() const { return inputLen_; }
    void setInputLen(int n);
    int RThreshold() const { return rThreshold_; }
    void setRThreshold(int n);
    int InBufferSize() const { return inBufferSize_; }
    void setInBufferSize(int n);

    // Characters waiting in the input buffer. Failure(Port) when the port is closed.
    int InBufferCount() const;
    // Discards what waits (the old "InBufferCount = 0").
    void clearInput();
    // The line is single-byte text: one byte is one character (Latin-1), and
    // the program's texts are UTF-8 (see fromSingleByte and toSingleByte in
    // files.h); counts and lengths are in the line's characters.
    // InputLen characters (all waiting when 0), as the program's text.
    // Failure(Port) when the port is closed.
    std::string Input();
    // Sends the text one byte a character (control characters and ASCII as
    // they stand). Failure(Port) when the port is closed.
    void Output(const std::string& text);

    int CommEvent() const { return event_; }
    // The error text of the last failure to open, or of the lost port.
    std::string lastError() const { return lastError_; }
    std::function<void()> OnComm;

    // Test seam: raises an event with this number as the line would. It is
    // delivered from the event loop (through the gate), and it always
    // reaches OnComm, also a 2 with nothing waiting.
    void injectEvent(int number);

private:
    // Takes what Qt holds into the input buffer, after what the system holds when askSystem.
    bool pull(bool askSystem = true);
    void readWaiting(bool askSystem = true);
    void raise(int number, bool injected = false);
    void portLost(const std::string& reason);
    void readFailed(const std::string& device);
    void dropPort();

    std::unique_ptr<QSerialPort> serial_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string buffer_;
    std::string settings_ = "9600,N,8,1";
    std::string lastError_;
    int port_ = 1;
    int inputLen_ = 0;
    int rThreshold_ = 0;
    int inBufferSize_ = 1024;
    int event_ = 0;
    bool receivePending_ = false;
    bool overflowPending_ = false;
    bool lostReported_ = false;
    bool pulling_ = false;
    // Inside the port's readyRead: the events found are kept here and
    // delivered when Qt's read is done, not from the event loop.
    bool collecting_ = false;
    std::vector<std::function<void()>> collected_;
    int signalDepth_ = 0; // handlers running inside the port's own signal
    // The system was last asked for what it holds (by us or by Qt's own read)
    // this long ago; within the time of one character on the line it has
    // nothing new to give, and is not asked again.
    QElapsedTimer systemAsked_;
    qint64 characterNs_ = 1'041'667; // 10 bits at 9600 baud
    unsigned generation_ = 0;
    LineErrorCounts counts_;
    bool hasCounts_ = false;
};

} // namespace platform
