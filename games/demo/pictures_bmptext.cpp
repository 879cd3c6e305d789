// The picture-with-text scene: a wooden sign on the magenta key colour.
#include <cmath>
#include <string>

#include "DemoPictures.h"

namespace {

using demo::Rgb;

Rgb sign(int x, int y) {
    const Rgb key{255, 0, 255};
    // Two posts below the board.
    if (y >= 170 && ((x >= 60 && x < 80) || (x >= 320 && x < 340))) return {110, 70, 40};
    if (x < 10 || y < 10 || x >= 390 || y >= 170) return key;
    if (x < 16 || y < 16 || x >= 384 || y >= 164) return {120, 80, 45};
    // Wood grain.
    const double grain = std::sin(y / 6.0 + std::sin(x / 40.0) * 2.0);
    return {demo::mix(215, 190, (grain + 1) / 2), demo::mix(175, 150, (grain + 1) / 2),
            demo::mix(120, 100, (grain + 1) / 2)};
}

const demo::Scene scene("bmptext", [](const std::string& folder) {
    return demo::writeBmp(folder + "/bmp_sign.bmp", 400, 220, sign);
});

}  // namespace
