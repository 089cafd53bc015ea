#include "platform/comm.h"

#include "platform/events.h"
#include "platform/failure.h"

#include <QSerialPort>
#include <cstdlib>

namespace platform {
namespace {

[[noreturn]] void fail(FailureKind kind, const std::string& what) { throw Failure(kind, what); }

} // namespace

CommControl::CommControl() = default;

CommControl::~CommControl() {
    *alive_ = false;
    if (serial_) {
        serial_->disconnect(this);
        if (serial_->isOpen()) serial_->close();
    }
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

void CommControl::setSettings(const std::string& settings) { settings_ = settings; }

bool CommControl::PortOpen() const { return serial_ && serial_->isOpen(); }

void CommControl::setPortOpen(bool open) {
    if (!open) {
        if (serial_ && serial_->isOpen()) serial_->close();
        buffer_.clear();
        receivePending_ = false;
        return;
    }
    if (PortOpen()) fail(FailureKind::Port, "Port already open");
    const std::string device = deviceFor(port_);
    serial_ = std::make_unique<QSerialPort>();
    serial_->setPortName(QString::fromStdString(device));
    if (!serial_->open(QIODevice::ReadWrite)) {
        lastError_ = serial_->errorString().toStdString();
        serial_.reset();
        fail(FailureKind::Port, "Cannot open port '" + device + "': " + lastError_);
    }
    serial_->clear();
    buffer_.clear();
    connect(serial_.get(), &QSerialPort::readyRead, this, [this] { readWaiting(); });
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
    return static_cast<int>(buffer_.size());
}

void CommControl::clearInput() { buffer_.clear(); }

std::string CommControl::Input() {
    if (!PortOpen()) fail(FailureKind::Port, "Port is not open");
    std::size_t n = inputLen_ == 0 ? buffer_.size() : std::min<std::size_t>(buffer_.size(), inputLen_);
    std::string out = buffer_.substr(0, n);
    buffer_.erase(0, n);
    return out;
}

void CommControl::Output(const std::string& bytes) {
    if (!PortOpen()) fail(FailureKind::Port, "Port is not open");
    serial_->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void CommControl::injectEvent(int number) { raise(number); }

void CommControl::readWaiting() {
    if (!serial_) return;
    const QByteArray data = serial_->readAll();
    buffer_.append(data.constData(), static_cast<std::size_t>(data.size()));
    if (rThreshold_ > 0 && static_cast<int>(buffer_.size()) >= rThreshold_) raise(comEvReceive);
}

void CommControl::raise(int number) {
    std::weak_ptr<bool> alive = alive_;
    EventGate::deliver([this, alive, number] {
        if (alive.expired() || !*alive.lock()) return;
        event_ = number;
        if (OnComm) OnComm();
    });
}

void CommControl::portLost(const std::string& reason) {
    lastError_ = reason;
    if (serial_) serial_->close();
    raise(kPortLost);
}

} // namespace platform
