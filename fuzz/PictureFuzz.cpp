// The project's own picture plug-in (PNG and JPEG), loaded and called as the
// game calls it for a picture in memory, and the picture it answers taken in.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/PicturePlugin.h"
#include "support/DibFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (size_t{1} << 20)) return 0;
    static const std::unique_ptr<plat::PicturePlugin> plugin = plat::PicturePlugin::openOwn();
    if (!plugin) __builtin_trap();
    // IsSupported reads a head of 2 KiB.
    std::string head(reinterpret_cast<const char*>(data), size < 2048 ? size : 2048);
    head.resize(2048, '\0');
    plugin->isSupported()(nullptr, head.data());
    loadThroughPlugin(data, size, *plugin);
    return 0;
}
