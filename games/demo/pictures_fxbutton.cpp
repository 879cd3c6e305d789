// The picture button scene: a strip of three faces (hover, pressed, normal)
// of 200 x 60 each, with rounded corners on the magenta key colour.
#include <cmath>
#include <string>

#include "DemoPictures.h"

namespace {

using demo::Rgb;

Rgb strip(int x, int y) {
    const Rgb key{255, 0, 255};
    const int state = x / 200;
    const int cx = x % 200;
    const int r = 18;
    const int nx = cx < r ? r : cx >= 200 - r ? 199 - r : cx;
    const int ny = y < r ? r : y >= 60 - r ? 59 - r : y;
    const double d = std::hypot(cx - nx, y - ny);
    if (d > r) return key;
    if (d > r - 3) return {30, 30, 60};
    // Hover bright, pressed dark and lit from below, normal in between.
    const double t = state == 1 ? 1.0 - y / 60.0 : y / 60.0;
    if (state == 0) return {demo::mix(120, 60, t), demo::mix(200, 140, t), 250};
    if (state == 1) return {demo::mix(30, 50, t), demo::mix(60, 90, t), demo::mix(140, 170, t)};
    return {demo::mix(70, 40, t), demo::mix(120, 80, t), demo::mix(220, 170, t)};
}

const demo::Scene scene("fxbutton", [](const std::string& folder) {
    return demo::writeBmp(folder + "/fx_strip.bmp", 600, 60, strip);
});

}  // namespace
