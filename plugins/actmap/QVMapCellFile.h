#pragma once
// The binary map: CX x CY cells of 4 bytes (little-endian, row 0 first, no
// header). The base word holds the base tile in bits 0-11 and flags in bits
// 12-15; the second word the wall bit (0), the overlay bit (1), two kept bits
// (2-3) and the overlay tile in bits 4-15. The bytes come from outside, so
// sizes are checked before anything is kept.
#include <cstdint>
#include <string>

class QVMapCellFile {
public:
    static constexpr uint16_t kTileMask = 0x0FFF;
    static constexpr uint16_t kWallBit = 0x1;
    static constexpr uint16_t kOverlayBit = 0x2;
    // Loaded data is kept only for maps at least this large on both sides.
    static constexpr int kMinSide = 16;
    // Larger sizes are refused: the whole map is one picture.
    static constexpr int kMaxSide = 1024;
    static constexpr int kMaxTile = 0x0FFF;

    // Takes data as the cells of a cx x cy map when both sides are at least
    // kMinSide and data is exactly cx x cy x 4 bytes; any other data (none
    // included) gives an all-zero map of that size. Sides outside
    // 1..kMaxSide give no map at all: false then, and the map is empty.
    bool adopt(std::string data, int cx, int cy);
    void clear();
    // True when the loaded bytes were kept (not replaced by zeros).
    bool keptData() const { return kept_; }

    int width() const { return cx_; }
    int height() const { return cy_; }
    bool empty() const { return cx_ == 0 || cy_ == 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < cx_ && y < cy_; }
    // Cells outside the map read as 0; writes outside change nothing.
    uint16_t baseWord(int x, int y) const;
    uint16_t secondWord(int x, int y) const;
    void setBaseWord(int x, int y, uint16_t v);
    void setSecondWord(int x, int y, uint16_t v);
    int baseTile(int x, int y) const { return baseWord(x, y) & kTileMask; }
    bool hasOverlay(int x, int y) const { return (secondWord(x, y) & kOverlayBit) != 0; }
    int overlayTile(int x, int y) const { return secondWord(x, y) >> 4; }
    bool isWall(int x, int y) const { return (secondWord(x, y) & kWallBit) != 0; }

    const std::string& bytes() const { return bytes_; }
    // Replaces the file atomically with the whole buffer.
    bool write(const std::string& path) const;

private:
    size_t offset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(cx_) + static_cast<size_t>(x)) * 4;
    }
    uint16_t word(size_t at) const;
    void setWord(size_t at, uint16_t v);

    std::string bytes_;
    int cx_ = 0;
    int cy_ = 0;
    bool kept_ = false;
};
