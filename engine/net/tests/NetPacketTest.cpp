// Packet framing and the message class: what the reader makes of a stream
// cut at any point, what it refuses, its time limit, and what a message lets
// a peer store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/QVDataBlob.h"
#include "engine/net/QVNetMessage.h"
#include "engine/net/QVNetPacket.h"
#include "foundation/QVObject.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Also checks that the build succeeds, so a table case cannot pass on an empty stream.
Bytes packetOf(int code, const char* sender) {
    auto m = QVNetMessage::make(code, sender, nullptr);
    Bytes out;
    EXPECT_TRUE(QVNetPacket::build(*m, out));
    return out;
}

// Builds the 8 header bytes: three tag letters, the fourth byte, then the length in the last four.
// The length is written unchecked, so a case can announce a payload it does not send or one that
// is not allowed.
Bytes header(const char* tag, uint8_t zero, uint32_t length) {
    Bytes h(8, 0);
    std::memcpy(h.data(), tag, 3);
    h[3] = zero;
    QVObject::putU32(h.data() + 4, length);
    return h;
}

Bytes join(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct FramingCase {
    const char* name;
    Bytes stream;
    // Sizes the stream is cut into (the rest goes in one last piece); empty: whole.
    std::vector<size_t> cuts;
    std::vector<int> codes;  // codes of the messages delivered, in order
    // None together with midPacket true means a stream that is unfinished but not wrong; the
    // reader keeps waiting for the rest.
    QVPacketReader::Fault fault;
    bool midPacket;  // a packet has started and not ended
};

TEST(NetPacketTest, FramingTable) {
    const Bytes a = packetOf(1, "alice");
    const Bytes b = packetOf(13, "bob");
    // One cut of size 1 for each byte of the packet, which leaves no rest for the last piece.
    std::vector<size_t> bytewise(a.size(), 1);
    // The lengths are judged from the header alone: 0 and kMaxPayload + 1 fail without a payload
    // byte, while kMaxPayload itself is accepted and leaves the reader inside a packet. A cut of 5
    // splits the length field after its first byte; a cut of a.size() + 3 leaves the second
    // packet's tag without the rest of its header.
    const std::vector<FramingCase> cases = {
        {"good packet", a, {}, {1}, QVPacketReader::Fault::None, false},
        {"wrong tag",
         join({header("qvt", 0, 4), Bytes(4, 0)}),
         {},
         {},
         QVPacketReader::Fault::BadTag,
         false},
        {"non-zero fourth byte",
         join({header("qvs", 1, 4), Bytes(4, 0)}),
         {},
         {},
         QVPacketReader::Fault::BadTag,
         false},
        {"length 0", header("qvs", 0, 0), {}, {}, QVPacketReader::Fault::BadLength, false},
        {"length too large",
         header("qvs", 0, QVNetPacket::kMaxPayload + 1),
         {},
         {},
         QVPacketReader::Fault::BadLength,
         false},
        {"largest length announced, nothing sent",
         header("qvs", 0, QVNetPacket::kMaxPayload),
         {},
         {},
         QVPacketReader::Fault::None,
         true},
        {"two packets in one segment",
         join({a, b}),
         {},
         {1, 13},
         QVPacketReader::Fault::None,
         false},
        {"one packet byte by byte", a, bytewise, {1}, QVPacketReader::Fault::None, false},
        {"split inside the header", join({a, b}), {5}, {1, 13}, QVPacketReader::Fault::None, false},
        {"split at the second header",
         join({a, b}),
         {a.size() + 3},
         {1, 13},
         QVPacketReader::Fault::None,
         false},
        {"peer closes mid-packet",
         Bytes(a.begin(), a.end() - 2),
         {},
         {},
         QVPacketReader::Fault::None,
         true},
        {"garbage after a good packet",
         join({a, Bytes{'x', 'y', 'z', 0, 1, 0, 0, 0, 9}}),
         {},
         {1},
         QVPacketReader::Fault::BadTag,
         false},
    };
    for (const FramingCase& c : cases) {
        QVPacketReader r;
        size_t at = 0;
        for (size_t cut : c.cuts) {
            if (at >= c.stream.size()) break;
            // Keeps a cut larger than what is left from reading past the end of the stream.
            const size_t n = std::min(cut, c.stream.size() - at);
            // Time stays at 0 throughout, so no case can fail on the time limit. The result is not
            // looked at here, because a refusal shows in fault() below.
            r.feed(c.stream.data() + at, n, 0);
            at += n;
        }
        if (at < c.stream.size()) r.feed(c.stream.data() + at, c.stream.size() - at, 0);
        std::vector<int> codes;
        Bytes payload;
        // Messages are taken after the whole stream has been fed, so a packet completed before a
        // fault must still be deliverable: the garbage case gives code 1 and BadTag together.
        while (r.take(payload)) {
            // The payload comes without its 8-byte header, which is the form parse expects.
            auto m = QVNetPacket::parse(payload.data(), static_cast<uint32_t>(payload.size()));
            ASSERT_TRUE(m) << c.name;
            codes.push_back(m->code());
        }
        EXPECT_EQ(codes, c.codes) << c.name;
        EXPECT_EQ(r.fault(), c.fault) << c.name;
        EXPECT_EQ(r.inPacket(), c.midPacket) << c.name;
        // A failed reader takes nothing more, not even a good packet.
        if (c.fault != QVPacketReader::Fault::None) {
            EXPECT_FALSE(r.feed(a.data(), a.size(), 0)) << c.name;
            // The loop above has emptied the queue, so anything waiting now could only come from
            // the refused feed.
            EXPECT_EQ(r.waiting(), 0u) << c.name;
        }
    }
}

TEST(NetPacketTest, AStartedPacketMustEndWithinTheTimeLimit) {
    const Bytes a = packetOf(2, "x");
    QVPacketReader r;
    // Idle between packets never times out.
    EXPECT_TRUE(r.checkTime(1000000, 10));
    // Three bytes are not even a full header, yet they start the packet's time at 5000.
    r.feed(a.data(), 3, 5000);
    // 9999 have passed, one less than the limit.
    EXPECT_TRUE(r.checkTime(5000 + 9999, 10000));
    r.feed(a.data() + 3, 4, 14000);  // more bytes do not restart the limit
    // 15000 - 5000 is exactly 10000, and equality already counts as too late. Had the bytes at
    // 14000 restarted the time, only 1000 would have passed.
    EXPECT_FALSE(r.checkTime(15000, 10000));
    EXPECT_EQ(r.fault(), QVPacketReader::Fault::TimedOut);

    // The limit runs per packet: each new one starts its own.
    QVPacketReader fresh;
    fresh.feed(a.data(), a.size(), 0);
    // The second packet starts at 20000, so 9999 have passed at 29999. Counted from the first
    // packet it would be 29999, and the check would fail.
    fresh.feed(a.data(), 2, 20000);
    EXPECT_TRUE(fresh.checkTime(29999, 10000));
}

TEST(NetPacketTest, BuildRefusesEmptyAndOversizedForms) {
    auto big = QVNetMessage::make(31, "me", nullptr);
    // The binary alone has the size of the largest payload, so the code and the sender beside it
    // push the form over the limit.
    std::vector<uint8_t> bytes(QVNetPacket::kMaxPayload, 'b');
    QVDataBlob blob;
    blob.data = bytes.data();
    blob.size = static_cast<uint32_t>(bytes.size());
    big->setBinary(blob);
    Bytes out;
    EXPECT_FALSE(QVNetPacket::build(*big, out));

    // Gives up 4096 bytes to make room for the message's other fields. Shrinking a vector does not
    // move its storage, so blob.data stays valid and just the size is set again.
    bytes.resize(QVNetPacket::kMaxPayload - 4096);
    blob.size = static_cast<uint32_t>(bytes.size());
    big->setBinary(blob);
    ASSERT_TRUE(QVNetPacket::build(*big, out));
    // The length field counts the payload without the 8 header bytes.
    EXPECT_EQ(QVObject::getU32(out.data() + 4), out.size() - 8);
    auto back = QVNetPacket::parse(out.data() + 8, static_cast<uint32_t>(out.size() - 8));
    ASSERT_TRUE(back);
    QVDataBlob got;
    ASSERT_TRUE(back->getBinary(got));
    EXPECT_EQ(got.size, bytes.size());
    // A zero byte follows the received data. It is not counted in size, but it must be there to be
    // read.
    EXPECT_EQ(got.data[got.size], 0);
    EXPECT_EQ(std::memcmp(got.data, bytes.data(), bytes.size()), 0);
}

TEST(NetPacketTest, MessagesKeepOnlyProtocolIds) {
    // A sender's bag with an id the protocol does not have, and a pair beyond the bound.
    auto m = QVNetMessage::make(13, "peer", nullptr);
    m->addInt(QVNetMessage::kSyncCount, 1);
    m->addText(QVNetMessage::kSyncName, "$a");
    m->addText(QVNetMessage::kSyncValue, "1");
    // The ids of successive pairs lie 100 apart, starting with index 0 at kSyncName itself. Index
    // kMaxSyncPairs is therefore the first one out of range.
    m->addText(QVNetMessage::kSyncName + 100 * QVNetMessage::kMaxSyncPairs, "$z");
    m->addText(10050, "planted");
    Bytes out;
    // The extra ids do not make the build fail; the test looks at what is left after the round
    // trip.
    ASSERT_TRUE(QVNetPacket::build(*m, out));
    auto back = QVNetPacket::parse(out.data() + 8, static_cast<uint32_t>(out.size() - 8));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->textOf(QVNetMessage::kSyncName), "$a");
    EXPECT_EQ(back->textOf(QVNetMessage::kSyncValue), "1");
    EXPECT_FALSE(back->hasParam(QVNetMessage::kSyncName + 100 * QVNetMessage::kMaxSyncPairs));
    EXPECT_FALSE(back->hasParam(10050));
    // Unknown ids are dropped one by one, and the rest of the message survives.
    EXPECT_EQ(back->textOf(QVNetMessage::kSender), "peer");
}

TEST(NetPacketTest, MakeFillsCodeSenderTextAndTheGameIdOfAStatusReport) {
    // A status report, code 2, has the game id field even when no id is given, and a null sender
    // is accepted.
    auto report = QVNetMessage::make(2, nullptr, nullptr);
    EXPECT_EQ(report->code(), 2);
    EXPECT_TRUE(report->hasParam(QVNetMessage::kGameId));
    EXPECT_EQ(QVNetMessage::make(2, "me", nullptr, "G1")->textOf(QVNetMessage::kGameId), "G1");
    auto error = QVNetMessage::make(3, "me", "why");
    EXPECT_EQ(error->textOf(QVNetMessage::kText), "why");
    // Code 3 gets its text but no game id field.
    EXPECT_FALSE(error->hasParam(QVNetMessage::kGameId));
    EXPECT_EQ(QVNetMessage::statusName(1), "playerlistview");
    EXPECT_EQ(QVNetMessage::statusName(8), "atgame");
    // Status 8 still has a name; 9 gives an empty string.
    EXPECT_EQ(QVNetMessage::statusName(9), "");
    // The codes are spelled out on both sides, so one of them changing sides fails here and is
    // named in the output.
    for (int code : {2, 3, 12, 22}) EXPECT_TRUE(QVNetMessage::isQueuedCode(code)) << code;
    for (int code : {1, 11, 13, 15, 21, 24, 31, 41})
        EXPECT_FALSE(QVNetMessage::isQueuedCode(code)) << code;
}

}  // namespace
