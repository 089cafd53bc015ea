/*
 * Plays the instrument's side of the request protocols: an incoming frame or control character
 * becomes a list of answers with delays, and a Shaper cuts each answer into timed writes. Two
 * conversations keep state between calls: the history, which moves on by one record per ACK, and
 * the download, which collects its records in dl_ and stores them in the instrument after the last
 * one. An empty list means that nothing is sent.
 */
#include "sim/requests.h"

#include <cstdlib>

namespace sim {

RequestHandler::RequestHandler(const ProtocolOptions& o) : o_(o), instrument_(o) {}

// Frames go through frame(); ACK and NAK are sent as bare characters. The reply delay is added
// here, so every answer built this way carries it.
Outgoing RequestHandler::answer(std::string bytes, bool isFrame, int extraMs) const {
    return {isFrame ? frame(bytes) : std::move(bytes), isFrame, o_.replyDelayMs + extraMs};
}

std::vector<Outgoing> RequestHandler::nak(const std::string& why) {
    note_ = why;
    return {answer(std::string(1, kNAK), false)};
}

// Clears the note first, so it describes only the latest input. With two records, request 1 brings
// the header, the next two ACKs bring records 1 and 2, and a third ACK ends the history in
// silence.
std::vector<Outgoing> RequestHandler::handle(const Incoming& in) {
    note_.clear();
    if (o_.silent) return {};
    switch (in.kind) {
    case Incoming::Kind::Ack:
        if (!historyActive_) return {};
        if (historyNext_ > instrument_.historyRecords()) {
            historyActive_ = false; // after the last record: silence
            return {};
        }
        return {answer(instrument_.historyRecord(historyNext_++), true)};
    case Incoming::Kind::Can:
        historyActive_ = false;
        return {};
    case Incoming::Kind::Nak:
    case Incoming::Kind::Stray:
        return {};
    case Incoming::Kind::Frame:
        break;
    }
    const std::string& body = in.body;
    if (body.empty()) return nak("empty frame");
    switch (body[0]) {
    case '1':
        // A known letter with the wrong length leaves the switch and ends in the NAK for an
        // unknown request.
        if (body.size() != 1) break;
        historyActive_ = true;
        historyNext_ = 1;
        return {answer(instrument_.historyHeader(), true)};
    case '2':
        if (body.size() != 1) break;
        return {answer(instrument_.systemReply(o_.badChecksum), true)};
    case '3': {
        if (body.size() != 3 || body.find_first_not_of("0123456789", 1) != std::string::npos)
            return nak("part upload needs a two-digit part number");
        const int p = std::atoi(body.c_str() + 1);
        if (p < 1 || p > kParts) return nak("no part " + body.substr(1));
        return {answer(instrument_.partReply(p, o_.badChecksum), true)};
    }
    case '4':
    case '5':
        return download(body);
    case '8':
        if (body.size() != 1) break;
        return {answer(instrument_.modeReply(), true)};
    case '9':
        if (body.size() != 2) break;
        // The reply is the mode after the attempt, whether or not the change was accepted.
        instrument_.changeMode(body[1]);
        return {answer(instrument_.modeReply(), true)};
    case 'A':
        if (body.size() != 1) break;
        return {answer(instrument_.partsList(), true)};
    default:
        break;
    }
    return nak("unknown request");
}

// Records must arrive as 0, 1, 2 up to the last of the format. Any refusal ends the download, so
// the PC has to begin again at record 0, and the instrument keeps its old values because only
// dl_.rows was changed.
std::vector<Outgoing> RequestHandler::download(const std::string& body) {
    std::string why;
    const auto rec = parseDownloadRecord(body, &why);
    if (!rec) {
        dl_.active = false;
        return nak(why);
    }
    if (rec->command == '5' && (rec->part < 1 || rec->part > kParts)) {
        dl_.active = false;
        return nak("no part " + std::to_string(rec->part));
    }
    const bool system = rec->command == '4';
    const int last = system ? lastSystemRow(o_.format) : lastPartRow(o_.format);
    if (rec->number == 0) {
        // Record 0 starts a download, from the values the instrument holds.
        dl_.active = true;
        dl_.command = rec->command;
        dl_.part = rec->part;
        dl_.next = 0;
        // Starting from the stored values means that rows beyond the format's last record go back
        // unchanged.
        if (system)
            std::copy(instrument_.system().begin(), instrument_.system().end(), dl_.rows.begin());
        else
            dl_.rows = instrument_.part(rec->part);
    } else if (!dl_.active || rec->command != dl_.command || rec->part != dl_.part ||
               rec->number != dl_.next) {
        dl_.active = false;
        return nak("record " + std::to_string(rec->number) + " out of order");
    }
    if (rec->number > last) {
        dl_.active = false;
        return nak("no parameter " + std::to_string(rec->number) + " in this data format");
    }
    // Tested before --nak-at, so silence wins when both name the same record.
    if (rec->number == o_.silentAt) {
        dl_.active = false;
        note_ = "left unanswered (--silent-at)";
        return {};
    }
    if (rec->number == o_.nakAt) {
        dl_.active = false;
        return nak("refused (--nak-at)");
    }
    const auto value = storedValue(rec->value);
    why = value ? instrument_.checkValue(rec->command, rec->number, *value) : "value not a number";
    if (!why.empty()) {
        dl_.active = false;
        return nak(why);
    }
    dl_.rows[static_cast<std::size_t>(rec->number)] = *value;
    ++dl_.next;
    // Rows 19 to 23 form one date and time, which can only be judged together once the last of
    // them is in.
    if (system && rec->number == 23) {
        auto at = [&](int n) { return std::atoi(dl_.rows[static_cast<std::size_t>(n)].c_str()); };
        if (!instrumentSeconds(at(19), at(20), at(21), at(22), at(23))) {
            dl_.active = false;
            return nak("no such date");
        }
    }
    if (rec->number < last) return {answer(std::string(1, kACK), false)};
    dl_.active = false;
    if (system) {
        std::array<std::string, kSystemRows> rows;
        std::copy(dl_.rows.begin(), dl_.rows.begin() + kSystemRows, rows.begin());
        instrument_.storeSystem(rows);
    } else {
        instrument_.storePart(dl_.part, dl_.rows);
    }
    std::vector<Outgoing> out{answer(std::string(1, kACK), false)};
    // With a reply delay of 700 and a done delay of 200, the ACK carries 700 ms and this frame 900
    // ms.
    if (o_.doneFrame) out.push_back(answer(std::string(1, rec->command), true, o_.doneDelayMs));
    return out;
}

// The sequence repeats exactly from the same starting state. The low 16 bits are dropped because
// they vary least in this kind of generator.
unsigned Shaper::random() {
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 16;
}

std::vector<std::pair<int, std::string>> Shaper::shape(const Outgoing& out) {
    if (!out.frame) return {{0, out.bytes}};
    std::string bytes;
    if (noise_) {
        // Printable noise only: a control character here could read as ACK or NAK.
        static const char kNoise[] = "#?~x@%&=*zq";
        const unsigned n = 1 + random() % 8;
        // sizeof counts the closing NUL, so one is taken off to keep it out of the noise.
        for (unsigned i = 0; i < n; ++i)
            bytes += kNoise[random() % (sizeof kNoise - 1)];
    }
    bytes += out.bytes;
    // No more pieces than bytes, so no write is empty.
    const auto pieces =
        static_cast<std::size_t>(split_) < bytes.size() ? static_cast<std::size_t>(split_) : bytes.size();
    std::vector<std::pair<int, std::string>> writes;
    std::size_t at = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        // Computing each end from the total spreads the remainder and makes the last end equal the
        // size: 10 bytes in 3 pieces end at 3, 6 and 10.
        const std::size_t end = bytes.size() * (i + 1) / pieces;
        writes.emplace_back(static_cast<int>(i) * kSplitGapMs, bytes.substr(at, end - at));
        at = end;
    }
    return writes;
}

} // namespace sim
