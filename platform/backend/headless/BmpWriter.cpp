#include "platform/backend/headless/BmpWriter.h"

#include <cstdint>

#include "platform/sys/File.h"

namespace plat {
namespace {

void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::string BmpWriter::encode(const Surface& surface) {
    const uint32_t w = static_cast<uint32_t>(surface.width());
    const uint32_t h = static_cast<uint32_t>(surface.height());
    const uint32_t stride = (w * 3 + 3) & ~3u;
    const uint32_t dataSize = stride * h;
    std::string out;
    out.reserve(54 + dataSize);
    out += "BM";
    put32(out, 54 + dataSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);  // BITMAPINFOHEADER
    put32(out, w);
    put32(out, h);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // BI_RGB
    put32(out, dataSize);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (uint32_t y = h; y-- > 0;) {
        const uint32_t* row = surface.row(static_cast<int32_t>(y));
        for (uint32_t x = 0; x < w; ++x) {
            out.push_back(static_cast<char>(row[x] & 0xFF));
            out.push_back(static_cast<char>((row[x] >> 8) & 0xFF));
            out.push_back(static_cast<char>((row[x] >> 16) & 0xFF));
        }
        out.append(stride - w * 3, '\0');
    }
    return out;
}

bool BmpWriter::save(const Surface& surface, const std::string& path) {
    return fs::writeFileAtomic(path, encode(surface));
}

}  // namespace plat
