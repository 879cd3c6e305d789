// The resource library reader over arbitrary images, and lookups in what it
// accepted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sys/ResourceLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto lib =
        plat::ResourceLibrary::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!lib) return 0;
    std::string_view bytes;
    for (uint16_t id : {uint16_t{1}, uint16_t{101}, uint16_t{128}}) {
        if (lib->find(plat::RT_BITMAP, id, bytes) && !bytes.empty()) {
            volatile char first = bytes.front(), last = bytes.back();
            (void)first;
            (void)last;
        }
    }
    lib->find("PNG", "TITLE", bytes);
    return 0;
}
