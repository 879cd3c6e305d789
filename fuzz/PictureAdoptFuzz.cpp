// Taking in what a picture plug-in answers: a plug-in is outside code, so its
// header and pixel handles are checked against each other before the picture
// is built from them. The input is split into the two handles: two bytes give
// the header block's size, that many bytes fill it, the rest are the pixels.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gfx/PicturePlugin.h"
#include "support/DibFuzz.h"

namespace {

int isSupported(const char*, const void*) {
    return 1;
}

int getPicture(const char* buffer, long length, unsigned int flag, void** info, void** bits, void*,
               long) {
    const auto* in = reinterpret_cast<const uint8_t*>(buffer);
    const size_t size = static_cast<size_t>(length);
    if (flag != 1 || size < 2) return 1;
    const size_t infoSize = std::min<size_t>((in[0] | (in[1] << 8)), size - 2);
    const size_t bitsSize = size - 2 - infoSize;
    *info = plat::PicturePlugin::allocHandle(infoSize ? infoSize : 1);
    *bits = plat::PicturePlugin::allocHandle(bitsSize ? bitsSize : 1);
    if (!*info || !*bits) return 1;
    std::memcpy(*info, in + 2, infoSize);
    std::memcpy(*bits, in + 2 + infoSize, bitsSize);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (size_t{1} << 20)) return 0;
    static const std::unique_ptr<plat::PicturePlugin> plugin =
        plat::PicturePlugin::fromFunctions(isSupported, getPicture);
    loadThroughPlugin(data, size, *plugin);
    return 0;
}
