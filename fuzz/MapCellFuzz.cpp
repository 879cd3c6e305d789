// The action map's cell file and palette attribute file. The first four
// bytes give the map's sides (16 bits each, as the map node's CX and CY may
// be anything); the rest is both the cell data and the attribute data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugins/actmap/QVMapCellFile.h"
#include "plugins/actmap/QVTileAttrFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > (size_t{1} << 22)) return 0;
    const int cx = static_cast<int16_t>(data[0] | (data[1] << 8));
    const int cy = static_cast<int16_t>(data[2] | (data[3] << 8));
    const std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);

    QVMapCellFile cells;
    if (cells.adopt(rest, cx, cy)) {
        if (cells.bytes().size() != static_cast<size_t>(cx) * static_cast<size_t>(cy) * 4)
            __builtin_trap();
    } else if (!cells.empty()) {
        __builtin_trap();
    }
    // The palette of a sheet of (cx & 0xFF) x (cy & 0xFF) tiles.
    QVTileAttrFile attrs;
    const int tiles = (cx & 0xFF) * (cy & 0xFF);
    attrs.adopt(rest, tiles);
    if (attrs.size() < tiles) __builtin_trap();
    // What the wall recomputation before a save reads, and writes back. A map
    // of zeros (the data did not fit its sides) may have a million cells that
    // all read alike: it is walked only when small.
    if (!cells.keptData() && int64_t{cells.width()} * cells.height() > 4096) return 0;
    for (int y = -1; y <= cells.height(); ++y)
        for (int x = -1; x <= cells.width(); ++x) {
            const bool wall = attrs.isWall(cells.baseTile(x, y)) ||
                              (cells.hasOverlay(x, y) && attrs.isWall(cells.overlayTile(x, y)));
            cells.setSecondWord(x, y, static_cast<uint16_t>((cells.secondWord(x, y) & ~1u) | wall));
            attrs.toggleWall(cells.overlayTile(x, y));
        }
    return 0;
}
