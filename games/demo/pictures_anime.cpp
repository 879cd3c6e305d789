// The animation scene: a sheet of 8 x 2 cells of 128 on the magenta key
// colour; row 0 a ball that bounces, row 1 a ball that spins.
#include <cmath>
#include <string>

#include "DemoPictures.h"

namespace {

using demo::Rgb;

constexpr int kCell = 128;
constexpr int kFrames = 8;

Rgb sheet(int x, int y) {
    const Rgb key{255, 0, 255};
    const int frame = x / kCell, row = y / kCell;
    const double cx = x % kCell, cy = y % kCell;
    const double phase = frame / static_cast<double>(kFrames);
    if (row == 0) {
        // Up and down, squashed where it meets the ground.
        const double h = std::abs(std::sin(phase * 3.14159));
        const double by = 100 - 70 * h;
        const double squash = h < 0.2 ? 1.3 : 1.0;
        if (cy > 118) return {90, 70, 50};
        if (std::hypot((cx - 64) / squash, (cy - by) * squash) < 18) return {230, 80, 60};
        return key;
    }
    // A ball whose stripe turns round.
    const double dx = cx - 64, dy = cy - 64;
    if (std::hypot(dx, dy) >= 40) return key;
    const double a = phase * 3.14159;
    const double across = dx * std::cos(a) + dy * std::sin(a);
    return std::abs(across) < 10 ? Rgb{250, 250, 250} : Rgb{60, 120, 220};
}

const demo::Scene scene("anime", [](const std::string& folder) {
    return demo::writeBmp(folder + "/anime_sheet.bmp", kFrames * kCell, 2 * kCell, sheet);
});

}  // namespace
