#pragma once
// Small pictures in their file and resource forms, for loading tests.
#include <cstdint>
#include <string>

#include "platform/gfx/Geometry.h"

namespace pbtest {

inline void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// A packed 24-bit DIB (header and pixels) of one colour: a bitmap resource.
inline std::string packedDib(int w, int h, plat::ColorRef color) {
    std::string s;
    const int stride = (w * 3 + 3) & ~3;
    put32(s, 40);
    put32(s, static_cast<uint32_t>(w));
    put32(s, static_cast<uint32_t>(h));
    put16(s, 1);
    put16(s, 24);
    put32(s, 0);
    put32(s, static_cast<uint32_t>(stride * h));
    for (int i = 0; i < 4; ++i) put32(s, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            s.push_back(static_cast<char>(plat::blueOf(color)));
            s.push_back(static_cast<char>(plat::greenOf(color)));
            s.push_back(static_cast<char>(plat::redOf(color)));
        }
        for (int p = w * 3; p < stride; ++p) s.push_back(0);
    }
    return s;
}

// The same picture as a BMP file.
inline std::string bmpFile(int w, int h, plat::ColorRef color) {
    const std::string dib = packedDib(w, h, color);
    std::string s = "BM";
    put32(s, static_cast<uint32_t>(14 + dib.size()));
    put32(s, 0);
    put32(s, 14 + 40);
    return s + dib;
}

}  // namespace pbtest
