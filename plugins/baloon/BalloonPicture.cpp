#include "plugins/baloon/BalloonPicture.h"

#include <cstdlib>
#include <string>

#include "platform/sys/ResourceTable.h"

namespace {

// The balloon: a rounded body with a tail whose tip lies at (135, 100), so a
// balloon placed at a point less (135, 100) points at it.
constexpr int kWidth = 270;
constexpr int kHeight = 104;
constexpr int kBodyBottom = 84;
constexpr int kRadius = 14;
constexpr int kTailHalf = 14;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kKey{255, 0, 255};
constexpr Rgb kBody{255, 255, 225};
constexpr Rgb kEdge{64, 64, 64};

bool inBody(int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kBodyBottom) return false;
    const int cx = x < kRadius ? kRadius : x >= kWidth - kRadius ? kWidth - 1 - kRadius : x;
    const int cy = y < kRadius ? kRadius : y >= kBodyBottom - kRadius ? kBodyBottom - 1 - kRadius : y;
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= kRadius * kRadius;
}

bool inTail(int x, int y) {
    if (y < kBodyBottom - 2 || y >= kHeight) return false;
    const int reach = kTailHalf * (kHeight - 1 - y) / (kHeight - 1 - (kBodyBottom - 2));
    return std::abs(x - kWidth / 2) <= reach;
}

bool inside(int x, int y) {
    return inBody(x, y) || inTail(x, y);
}

Rgb colourAt(int x, int y) {
    if (!inside(x, y)) return kKey;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (!inside(x + dx, y + dy)) return kEdge;
    return kBody;
}

void putLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A packed 24-bit picture: the header, then the rows bottom-up.
std::string packedBalloon() {
    const int stride = (kWidth * 3 + 3) & ~3;
    std::string out;
    putLe(out, 40, 4);
    putLe(out, kWidth, 4);
    putLe(out, kHeight, 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    putLe(out, 0, 4);
    putLe(out, static_cast<uint32_t>(stride * kHeight), 4);
    for (int i = 0; i < 4; ++i) putLe(out, 0, 4);
    for (int y = kHeight - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = colourAt(x, y);
            out += static_cast<char>(c.b);
            out += static_cast<char>(c.g);
            out += static_cast<char>(c.r);
        }
        out.resize(start + static_cast<size_t>(stride), '\0');
    }
    return out;
}

}  // namespace

const plat::ResourceSource* balloonResources() {
    static const std::string bytes = packedBalloon();
    static const plat::ResourceTable table = [] {
        plat::ResourceTable t;
        t.add(plat::RT_BITMAP, kBalloonBitmapId, bytes);
        return t;
    }();
    return &table;
}
