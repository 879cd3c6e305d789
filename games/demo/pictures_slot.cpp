// The slot machine scene: one row of seven symbols of 96 x 96 (cherry, bell,
// seven, bar, star, lemon, diamond) on white cells.
#include <cmath>
#include <string>

#include "DemoPictures.h"

namespace {

using demo::Rgb;

constexpr int kCell = 96;

Rgb symbol(int x, int y) {
    const int which = x / kCell;
    const double dx = x % kCell - 48.0, dy = y - 48.0;
    const double d = std::hypot(dx, dy);
    const Rgb white{250, 250, 245};
    // A thin line between the cells.
    if (x % kCell == 0 || y == 0 || y == kCell - 1) return {180, 180, 180};
    switch (which) {
        case 0:  // cherries
            if (std::hypot(dx + 14, dy - 14) < 14 || std::hypot(dx - 14, dy - 18) < 14)
                return {210, 20, 40};
            if (std::abs(dy + 10 + dx * 0.4) < 2.5 && dy < 0 && dx > -16 && dx < 20) return {40, 120, 40};
            return white;
        case 1:  // bell
            if (dy > -30 && dy < 22 && std::abs(dx) < 12 + (dy + 30) * 0.45) return {240, 190, 30};
            if (std::hypot(dx, dy - 28) < 7) return {200, 140, 20};
            return white;
        case 2: {  // seven
            const bool top = dy > -32 && dy < -20 && std::abs(dx) < 24;
            const bool stem = dy >= -20 && dy < 34 && std::abs(dx - 14 + (dy + 20) * 0.45) < 7;
            return top || stem ? Rgb{220, 30, 30} : white;
        }
        case 3:  // bar
            if (std::abs(dy) < 14 && std::abs(dx) < 36) return std::abs(dy) < 9 && std::abs(dx) < 30 ? Rgb{250, 250, 250} : Rgb{20, 20, 20};
            return white;
        case 4: {  // star
            const double a = std::atan2(dy, dx);
            const double reach = 18 + 16 * std::cos(5 * (a + 1.5708));
            return d < reach ? Rgb{250, 200, 0} : white;
        }
        case 5:  // lemon
            return std::hypot(dx / 1.3, dy) < 26 ? Rgb{245, 230, 60} : white;
        default:  // diamond
            return std::abs(dx) + std::abs(dy) < 30 ? Rgb{60, 170, 230} : white;
    }
}

const demo::Scene scene("slot", [](const std::string& folder) {
    return demo::writeBmp(folder + "/slot_symbols.bmp", 7 * kCell, kCell, symbol);
});

}  // namespace
