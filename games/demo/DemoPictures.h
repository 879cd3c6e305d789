#pragma once
// What the demo's picture program shares: 24-bit BMP writing and a list of
// painters that each scene's file adds to, so scenes never edit each other.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace demo {

struct Rgb {
    uint8_t r, g, b;
};

using Painter = std::function<Rgb(int x, int y)>;

// Writes a bottom-up 24-bit BMP of w x h painted pixel by pixel.
bool writeBmp(const std::string& path, int w, int h, const Painter& paint);

uint8_t mix(int a, int b, double t);

// Writes a text file (a scene's XML trees) byte for byte.
bool writeText(const std::string& path, const std::string& text);

// A scatter of points that looks random yet is the same every run.
inline uint32_t speckle(int x, int y) {
    return static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
}

// A scene's files: called with the game folder, true when all were written.
using SceneWriter = std::function<bool(const std::string& folder)>;

std::vector<std::pair<std::string, SceneWriter>>& sceneWriters();

// Adds a scene's writer at start-up: `static demo::Scene s("name", fn);`.
struct Scene {
    Scene(const std::string& name, SceneWriter writer) {
        sceneWriters().emplace_back(name, std::move(writer));
    }
};

}  // namespace demo
