// Picture loading through a picture plug-in (file and memory modes).
#include <cstring>
#include <string>
#include <vector>

#include "foundation/QVDib.h"
#include "foundation/QVTraceManager.h"
#include "platform/gfx/Bitmap.h"

namespace {

enum Mode { kFileMode, kResourceMode, kMemoryMode };

// Frees both handles on every way out.
struct Handles {
    void* info = nullptr;
    void* bits = nullptr;
    ~Handles() {
        plat::PicturePlugin::freeHandle(info);
        plat::PicturePlugin::freeHandle(bits);
    }
};

void traceRefused(int mode, const char* name) {
    if (mode == kMemoryMode)
        traceOut("failed bitmap(no recource).");
    else
        traceOut("failed bitmap. name=%s", name);
}

}  // namespace

bool QVDib::loadViaPlugin(const char* buffer, long length, unsigned flag,
                          const plat::PicturePlugin* plugin, const char* name, int mode) {
    plat::GetPictureFn getPicture = plugin->getPicture();
    Handles h;
    const int result = getPicture(buffer, length, flag, &h.info, &h.bits, nullptr, 0);
    // The answer counts in both modes: a failed decode may still leave handles.
    if (result != 0 || !h.info || !h.bits) {
        traceRefused(mode, name);
        return false;
    }
    // The handles come from outside code: check the header against the blocks.
    const size_t infoSize = plat::PicturePlugin::handleSize(h.info);
    const size_t bitsSize = plat::PicturePlugin::handleSize(h.bits);
    plat::BitmapInfoHeader header;
    if (infoSize < sizeof header) {
        traceRefused(mode, name);
        return false;
    }
    std::memcpy(&header, h.info, sizeof header);
    const int bpp = header.biBitCount;
    const int64_t stride = plat::dibStride(header.biWidth, bpp);
    bool ok = header.biSize >= 40 && header.biSize <= infoSize && header.biWidth > 0 &&
              header.biHeight > 0 && plat::isSupportedBitCount(bpp) &&
              header.biCompression == plat::kBiRgb && stride > 0 &&
              stride <= plat::Bitmap::kMaxPixelBytes / header.biHeight &&
              static_cast<uint64_t>(stride) * static_cast<uint64_t>(header.biHeight) <= bitsSize;
    int colors = 0;
    if (ok && bpp <= 8) {
        const uint32_t full = 1u << bpp;
        colors = static_cast<int>(header.biClrUsed && header.biClrUsed <= full ? header.biClrUsed
                                                                               : full);
        ok = header.biClrUsed <= full &&
             (infoSize - header.biSize) / 4 >= static_cast<size_t>(colors);
    }
    if (!ok) {
        traceRefused(mode, name);
        return false;
    }
    header.biSize = 40;
    std::vector<plat::RgbQuad> table(static_cast<size_t>(colors));
    const size_t tableAt = reinterpret_cast<const plat::BitmapInfoHeader*>(h.info)->biSize;
    if (colors)
        std::memcpy(table.data(), static_cast<const uint8_t*>(h.info) + tableAt, table.size() * 4);
    if (!adopt(header, table.data(), colors, static_cast<const uint8_t*>(h.bits),
               static_cast<size_t>(stride * header.biHeight))) {
        if (mode == kMemoryMode)
            traceOut("failed bitmap(CreateDIBSection). ");
        else
            traceOut("failed bitmap(CreateDIBSection). name=%s", name);
        destroy();
        return false;
    }
    return finishLoad();
}

bool QVDib::loadFileViaPlugin(const char* path, const plat::PicturePlugin* plugin) {
    destroy();
    if (!plugin || !plugin->getPicture() || !path) return false;
    const std::string copy(path);
    return loadViaPlugin(copy.c_str(), 0, 0, plugin, path, kFileMode);
}

bool QVDib::loadResourceViaPlugin(const char* name, const char* type,
                                  const plat::PicturePlugin* plugin,
                                  const plat::ResourceSource* module) {
    destroy();
    if (!plugin || !plugin->getPicture() || !name) return false;
    std::string_view bytes;
    if (!module || !type || !module->find(plat::ResourceId(type), plat::ResourceId(name), bytes) ||
        !plugin->isSupported() || bytes.size() > 0x7FFFFFFF) {
        traceOut("failed bitmap. name=%s", name);
        return false;
    }
    // IsSupported reads a head of at least 2 KiB: hand it a padded copy when
    // the resource is shorter.
    std::string head(bytes.substr(0, 2048));
    head.resize(2048, '\0');
    if (plugin->isSupported()(nullptr, head.data()) == 0) {
        traceOut("failed bitmap. name=%s", name);
        return false;
    }
    return loadViaPlugin(bytes.data(), static_cast<long>(bytes.size()), 1, plugin, name,
                         kResourceMode);
}

bool QVDib::loadMemoryViaPlugin(const uint8_t* data, uint32_t length,
                                const plat::PicturePlugin* plugin) {
    destroy();
    if (!plugin || !plugin->getPicture()) return false;
    if (!data || length == 0 || length > 0x7FFFFFFF) {
        traceOut("failed bitmap(no recource).");
        return false;
    }
    return loadViaPlugin(reinterpret_cast<const char*>(data), static_cast<long>(length), 1, plugin,
                         "", kMemoryMode);
}

std::unique_ptr<plat::PicturePlugin> QVDib::openPicturePlugin(const char* path) {
    if (path && *path) {
        if (auto p = plat::PicturePlugin::open(path)) return p;
        traceOut("picture plugin not loaded, using own. path=%s", path);
    }
    return plat::PicturePlugin::openOwn();
}
