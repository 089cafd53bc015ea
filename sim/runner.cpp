#include "sim/runner.h"

#include "sim/frame.h"
#include "sim/line.h"
#include "sim/requests.h"
#include "sim/stream.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <optional>
#include <ostream>
#include <poll.h>

namespace sim {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onStopSignal(int) {
    stopRequested = 1;
}

using Clock = std::chrono::steady_clock;

// Blocks SIGINT and SIGTERM except while waiting in ppoll, so a signal can
// never slip in between the check of the flag and the wait.
sigset_t installStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    sigprocmask(SIG_BLOCK, &block, &old);
    sigdelset(&old, SIGINT);
    sigdelset(&old, SIGTERM);
    return old;
}

void echoItem(std::ostream& err, const Incoming& in) {
    err << "< " << kindName(in.kind);
    if (!in.body.empty()) err << ' ' << readable(in.body);
    err << '\n';
}

void echoReceived(std::ostream& err, FrameReader& reader) {
    while (auto in = reader.next())
        echoItem(err, *in);
    err.flush();
}

void echoSent(std::ostream& err, const Piece& p, long number) {
    char head[48];
    std::snprintf(head, sizeof head, "> %6ld %c%s ", number, p.sample.status, p.cut ? " cut" : "");
    err << head << readable(p.bytes) << '\n';
}

// Waits for the line, the given time or a signal; the line's events, 0 for
// none. Writes what the line takes and drops a given device that has gone.
short waitOnLine(Line& line, Clock::time_point wakeAt, const sigset_t& waitMask) {
    auto wait = wakeAt - Clock::now();
    if (wait < Clock::duration::zero()) wait = Clock::duration::zero();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    pollfd pfd{line.fd(), static_cast<short>(POLLIN | (line.wantsWrite() ? POLLOUT : 0)), 0};
    const int ready = ppoll(&pfd, line.fd() >= 0 ? 1 : 0, &ts, &waitMask);
    if (ready <= 0) return 0; // timeout or a signal
    if (line.fd() >= 0 && (pfd.revents & POLLOUT)) line.flushOut();
    if (line.fd() >= 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(pfd.revents & POLLIN)) {
        // The device has gone (on our own pty this never happens while we hold both sides).
        line.drop();
        return 0;
    }
    return pfd.revents;
}

// With --protocols: no stream; every request is answered as the instrument
// would, each answer written when it is due.
int serveRequests(const Options& o, Line& line, std::ostream& err, const sigset_t& waitMask) {
    RequestHandler handler(o.proto);
    Shaper shaper(o.proto);
    FrameReader reader;
    std::deque<std::pair<Clock::time_point, std::string>> due; // in time order
    auto nextRetry = Clock::now();
    while (!stopRequested) {
        auto now = Clock::now();
        if (line.fd() < 0 && now >= nextRetry) {
            line.reconnect();
            nextRetry = now + std::chrono::milliseconds(500);
        }
        while (!due.empty() && due.front().first <= now) {
            if (o.echo) err << "> " << readable(due.front().second) << '\n' << std::flush;
            line.send(due.front().second);
            due.pop_front();
        }
        auto wakeAt = due.empty() ? now + std::chrono::seconds(1) : due.front().first;
        if (line.fd() < 0 && nextRetry < wakeAt) wakeAt = nextRetry;
        const bool wasUp = line.fd() >= 0;
        const short events = waitOnLine(line, wakeAt, waitMask);
        if (wasUp && line.fd() < 0) nextRetry = Clock::now() + std::chrono::milliseconds(500);
        if (!(events & POLLIN)) continue;
        const std::string in = line.receive();
        if (in.empty()) continue;
        reader.feed(in);
        while (auto item = reader.next()) {
            if (o.echo) echoItem(err, *item);
            const auto answers = handler.handle(*item);
            if (o.echo && !handler.note().empty()) err << "  (" << handler.note() << ")\n";
            const auto at = Clock::now();
            for (const auto& answer : answers)
                for (const auto& [offsetMs, bytes] : shaper.shape(answer)) {
                    auto when = at + std::chrono::milliseconds(answer.delayMs + offsetMs);
                    if (!due.empty() && when < due.back().first) when = due.back().first; // keep the order
                    due.emplace_back(when, bytes);
                }
        }
        if (o.echo) err.flush();
    }
    return 0;
}

} // namespace

int run(const Options& o, std::ostream& out, std::ostream& err) {
    const sigset_t waitMask = installStopSignals();
    std::optional<Line> maybeLine;
    try {
        maybeLine.emplace(o.device.empty() ? Line::openPty() : Line::openDevice(o.device));
    } catch (const std::exception& e) {
        err << "qm5275-sim: " << e.what() << '\n';
        return 1;
    }
    Line& line = *maybeLine;
    out << line.path() << '\n';
    out.flush();
    if (o.protocols) return serveRequests(o, line, err, waitMask);

    StatusStream stream(o);
    FrameReader reader;
    const double period = o.flood ? kFloodInterval : 1.0 / o.rate;
    const int perTick = o.flood ? kFloodBurst : 1;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    auto nextTick = Clock::now();
    auto nextRetry = Clock::now();
    long sent = 0;
    bool draining = false;
    bool lingering = false;
    Clock::time_point drainDeadline{};
    std::size_t drainLeft = 0;

    while (!stopRequested) {
        auto now = Clock::now();
        if (line.fd() < 0 && now >= nextRetry) {
            line.reconnect();
            nextRetry = now + std::chrono::milliseconds(500);
        }
        if (!draining && now >= nextTick) {
            std::string bytes;
            for (int i = 0; i < perTick && !stream.finished(); ++i) {
                Piece p = stream.next();
                ++sent;
                if (o.echo) echoSent(err, p, sent);
                bytes += p.bytes;
            }
            if (o.echo) err.flush();
            line.send(bytes);
            nextTick += step;
            // Fell far behind (the machine was busy or suspended): start afresh
            // rather than send a rush of old packets.
            if (now - nextTick > std::chrono::milliseconds(500)) nextTick = now + step;
            if (stream.finished()) {
                draining = true;
                drainLeft = line.pendingOut() + line.waitingAtFarEnd();
                drainDeadline = now + std::chrono::seconds(1);
            }
        }
        if (draining) {
            // Leave once the PC has read everything and had a moment to handle
            // it (closing our end may make it drop what it has not handled
            // yet), or when it has read nothing for a second (its port is
            // closed, or nobody listens).
            const std::size_t left = line.pendingOut() + line.waitingAtFarEnd();
            if (left == 0 && !lingering) {
                lingering = true;
                drainDeadline = now + std::chrono::seconds(1);
            }
            if (left < drainLeft) {
                drainLeft = left;
                if (!lingering) drainDeadline = now + std::chrono::seconds(1);
            }
            if (now >= drainDeadline) return 0;
        }

        // Wait for the line, the next packet, a retry or a signal.
        auto wakeAt = draining ? now + std::chrono::milliseconds(10) : nextTick;
        if (line.fd() < 0 && nextRetry < wakeAt) wakeAt = nextRetry;
        const bool wasUp = line.fd() >= 0;
        const short events = waitOnLine(line, wakeAt, waitMask);
        if (wasUp && line.fd() < 0) nextRetry = Clock::now() + std::chrono::milliseconds(500);
        if (events & POLLIN) {
            std::string in = line.receive();
            if (!in.empty()) {
                reader.feed(in);
                if (o.echo)
                    echoReceived(err, reader);
                else
                    while (reader.next()) {
                    }
            }
        }
    }
    return 0;
}

} // namespace sim
