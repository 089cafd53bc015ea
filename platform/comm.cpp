#include "platform/comm.h"

#include "platform/events.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/lineerrors.h"

#include <QMetaObject>
#include <QSerialPort>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace platform {
namespace {

[[noreturn]] void fail(FailureKind kind, const std::string& what) {
    throw Failure(kind, what);
}

std::string trimmed(const std::string& t) {
    std::size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = t.find_last_not_of(" \t");
    return t.substr(b, e - b + 1);
}

// The time of one character on the line: start bit, data bits, parity bit
// and stop bits.
qint64 characterNs(const LineSettings& s) {
    const int bits = 1 + static_cast<int>(s.data) + (s.parity == QSerialPort::NoParity ? 0 : 1) +
                     (s.stop == QSerialPort::OneStop ? 1 : 2);
    return static_cast<qint64>(bits) * 1'000'000'000 / std::max<qint64>(s.baud, 1);
}

// Applies the settings; a pseudo-terminal may refuse parts of them (it has no
// line), which is not an error of ours.
void apply(QSerialPort& port, const LineSettings& s) {
    port.setBaudRate(s.baud);
    port.setParity(s.parity);
    port.setDataBits(s.data);
    port.setStopBits(s.stop);
    port.setFlowControl(QSerialPort::NoFlowControl);
}

// Why the line behind an open descriptor is gone: the device hung up (a
// closed pseudo-terminal master, a dropped modem line), answers with an I/O
// error, or was removed. Nothing when it is still there.
std::optional<std::string> lineGone(int fd, const std::string& device) {
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0 && (errno == EIO || errno == ENXIO || errno == ENODEV))
        return std::string(std::strerror(errno));
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
        if (p.revents & POLLNVAL) return std::string(std::strerror(EBADF));
        if (p.revents & POLLHUP) return std::string("The far end hung up");
    }
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0)
        return "The device was removed (" + std::string(std::strerror(errno)) + ")";
    return std::nullopt;
}

} // namespace

// "baud,parity,data,stop", as "9600,N,8,1".
LineSettings parseCommSettings(const std::string& text) {
    const std::string bad = "Invalid port settings '" + text + "'";
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        parts.push_back(
            trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() != 4) fail(FailureKind::Argument, bad);
    auto whole = [&](const std::string& p) {
        if (p.empty() || p.size() > 9 || p.find_first_not_of("0123456789") != std::string::npos)
            fail(FailureKind::Argument, bad);
        return std::stol(p);
    };
    LineSettings s{};
    long baud = whole(parts[0]);
    if (baud < 50) fail(FailureKind::Argument, bad);
    s.baud = static_cast<qint32>(baud);
    if (parts[1].size() != 1) fail(FailureKind::Argument, bad);
    switch (parts[1][0]) {
    case 'N':
    case 'n':
        s.parity = QSerialPort::NoParity;
        break;
    case 'E':
    case 'e':
        s.parity = QSerialPort::EvenParity;
        break;
    case 'O':
    case 'o':
        s.parity = QSerialPort::OddParity;
        break;
    case 'M':
    case 'm':
        s.parity = QSerialPort::MarkParity;
        break;
    case 'S':
    case 's':
        s.parity = QSerialPort::SpaceParity;
        break;
    default:
        fail(FailureKind::Argument, bad);
    }
    switch (whole(parts[2])) {
    case 5:
        s.data = QSerialPort::Data5;
        break;
    case 6:
        s.data = QSerialPort::Data6;
        break;
    case 7:
        s.data = QSerialPort::Data7;
        break;
    case 8:
        s.data = QSerialPort::Data8;
        break;
    default:
        fail(FailureKind::Argument, bad);
    }
    if (parts[3] == "1")
        s.stop = QSerialPort::OneStop;
    else if (parts[3] == "1.5")
        s.stop = QSerialPort::OneAndHalfStop;
    else if (parts[3] == "2")
        s.stop = QSerialPort::TwoStop;
    else
        fail(FailureKind::Argument, bad);
    return s;
}

CommControl::CommControl() = default;

CommControl::~CommControl() {
    *alive_ = false;
    if (serial_ && serial_->isOpen()) serial_->close();
    dropPort();
}

// Lets the port go. A handler that runs inside the port's own signal may
// reopen the line or end the form: the port is then deleted once its signal is over.
void CommControl::dropPort() {
    if (!serial_) return;
    serial_->disconnect(this);
    if (signalDepth_ > 0)
        serial_.release()->deleteLater();
    else
        serial_.reset();
}

void CommControl::setCommPort(int port) {
    if (port < 1 || port > 99) fail(FailureKind::Range, "Invalid port number");
    if (PortOpen()) fail(FailureKind::Port, "Port already open");
    port_ = port;
}

std::string CommControl::deviceFor(int port) {
    const std::string var = "QM5275_COM" + std::to_string(port);
    if (const char* v = std::getenv(var.c_str()); v && *v) return v;
#ifdef _WIN32
    return "COM" + std::to_string(port);
#else
    return "/dev/ttyS" + std::to_string(port - 1);
#endif
}

void CommControl::setSettings(const std::string& settings) {
    LineSettings s = parseCommSettings(settings);
    settings_ = settings;
    characterNs_ = characterNs(s);
    if (PortOpen()) apply(*serial_, s);
}

bool CommControl::PortOpen() const {
    return serial_ && serial_->isOpen();
}

void CommControl::setPortOpen(bool open) {
    if (!open) {
        if (serial_) {
            serial_->disconnect(this);
            if (serial_->isOpen()) serial_->close();
        }
        buffer_.clear();
        receivePending_ = false;
        overflowPending_ = false;
        ++generation_;
        return;
    }
    const std::string device = deviceFor(port_);
    if (PortOpen()) {
        lastError_ = "Port already open";
        fail(FailureKind::Port, "Cannot open port '" + device + "': " + lastError_);
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(QString::fromStdString(device));
    if (!port->open(QIODevice::ReadWrite)) {
        lastError_ = port->errorString().toStdString();
        fail(FailureKind::Port, "Cannot open port '" + device + "': " + lastError_);
    }
    const LineSettings line = parseCommSettings(settings_);
    apply(*port, line);
    characterNs_ = characterNs(line);
    systemAsked_.invalidate();
    // What the line delivered before this opening is not ours.
    port->clear();
    dropPort();
    serial_ = std::move(port);
    buffer_.clear();
    receivePending_ = false;
    overflowPending_ = false;
    lostReported_ = false;
    ++generation_;
    // The driver's error counters, where the device keeps them (not a pty).
    hasCounts_ = false;
    if (auto counts = readLineErrorCounts(static_cast<int>(serial_->handle()))) {
        counts_ = *counts;
        hasCounts_ = true;
    }
    // Qt has just read what the system held: no need to ask the system again.
    // The events it brings are delivered at once, after the read, with no
    // further turn of the event loop (at the instrument's pace a turn of the
    // loop costs more than the handler).
    connect(serial_.get(), &QSerialPort::readyRead, this, [this] {
        systemAsked_.start();
        collecting_ = true;
        readWaiting(false);
        collecting_ = false;
        if (collected_.empty()) return;
        std::vector<std::function<void()>> events;
        events.swap(collected_);
        std::weak_ptr<bool> alive = alive_;
        ++signalDepth_;
        for (auto& deliver : events) {
            deliver();
            if (alive.expired() || !*alive.lock()) return;
        }
        --signalDepth_;
        // Qt gives no signal while its own is running: what it read while a
        // handler waited in a modal box is taken in now.
        readWaiting(false);
    });
    connect(serial_.get(), &QSerialPort::errorOccurred, this, [this, device](QSerialPort::SerialPortError e) {
        switch (e) {
        case QSerialPort::ResourceError:
        case QSerialPort::ReadError:
        case QSerialPort::DeviceNotFoundError:
        case QSerialPort::PermissionError:
            readFailed(device);
            break;
        default:
            break;
        }
    });
}

// Qt raises a read error for every read that finds nothing, with whatever
// error number an earlier call left (after a burst, the reads that drain it
// end with an empty one). Only a line that is really gone is a lost port.
void CommControl::readFailed(const std::string& device) {
    if (!serial_ || !serial_->isOpen()) return;
    if (std::optional<std::string> reason = lineGone(static_cast<int>(serial_->handle()), device)) {
        // Qt would report it again and again.
        portLost(*reason);
        return;
    }
    serial_->clearError();
    // Qt may have stopped watching the line; reading takes it up again and
    // collects what arrived meanwhile.
    std::weak_ptr<bool> alive = alive_;
    QMetaObject::invokeMethod(
        this,
        [this, alive] {
            if (!alive.expired() && *alive.lock()) readWaiting();
        },
        Qt::QueuedConnection);
}

void CommControl::setInputLen(int n) {
    if (n < 0) fail(FailureKind::Range, "Invalid property value");
    inputLen_ = n;
}

void CommControl::setRThreshold(int n) {
    if (n < 0) fail(FailureKind::Range, "Invalid property value");
    rThreshold_ = n;
}

void CommControl::setInBufferSize(int n) {
    if (n < 1) fail(FailureKind::Range, "Invalid property value");
    if (PortOpen()) fail(FailureKind::Port, "Port already open");
    inBufferSize_ = n;
}

int CommControl::InBufferCount() const {
    if (!PortOpen()) fail(FailureKind::Port, "Port is not open");
    const_cast<CommControl*>(this)->pull();
    return static_cast<int>(buffer_.size());
}

void CommControl::clearInput() {
    if (PortOpen()) {
        pull();
        serial_->clear(QSerialPort::Input);
    }
    buffer_.clear();
}

std::string CommControl::Input() {
    if (!PortOpen()) fail(FailureKind::Port, "Port is not open");
    pull();
    std::size_t n = inputLen_ == 0
                        ? buffer_.size()
                        : std::min<std::size_t>(buffer_.size(), static_cast<std::size_t>(inputLen_));
    std::string out = fromSingleByte(std::string_view(buffer_).substr(0, n));
    buffer_.erase(0, n);
    return out;
}

void CommControl::Output(const std::string& text) {
    if (!PortOpen()) fail(FailureKind::Port, "Port is not open");
    const std::string bytes = toSingleByte(text);
    const char* p = bytes.data();
    qint64 left = static_cast<qint64>(bytes.size());
    while (left > 0) {
        qint64 n = serial_->write(p, left);
        if (n < 0)
            fail(FailureKind::Port, "Cannot write to the port: " + serial_->errorString().toStdString());
        p += n;
        left -= n;
    }
    // Hand the bytes to the line now rather than at the next event loop turn.
    serial_->flush();
}

void CommControl::injectEvent(int number) {
    raise(number, true);
}

bool CommControl::pull(bool askSystem) {
    if (pulling_ || !serial_ || !serial_->isOpen()) return false;
    if (askSystem && !(systemAsked_.isValid() && systemAsked_.nsecsElapsed() < characterNs_)) {
        // What the system holds counts as waiting too, also while the event
        // loop has not run (a busy handler): take it into Qt's buffer first.
        // Its readyRead comes back here and is passed by.
        pulling_ = true;
        serial_->waitForReadyRead(0);
        pulling_ = false;
        systemAsked_.start();
    }
    if (!serial_ || !serial_->isOpen()) return false; // the far end went away meanwhile
    const QByteArray data = serial_->readAll();
    if (data.isEmpty()) return false;
    std::size_t room = static_cast<std::size_t>(inBufferSize_) > buffer_.size()
                           ? static_cast<std::size_t>(inBufferSize_) - buffer_.size()
                           : 0;
    std::size_t n = static_cast<std::size_t>(data.size());
    buffer_.append(data.constData(), std::min(n, room));
    if (rThreshold_ > 0 && static_cast<int>(buffer_.size()) >= rThreshold_ && !receivePending_) {
        receivePending_ = true;
        raise(comEvReceive);
    }
    if (n > room && !overflowPending_) {
        overflowPending_ = true;
        raise(comEventRxOver);
    }
    return true;
}

void CommControl::readWaiting(bool askSystem) {
    pull(askSystem);
    if (hasCounts_ && serial_ && serial_->isOpen()) {
        if (auto now = readLineErrorCounts(static_cast<int>(serial_->handle()))) {
            for (int event : lineErrorEvents(counts_, *now))
                raise(event);
            counts_ = *now;
        }
    }
}

void CommControl::raise(int number, bool injected) {
    // Delivered through the gate: straight after the port's signal that
    // found it, else from the event loop.
    std::weak_ptr<bool> alive = alive_;
    const unsigned generation = generation_;
    auto event = [this, alive, number, generation, injected] {
        EventGate::deliver([this, alive, number, generation, injected] {
            if (alive.expired() || !*alive.lock()) return;
            if (injected) {
                event_ = number;
                if (OnComm) OnComm();
                return;
            }
            // The line's events of an earlier opening are stale (and
            // the waiting flags now belong to the new opening).
            if (number != kPortLost && (generation != generation_ || !PortOpen())) return;
            if (number == comEvReceive) receivePending_ = false;
            if (number == comEventRxOver) overflowPending_ = false;
            // A receive event stands for characters waiting: when the
            // handler before it has read them, it has nothing to say.
            if (number == comEvReceive) {
                pull();
                if (rThreshold_ == 0 || static_cast<int>(buffer_.size()) < rThreshold_) return;
            }
            event_ = number;
            if (OnComm) OnComm();
        });
    };
    if (collecting_)
        collected_.push_back(std::move(event));
    else
        QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

void CommControl::portLost(const std::string& reason) {
    if (lostReported_) return;
    lostReported_ = true;
    lastError_ = reason;
    if (serial_) {
        serial_->disconnect(this);
        serial_->close();
    }
    buffer_.clear();
    ++generation_;
    raise(kPortLost);
}

} // namespace platform
