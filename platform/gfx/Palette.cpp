#include "platform/gfx/Palette.h"

namespace plat {

std::unique_ptr<Palette> Palette::create(const PaletteEntry* entries, int count) {
    if (!entries || count <= 0 || count > 256) return nullptr;
    std::unique_ptr<Palette> p(new Palette());
    p->m_entries.assign(entries, entries + count);
    return p;
}

std::unique_ptr<Palette> Palette::createHalftone() {
    std::unique_ptr<Palette> p(new Palette());
    p->m_entries.reserve(256);
    for (int i = 0; i < 216; ++i)
        p->m_entries.push_back(PaletteEntry{static_cast<uint8_t>((i % 6) * 51),
                                            static_cast<uint8_t>(((i / 6) % 6) * 51),
                                            static_cast<uint8_t>((i / 36) * 51), 0});
    for (int i = 216; i < 256; ++i) {
        const uint8_t g = static_cast<uint8_t>((i - 216) * 255 / 39);
        p->m_entries.push_back(PaletteEntry{g, g, g, 0});
    }
    return p;
}

}  // namespace plat
