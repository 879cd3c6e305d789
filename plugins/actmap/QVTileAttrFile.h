#pragma once
// The palette attribute file: one byte per tile of a tile sheet, in tile
// number order (across, then down); bit 0 marks a wall tile and the other
// bits belong to the author. A file shorter than the sheet is padded with
// zero bytes, never replaced, so writing it back loses nothing.
#include <cstdint>
#include <string>

class QVTileAttrFile {
public:
    // Takes data and pads it with zero bytes to at least count bytes.
    void adopt(std::string data, int count);
    // Reads path (a missing file counts as empty) and pads as adopt does.
    void load(const std::string& path, int count);
    void clear() { bytes_.clear(); }
    bool empty() const { return bytes_.empty(); }
    int size() const { return static_cast<int>(bytes_.size()); }

    // Tiles beyond the data count as no wall.
    bool isWall(int tile) const;
    // Flips bit 0; false (nothing changed) for a tile beyond the data.
    bool toggleWall(int tile);
    uint8_t at(int tile) const;

    const std::string& bytes() const { return bytes_; }
    // Replaces the file atomically.
    bool write(const std::string& path) const;

private:
    std::string bytes_;
};
