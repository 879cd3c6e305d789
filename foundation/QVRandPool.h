#pragma once
// 512 pseudo-random values from 0 to 32767, refilled with a new seed when used up.
#include <cstddef>
#include <cstdint>
#include <vector>

class QVRandPool {
public:
    static constexpr size_t kSize = 512;

    QVRandPool() = default;
    virtual ~QVRandPool() = default;

    // New seed (time and the cached local host address) and kSize new values.
    void refill();
    // Refills first when all values are used.
    int next();

    // The seed of refill: time - 0x80000000 + the low 16 bits of address (its
    // first octet + 256 x its second), modulo 2^32.
    static uint32_t makeSeed(int64_t now, uint32_t address);
    // The values one seed gives.
    static std::vector<int32_t> generate(uint32_t seed);

    size_t remaining() const { return values_.size() - cursor_; }
    uint32_t lastSeed() const { return seed_; }

private:
    std::vector<int32_t> values_;
    size_t cursor_ = 0;
    uint32_t seed_ = 0;
};

extern QVRandPool theRandPool;
