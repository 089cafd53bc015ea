/*
 * Wraps a message body in STX and ETX and, for the other direction, cuts a byte stream into a
 * queue of items. feed() runs each byte through two states, kept in inFrame_, and appends what it
 * completes to ready_; next() takes items out in arrival order. The state outlives a call, so a
 * frame split over two feeds still comes out whole.
 */
#include "sim/frame.h"

namespace sim {

std::string frame(std::string_view body) {
    std::string out;
    out.reserve(body.size() + 2);
    out += kSTX;
    out += body;
    out += kETX;
    return out;
}

std::optional<std::string> unframe(std::string_view text) {
    const auto start = text.find(kSTX);
    if (start == std::string_view::npos) return std::nullopt;
    const auto end = text.find(kETX, start + 1);
    if (end == std::string_view::npos) return std::nullopt;
    // For STX "AB" ETX start is 0 and end is 3, so two characters from index 1 are taken. ETX
    // right after STX gives an empty body, not none.
    return std::string(text.substr(start + 1, end - start - 1));
}

void FrameReader::flushStray() {
    if (stray_.empty()) return;
    ready_.push_back({Incoming::Kind::Stray, stray_});
    stray_.clear();
}

void FrameReader::feed(std::string_view bytes) {
    for (char c : bytes) {
        if (inFrame_) {
            if (c == kETX) {
                ready_.push_back({Incoming::Kind::Frame, body_});
                body_.clear();
                inFrame_ = false;
            } else if (c == kSTX) {
                // The STX that opened the frame flushed stray_, so this assignment overwrites
                // nothing. inFrame_ stays true because this STX opens the next frame.
                stray_ = kSTX + body_;
                flushStray();
                body_.clear();
            } else if (body_.size() >= kMaxBody) {
                // A body of exactly kMaxBody bytes still passes if ETX comes next; one more byte
                // gives the frame up.
                stray_ = kSTX + body_ + c;
                flushStray();
                body_.clear();
                inFrame_ = false;
            } else {
                body_ += c;
            }
            continue;
        }
        switch (c) {
        case kSTX:
            flushStray();
            inFrame_ = true;
            break;
        case kACK:
            flushStray();
            ready_.push_back({Incoming::Kind::Ack, {}});
            break;
        case kNAK:
            flushStray();
            ready_.push_back({Incoming::Kind::Nak, {}});
            break;
        case kCAN:
            flushStray();
            ready_.push_back({Incoming::Kind::Can, {}});
            break;
        default:
            stray_ += c;
            break;
        }
    }
    // Stray bytes are reported once a feed has ended, so that a run of them
    // comes out as one item rather than byte by byte.
    flushStray();
}

std::optional<Incoming> FrameReader::next() {
    if (ready_.empty()) return std::nullopt;
    Incoming in = std::move(ready_.front());
    ready_.pop_front();
    return in;
}

const char* kindName(Incoming::Kind k) {
    switch (k) {
    case Incoming::Kind::Frame:
        return "frame";
    case Incoming::Kind::Ack:
        return "ACK";
    case Incoming::Kind::Nak:
        return "NAK";
    case Incoming::Kind::Can:
        return "CAN";
    case Incoming::Kind::Stray:
        return "stray";
    }
    return "?";
}

} // namespace sim
