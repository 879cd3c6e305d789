#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

// A coordinate from the game's data kept far outside any picture, yet with
// room for every width, height and offset between two such points, so that
// no sum of them overflows.
inline constexpr int64_t kFarCoord = int64_t{1} << 24;
inline int32_t clampFar(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -kFarCoord, kFarCoord));
}

// A text that begins with "0x" or "0X" read as hexadecimal, any other as
// decimal, the way a 32-bit strtoul reads it: leading blanks and a sign are
// taken, a minus wraps modulo 2^32, a value that does not fit gives
// 0xFFFFFFFF, and no digits give 0 (so does a null text).
uint32_t parseNumber(const char* text);

// Appends every integer from the smaller to the larger of a and b inclusive,
// in rising order; true when out is not empty afterwards.
bool appendIntRange(int a, int b, std::vector<int32_t>& out);
