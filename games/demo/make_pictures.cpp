// Draws the demo game's pictures as 24-bit BMP files into the folder given
// on the command line: two 640 x 480 backgrounds and one figure on a
// magenta key colour, then the files of every scene that registered itself.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DemoPictures.h"

namespace demo {

namespace {

void put16(std::ofstream& out, uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
}

void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

bool writeBmp(const std::string& path, int w, int h, const Painter& paint) {
    const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    const uint32_t size = stride * static_cast<uint32_t>(h);
    std::ofstream out(path, std::ios::binary);
    out.put('B');
    out.put('M');
    put32(out, 54 + size);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(w));
    put32(out, static_cast<uint32_t>(h));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, size);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    std::vector<char> row(stride, 0);
    for (int y = h - 1; y >= 0; --y) {  // bottom-up rows
        for (int x = 0; x < w; ++x) {
            const Rgb c = paint(x, y);
            row[static_cast<size_t>(x) * 3] = static_cast<char>(c.b);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(c.g);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(c.r);
        }
        out.write(row.data(), static_cast<std::streamsize>(stride));
    }
    return static_cast<bool>(out);
}

uint8_t mix(int a, int b, double t) {
    return static_cast<uint8_t>(a + (b - a) * t);
}

std::vector<std::pair<std::string, SceneWriter>>& sceneWriters() {
    static std::vector<std::pair<std::string, SceneWriter>> writers;
    return writers;
}

bool writeText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace demo

namespace {

using demo::mix;
using demo::Rgb;

// A day sky over green hills.
Rgb meadow(int x, int y) {
    const double hill = 330 + 30 * std::sin(x / 70.0) + 15 * std::sin(x / 23.0);
    if (y > hill) return {mix(60, 20, (y - hill) / 150.0), mix(150, 90, (y - hill) / 150.0), 40};
    const double sun = std::hypot(x - 500, y - 90);
    if (sun < 40) return {255, 230, 120};
    const double t = y / 480.0;
    return {mix(90, 200, t), mix(150, 225, t), mix(235, 250, t)};
}

// A night sky with stars and a moon over a dark sea.
Rgb night(int x, int y) {
    if (y > 360) {
        const bool glint = std::abs(x - 150) < 40 - (y - 360) / 4 && (y / 3) % 3 == 0;
        return glint ? Rgb{200, 200, 150} : Rgb{10, 20, static_cast<uint8_t>(60 + (y - 360) / 4)};
    }
    if (std::hypot(x - 150, y - 100) < 35) return {240, 240, 200};
    if (demo::speckle(x, y) % 997 == 0) return {255, 255, 255};
    return {10, 10, static_cast<uint8_t>(40 + y / 12)};
}

// A round figure on the key colour (magenta), 160 x 240.
Rgb figure(int x, int y) {
    const Rgb key{255, 0, 255};
    const double head = std::hypot(x - 80, y - 55);
    if (head < 40) {
        if (std::hypot(x - 66, y - 48) < 5 || std::hypot(x - 94, y - 48) < 5) return {30, 30, 30};
        if (y > 66 && y < 72 && std::abs(x - 80) < 14) return {200, 60, 60};
        return {250, 210, 170};
    }
    if (y > 95 && y < 235) {
        const double half = 25 + (y - 95) * 0.35;
        if (std::abs(x - 80) < half) return {60, 110, 200};
    }
    return key;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = demo::writeBmp(folder + "/meadow.bmp", 640, 480, meadow) &&
              demo::writeBmp(folder + "/night.bmp", 640, 480, night) &&
              demo::writeBmp(folder + "/figure.bmp", 160, 240, figure);
    if (!ok) std::fprintf(stderr, "cannot write the pictures into %s\n", folder.c_str());
    for (const auto& [name, writer] : demo::sceneWriters()) {
        if (!writer(folder)) {
            std::fprintf(stderr, "cannot write the files of scene %s into %s\n", name.c_str(),
                         folder.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
