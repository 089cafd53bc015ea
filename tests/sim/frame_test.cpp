// STX/ETX frames and the single control characters the PC answers with.
#include "sim/frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kind = sim::Incoming::Kind;

std::vector<sim::Incoming> readAll(sim::FrameReader& r) {
    std::vector<sim::Incoming> out;
    // The loop stops when no complete item is left; a frame still open stays in the reader for the
    // next feed.
    while (auto in = r.next())
        out.push_back(*in);
    return out;
}

TEST(SimFrame, FrameAndUnframeRoundTrip) {
    EXPECT_EQ(sim::frame("2"), std::string("\x02"
                                           "2\x03"));
    EXPECT_EQ(sim::frame(""), std::string("\x02\x03"));
    // The empty body matters here: it must come back as a present but empty string, not as a
    // missing frame.
    for (std::string body : {"", "2", "412345601020123", "A10101010"}) {
        auto back = sim::unframe(sim::frame(body));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, body);
    }
}

TEST(SimFrame, UnframeTakesTheBodyBetweenTheFirstStxAndTheFirstEtxAfterIt) {
    struct Case {
        std::string text;
        std::optional<std::string> body;
    };
    const Case cases[] = {
        {"noise\x02"
         "8 20\x03tail",
         "8 20"},
        {"\x02"
         "first\x03\x02second\x03",
         "first"},
        {"\x03"
         "x\x02"
         "y\x03",
         "y"}, // an ETX before the STX is not the end
        {"\x02"
         "a\x02"
         "b\x03",
         "a\x02"
         "b"}, // strictly up to the first ETX
        {"no frame", std::nullopt},
        {"\x02unfinished", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Optionals are compared, so a text without a frame and a frame with an empty body count
        // as different results.
        EXPECT_EQ(sim::unframe(c.text), c.body);
    }
}

TEST(SimFrame, ReaderSeparatesFramesFromControlCharacters) {
    sim::FrameReader r;
    // Six characters make four items, since STX, 1 and ETX merge into one frame. The explicit
    // length must match the literal.
    r.feed(std::string("\x06\x02"
                       "1\x03\x15\x18",
                       6));
    auto items = readAll(r);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, Kind::Ack);
    EXPECT_EQ(items[1].kind, Kind::Frame);
    EXPECT_EQ(items[1].body, "1");
    EXPECT_EQ(items[2].kind, Kind::Nak);
    EXPECT_EQ(items[3].kind, Kind::Can);
}

TEST(SimFrame, ReaderJoinsAFrameSplitAcrossReads) {
    sim::FrameReader r;
    r.feed("\x02"
           "9");
    // With no ETX yet there is nothing to hand out, but the 9 is kept and joins the 2 of the next
    // feed.
    EXPECT_FALSE(r.next());
    EXPECT_TRUE(r.inFrame());
    r.feed("2\x03");
    auto items = readAll(r);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, Kind::Frame);
    EXPECT_EQ(items[0].body, "92");
    EXPECT_FALSE(r.inFrame());
}

TEST(SimFrame, ControlCharactersInsideAFrameAreBody) {
    sim::FrameReader r;
    // The same ACK that is an item of its own outside a frame is plain content between STX and
    // ETX.
    r.feed(std::string("\x02"
                       "a\x06"
                       "b\x03",
                       5));
    auto items = readAll(r);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].body, std::string("a\x06"
                                         "b"));
}

TEST(SimFrame, StrayBytesAndAnUnfinishedFrameAreReportedAsStray) {
    sim::FrameReader r;
    // A second STX gives up the open frame and starts a new one, unlike unframe, which keeps it in
    // the body. Neighbouring stray bytes come out as one item, and the abandoned piece keeps its
    // STX.
    r.feed("xy\x02"
           "ab\x02"
           "8\x03");
    auto items = readAll(r);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, Kind::Stray);
    EXPECT_EQ(items[0].body, "xy");
    EXPECT_EQ(items[1].kind, Kind::Stray);
    EXPECT_EQ(items[1].body, "\x02"
                             "ab");
    EXPECT_EQ(items[2].kind, Kind::Frame);
    EXPECT_EQ(items[2].body, "8");
}

TEST(SimFrame, AnOverlongFrameIsDroppedAndReadingGoesOn) {
    sim::FrameReader r;
    // The body is ten characters over the limit. The ACK behind the ETX shows that the reader has
    // left the frame, as it would otherwise be taken as body.
    r.feed("\x02" + std::string(sim::FrameReader::kMaxBody + 10, 'x') + "\x03\x06");
    auto items = readAll(r);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().kind, Kind::Stray);
    EXPECT_EQ(items.back().kind, Kind::Ack);
    // How many stray items the dropped text is split into is left open; only a frame among them is
    // ruled out.
    for (const auto& in : items)
        EXPECT_NE(in.kind, Kind::Frame);
}

} // namespace
