#include "foundation/QVKeyRuns.h"

#include <algorithm>
#include <cstring>

void QVKeyRuns::clear() {
    runs_.clear();
    rowStart_.clear();
    width_ = height_ = bpp_ = 0;
    built_ = false;
}

bool QVKeyRuns::build(const QVDib& picture, plat::ColorRef key) {
    clear();
    const int bpp = picture.getBitCount();
    if (!picture.isValid() || (bpp != 24 && bpp != 32)) return false;
    const int bytes = bpp / 8;
    const uint8_t kb = plat::blueOf(key), kg = plat::greenOf(key), kr = plat::redOf(key);
    width_ = picture.getWidth();
    height_ = picture.getHeight();
    bpp_ = bpp;
    rowStart_.reserve(static_cast<size_t>(height_) + 1);
    for (int y = 0; y < height_; ++y) {
        rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
        const uint8_t* p = picture.pixelAddress(0, y);
        int x = 0;
        while (x < width_) {
            auto keyed = [&](int i) {
                const uint8_t* q = p + i * bytes;
                return q[0] == kb && q[1] == kg && q[2] == kr;
            };
            while (x < width_ && keyed(x)) ++x;
            const int start = x;
            while (x < width_ && !keyed(x)) ++x;
            if (x > start) runs_.push_back({start, x - start});
        }
    }
    rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
    built_ = true;
    return true;
}

bool QVKeyRuns::copy(QVDib& target, const QVDib& picture, plat::Point at) const {
    if (!built_ || !target.isValid() || !picture.isValid() || picture.getWidth() != width_ ||
        picture.getHeight() != height_ || picture.getBitCount() != bpp_ ||
        target.getBitCount() != bpp_)
        return false;
    const int bytes = bpp_ / 8;
    const int64_t left = std::max<int64_t>(0, -int64_t{at.x});
    const int64_t right = std::min<int64_t>(width_, int64_t{target.getWidth()} - at.x);
    const int y0 = static_cast<int>(std::max<int64_t>(0, -int64_t{at.y}));
    const int y1 = static_cast<int>(std::min<int64_t>(height_, int64_t{target.getHeight()} - at.y));
    for (int y = y0; y < y1; ++y) {
        const uint8_t* from = picture.pixelAddress(0, y);
        uint8_t* to = target.pixelAddress(0, y + at.y);
        for (uint32_t r = rowStart_[static_cast<size_t>(y)];
             r < rowStart_[static_cast<size_t>(y) + 1]; ++r) {
            const int64_t a = std::max<int64_t>(runs_[r].start, left);
            const int64_t b = std::min<int64_t>(int64_t{runs_[r].start} + runs_[r].length, right);
            if (b <= a) continue;
            std::memcpy(to + (a + at.x) * bytes, from + a * bytes,
                        static_cast<size_t>(b - a) * bytes);
        }
    }
    return true;
}
