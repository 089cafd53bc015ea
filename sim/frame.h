#pragma once
// The instrument's framed messages (STX, ASCII body, ETX) and the single
// control characters a PC program answers with.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

inline constexpr char kSTX = '\x02';
inline constexpr char kETX = '\x03';
inline constexpr char kACK = '\x06';
inline constexpr char kNAK = '\x15';
inline constexpr char kCAN = '\x18';

// STX body ETX.
std::string frame(std::string_view body);
// The body strictly between the first STX and the first ETX after it; none
// when the text holds no such pair.
std::optional<std::string> unframe(std::string_view text);

// What arrives from the PC, in order.
struct Incoming {
    enum class Kind { Frame, Ack, Nak, Can, Stray };
    Kind kind = Kind::Stray;
    std::string body; // the frame's body, or the stray bytes
};

// Cuts what the PC sends into frames and control characters. Outside a frame
// ACK, NAK and CAN stand alone and any other byte is stray; inside a frame
// every byte up to ETX is body, and a new STX drops the unfinished frame
// (reported as stray) and starts again. A frame longer than kMaxBody is
// dropped as stray.
class FrameReader {
public:
    static constexpr std::size_t kMaxBody = 4096;

    void feed(std::string_view bytes);
    std::optional<Incoming> next();
    bool inFrame() const { return inFrame_; }

private:
    void flushStray();

    std::deque<Incoming> ready_;
    std::string body_;
    std::string stray_;
    bool inFrame_ = false;
};

const char* kindName(Incoming::Kind k);

} // namespace sim
