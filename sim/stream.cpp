/*
 * Turns each sample of the test cycle into the bytes that go on the line. The constructor fills a
 * template with the fields that stay fixed, and next() copies it, sets the three that vary,
 * formats the packet and then may shorten it or add noise. Cuts and noise draw from the same
 * generator, so turning one on shifts the values the other gets.
 */
#include "sim/stream.h"

#include <cstdio>

namespace sim {

StatusStream::StatusStream(const Options& o) : o_(o), cycle_(o) {
    template_.VersionCode = o.version;
    template_.PktPartNumber = o.part;
    template_.ModeCode = 'R';
    template_.PktFlowScale = o.flowScale;
    template_.PktFlowZero = o.flowZero;
    template_.TimeBaseCode = timeBaseCode(o.timeBase);
    template_.ZeroTimeCount = o.zeroTime;
    template_.FillTimeCount = o.fillTime;
    template_.StabTimeCount = o.stabTime;
    template_.ReadTimeCount = o.readTime;
    template_.ZeroSelectCode = o.zeroSelect == ZeroSelect::Cal ? '1' : '2';
}

// A xorshift step: a state of zero would stay zero for good, so the seed must be nonzero.
unsigned StatusStream::random() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

Piece StatusStream::next() {
    Piece piece;
    piece.sample = cycle_.next();
    StatusPacket p = template_;
    p.TestStatus = piece.sample.status;
    p.CompletionCode = piece.sample.completion;
    p.FlowReading = piece.sample.flow;
    piece.packet = formatStatusPacket(p) + kPacketTrailer;
    piece.bytes = piece.packet;

    // Never the first two or the last two packets of a phase, so that every
    // change of phase reaches the PC as two whole packets on either side.
    const Sample& s = piece.sample;
    // With kCutEvery at 5 the candidates are indexes 3, 8, 13 and so on; in a phase of 10 packets
    // only 3 is cut, since 8 is among the last two.
    if (o_.cut && s.indexInPhase >= 2 && s.indexInPhase < s.phaseLength - 2 &&
        s.indexInPhase % kCutEvery == 3) {
        piece.cut = true;
        // Even the longest cut loses the CR LF; piece.packet still holds the whole packet.
        piece.bytes.resize(2 + random() % 59); // 2..60 characters from the STX
    }
    if (o_.garbage) {
        const std::size_t n = random() % 9; // 0..8 noise bytes
        for (std::size_t i = 0; i < n; ++i) {
            char c = static_cast<char>(random() & 0xff);
            if (c == kSTX) c = '?'; // noise never starts a packet
            piece.bytes += c;
        }
        piece.noiseLength = n;
    }
    return piece;
}

std::string readable(const std::string& bytes) {
    static const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                          "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                          "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                          "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    std::string out;
    // Read as unsigned, since a negative char would pass the test below and index before names.
    for (unsigned char c : bytes) {
        if (c < 32) {
            out += '<';
            out += names[c];
            out += '>';
        } else if (c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<x%02X>", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace sim
