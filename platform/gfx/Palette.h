#pragma once
// A logical palette. Pictures are true memory here, so selecting and realising
// a palette changes no pixel; it is kept because the system's drawing code
// builds, selects and realises palettes for its indexed pictures.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Api.h"

namespace plat {

struct PaletteEntry {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
};

class PLAT_API Palette {
public:
    static std::unique_ptr<Palette> create(const PaletteEntry* entries, int count);
    // The desktop's 256-colour halftone palette (a 6 x 6 x 6 cube and greys).
    static std::unique_ptr<Palette> createHalftone();

    const std::vector<PaletteEntry>& entries() const { return m_entries; }
    int size() const { return static_cast<int>(m_entries.size()); }

private:
    Palette() = default;
    std::vector<PaletteEntry> m_entries;
};

}  // namespace plat
