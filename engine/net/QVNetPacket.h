#pragma once
// The packet that carries one QVNetMessage (integers little-endian):
//   "qvs", a zero byte, int32 N (1..0x200000), then N bytes of the message's
//   memory form.
// QVPacketReader takes a stream's bytes as they come, in pieces of any size,
// and hands out whole payloads. A stream has no point to resynchronise at,
// so a malformed header fails the reader for good (its connection closes).
// A started packet must end within a time limit on plat::Clock, so a peer
// that sends a header and then nothing cannot hold its connection forever.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class QVNetMessage;

namespace QVNetPacket {

constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kMaxPayload = 0x200000;

// Header and memory form in one buffer; false when the form is empty or
// longer than kMaxPayload.
bool build(QVNetMessage& message, std::vector<uint8_t>& out);
// A message from a payload; null when the memory form does not read.
std::unique_ptr<QVNetMessage> parse(const uint8_t* payload, uint32_t size);

}  // namespace QVNetPacket

class QVPacketReader {
public:
    enum class Fault { None, BadTag, BadLength, TimedOut };

    // Takes size bytes; false once the stream is malformed (nothing more is
    // taken after that).
    bool feed(const uint8_t* data, size_t size, uint32_t now);
    // The next whole payload; false when none is waiting.
    bool take(std::vector<uint8_t>& payload);
    size_t waiting() const { return ready_.size(); }
    // True while a packet has begun but not ended.
    bool inPacket() const { return have_ > 0 && fault_ == Fault::None; }
    // Fails the reader when a started packet is older than limitMs at now.
    bool checkTime(uint32_t now, uint32_t limitMs);
    Fault fault() const { return fault_; }

private:
    uint8_t header_[QVNetPacket::kHeaderSize] = {};
    std::vector<uint8_t> body_;
    uint32_t length_ = 0;
    // Bytes of the current packet so far, header included.
    size_t have_ = 0;
    uint32_t startedAt_ = 0;
    Fault fault_ = Fault::None;
    std::deque<std::vector<uint8_t>> ready_;
};
