/*
 * Converts between messages and framed bytes. The functions build and parse handle one whole
 * message; the reader assembles payloads from a stream, using the count in have_ to tell header
 * from body, queues finished ones for take, and latches the first fault it meets.
 */
#include "engine/net/QVNetPacket.h"

#include <algorithm>
#include <cstring>

#include "engine/net/QVNetMessage.h"
#include "foundation/QVObject.h"

namespace QVNetPacket {

bool build(QVNetMessage& message, std::vector<uint8_t>& out) {
    uint32_t size = 0;
    // With no buffer this call only measures; the second one writes, and must end at exactly the
    // measured size.
    if (!message.serializeBuffer(true, nullptr, size, 0) || size == 0 || size > kMaxPayload)
        return false;
    // The zero fill also supplies the fourth tag byte, which the reader checks.
    out.assign(kHeaderSize + size, 0);
    std::memcpy(out.data(), "qvs", 3);
    QVObject::putU32(out.data() + 4, size);
    uint32_t position = 0;
    if (!message.serializeBuffer(true, out.data() + kHeaderSize, position, size) ||
        position != size) {
        out.clear();
        return false;
    }
    return true;
}

std::unique_ptr<QVNetMessage> parse(const uint8_t* payload, uint32_t size) {
    auto m = std::make_unique<QVNetMessage>();
    uint32_t position = 0;
    if (!payload || size == 0 ||
        !m->serializeBuffer(false, const_cast<uint8_t*>(payload), position, size))
        return nullptr;
    return m;
}

}  // namespace QVNetPacket

bool QVPacketReader::feed(const uint8_t* data, size_t size, uint32_t now) {
    using QVNetPacket::kHeaderSize;
    if (fault_ != Fault::None) return false;
    while (size > 0) {
        // The clock starts with the packet's first byte and later bytes do not restart it, so a
        // slow trickle still times out.
        if (have_ == 0) startedAt_ = now;
        // A header may arrive in pieces: with a payload of 5, feeds of 3 and 10 bytes first leave
        // have_ at 3, then complete the header with 5 bytes and the body with the other 5.
        if (have_ < kHeaderSize) {
            const size_t n = std::min(size, kHeaderSize - have_);
            std::memcpy(header_ + have_, data, n);
            have_ += n;
            data += n;
            size -= n;
            if (have_ < kHeaderSize) break;
            if (std::memcmp(header_, "qvs", 3) != 0 || header_[3] != 0) {
                fault_ = Fault::BadTag;
                return false;
            }
            length_ = QVObject::getU32(header_ + 4);
            if (length_ == 0 || length_ > QVNetPacket::kMaxPayload) {
                fault_ = Fault::BadLength;
                return false;
            }
            // Grows with what arrives, not with what the header announces.
            body_.clear();
            continue;
        }
        const size_t want = length_ - body_.size();
        const size_t n = std::min(size, want);
        body_.insert(body_.end(), data, data + n);
        data += n;
        size -= n;
        have_ += n;
        if (body_.size() == length_) {
            ready_.push_back(std::move(body_));
            body_ = {};
            have_ = 0;
            length_ = 0;
        }
    }
    return true;
}

bool QVPacketReader::take(std::vector<uint8_t>& payload) {
    if (ready_.empty()) return false;
    payload = std::move(ready_.front());
    ready_.pop_front();
    return true;
}

bool QVPacketReader::checkTime(uint32_t now, uint32_t limitMs) {
    if (fault_ != Fault::None) return false;
    // Unsigned subtraction survives a wrap of the clock: from 0xFFFFFF00 to 0x100 is 512 ms.
    // Reaching the limit exactly counts as late.
    if (have_ > 0 && now - startedAt_ >= limitMs) {
        fault_ = Fault::TimedOut;
        body_.clear();
        return false;
    }
    return true;
}
