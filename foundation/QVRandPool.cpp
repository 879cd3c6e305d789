#include "foundation/QVRandPool.h"

#include <cstring>

#include "foundation/SysUtil.h"
#include "platform/sys/LocalTime.h"

QVRandPool theRandPool;

uint32_t QVRandPool::makeSeed(int64_t now, uint32_t address) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&address);
    const uint32_t a = static_cast<uint32_t>(b[0]) + 256u * b[1];
    return static_cast<uint32_t>(now) - 0x80000000u + a;
}

std::vector<int32_t> QVRandPool::generate(uint32_t seed) {
    // The desktop C library's rand(): the same sequence for a seed everywhere,
    // values 0 to 32767, and no shared state with other users of rand().
    std::vector<int32_t> values;
    values.reserve(kSize);
    uint32_t state = seed;
    for (size_t i = 0; i < kSize; ++i) {
        state = state * 214013u + 2531011u;
        values.push_back(static_cast<int32_t>((state >> 16) & 0x7FFF));
    }
    return values;
}

void QVRandPool::refill() {
    // Only the kept address: a host look-up here could block the caller.
    uint32_t address = 0;
    if (!cachedLocalHostAddress(address)) {
        const uint8_t loopback[4] = {127, 0, 0, 1};
        std::memcpy(&address, loopback, sizeof address);
    }
    seed_ = makeSeed(plat::wallSeconds(), address);
    values_ = generate(seed_);
    cursor_ = 0;
}

int QVRandPool::next() {
    if (cursor_ >= values_.size()) refill();
    return values_[cursor_++];
}
