// The help panel scene: a card with a drop shadow for the text help, and one
// picture per button for the picture help, all on the magenta key colour.
#include <cmath>
#include <string>

#include "DemoPictures.h"

namespace {

using demo::Rgb;

constexpr Rgb kKey{255, 0, 255};
// The panel draws this colour as a shadow over what lies behind it.
constexpr Rgb kShadow{64, 64, 64};

bool inRounded(int x, int y, int left, int top, int right, int bottom, int r) {
    if (x < left || y < top || x >= right || y >= bottom) return false;
    const int cx = x < left + r ? left + r : x >= right - r ? right - 1 - r : x;
    const int cy = y < top + r ? top + r : y >= bottom - r ? bottom - 1 - r : y;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

Rgb card(int x, int y) {
    if (inRounded(x, y, 0, 0, 250, 150, 16)) {
        if (!inRounded(x, y, 3, 3, 247, 147, 13)) return {90, 60, 30};
        return {demo::mix(255, 240, y / 150.0), demo::mix(248, 225, y / 150.0), 200};
    }
    if (inRounded(x, y, 10, 10, 260, 160, 16)) return kShadow;
    return kKey;
}

// One picture per button: a coloured card with a sign of what it does.
Rgb helpPicture(int which, int x, int y) {
    static const Rgb fills[3] = {{120, 190, 120}, {120, 160, 220}, {220, 170, 110}};
    if (!inRounded(x, y, 0, 0, 260, 160, 20)) return kKey;
    if (!inRounded(x, y, 4, 4, 256, 156, 16)) return {40, 40, 40};
    const double dx = x - 130, dy = y - 80;
    const double d = std::hypot(dx, dy);
    bool sign = false;
    if (which == 0) {
        // A ring with a gap: "again".
        sign = d > 40 && d < 52 && !(dx > 0 && dy < 0 && std::abs(dx) < 30);
    } else if (which == 1) {
        // A framed picture: a sun over a hill.
        sign = (std::abs(dx) < 60 && std::abs(dy) < 42 && (std::abs(dx) > 54 || std::abs(dy) > 36)) ||
               std::hypot(dx - 25, dy + 15) < 12 || (dy > 10 - 0.3 * dx && std::abs(dx) < 54 && dy < 36);
    } else {
        // An arrow pointing left: "back".
        sign = (dx > -10 && dx < 50 && std::abs(dy) < 12) || (dx <= -10 && dx > -50 && std::abs(dy) < (dx + 50) * 0.9);
    }
    return sign ? Rgb{255, 255, 255} : fills[which];
}

const demo::Scene scene("helppanel", [](const std::string& folder) {
    bool ok = demo::writeBmp(folder + "/help_panel.bmp", 260, 160, card);
    for (int k = 0; k < 3; ++k)
        ok = ok && demo::writeBmp(folder + "/help_" + std::to_string(k + 1) + ".bmp", 260, 160,
                                  [k](int x, int y) { return helpPicture(k, x, y); });
    return ok;
});

}  // namespace
