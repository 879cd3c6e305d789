// Map editing with the palette's picked tiles: painting cells, filling runs,
// selecting a cell, and the wall bits written with the cell file.
#include "datanode/QVDataNode.h"
#include "foundation/TextUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowApi.h"
#include "plugins/actmap/QVActionMapCtrl.h"
#include "plugins/actmap/QVActionMapPalette.h"

// The mouse handlers test this before they use palette_ or info_, so each condition here is also a
// precondition of paintCell.
bool QVActionMapCtrl::editing() const {
    return info_ && (options_ & kSelCell) && palette_ && palette_->exists() && map_.isValid();
}

bool QVActionMapCtrl::cellAt(plat::Point p, int& x, int& y) const {
    // The margins and the space past a small map hold no cells.
    if (!info_ || p.x < marginX_ || p.y < marginY_ || p.x >= marginX_ + viewWidth_ ||
        p.y >= marginY_ + viewHeight_)
        return false;
    // With a margin of 8, tiles 32 wide and scrollColumn_ 5, p.x = 75 gives (75 - 8) / 32 = 2, so
    // column 7. x and y may be written even when the answer is false, so callers must check it
    // first.
    x = (p.x - marginX_) / info_->cx + scrollColumn_;
    y = (p.y - marginY_) / info_->cy + scrollRow_;
    return x >= 0 && y >= 0 && x < cx_ && y < cy_;
}

int QVActionMapCtrl::cellTile(int x, int y) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (options_ & kBinaryMap) return cells_.baseTile(x, y);
    // Each row is measured by itself, as rows of a node map are separate vectors. A place outside
    // gives tile 0.
    if (y < 0 || y >= static_cast<int>(nodeRows_.size()) || x < 0 ||
        x >= static_cast<int>(nodeRows_[static_cast<size_t>(y)].size()))
        return 0;
    return nodeRows_[static_cast<size_t>(y)][static_cast<size_t>(x)].tile;
}

bool QVActionMapCtrl::cellWall(int x, int y) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return cellWallAt(x, y);
}

// Paints the palette's picked tile at p and answers whether it did. While dragging, the cell
// painted last is skipped, so moves within one cell cost nothing; a fresh press paints it again.
bool QVActionMapCtrl::paintCell(plat::Point p, bool pressed, bool overlay) {
    int x = 0, y = 0;
    if (!cellAt(p, x, y)) return false;
    if (!pressed && lastPainted_.x == x && lastPainted_.y == y) return false;
    const int tw = info_->cx;
    const int th = info_->cy;
    const plat::Point to{x * tw, y * th};
    const plat::Size size{tw, th};
    plat::Point from;
    if (overlay) {
        const int tile = palette_->overlayTile();
        // The overlay field holds 12 bits: a larger tile cannot be stored.
        if (!(options_ & kBinaryMap) || tile > QVMapCellFile::kMaxTile || !tileOrigin(tile, from))
            return false;
        const uint16_t second = cells_.secondWord(x, y);
        // The tile goes into bits 4 to 15 and bit 1 marks the overlay, while 0x0D keeps bits 0, 2
        // and 3. Tile 5 over a second word of 0x0001 gives 0x0053.
        cells_.setSecondWord(x, y, static_cast<uint16_t>((tile << 4) | (second & 0x0D) | 2));
        renderCell(x, y);
    } else {
        const int tile = palette_->baseTile();
        if (!tileOrigin(tile, from)) return false;
        if (options_ & kBinaryMap) {
            if (tile > QVMapCellFile::kMaxTile) return false;
            // The top four bits of the base word survive: 0xA003 painted with tile 7 becomes
            // 0xA007. The next line drops the overlay, so 0x0053 goes back to 0x0001.
            cells_.setBaseWord(x, y, static_cast<uint16_t>((cells_.baseWord(x, y) & 0xF000) | tile));
            cells_.setSecondWord(x, y, static_cast<uint16_t>(cells_.secondWord(x, y) & 0x0D));
        } else {
            NodeCell& cell = nodeRows_[static_cast<size_t>(y)][static_cast<size_t>(x)];
            cell.tile = tile;
            // Writes the tile into the data tree too. Once that tree is gone index is null and
            // only the cell's own copy changes.
            if (cell.index) cell.index->setValue(fromInt(tile).c_str());
        }
        // A direct copy is enough, since no overlay is left on the cell to be drawn over the base.
        map_.copy(&sheet_, &from, &to, &size);
    }
    lastPainted_ = {x, y};
    // The selection is kept in map pixels, not in cells.
    selected_ = to;
    redraw();
    return true;
}

// Control is left out because it means a fill, done on release. A stroke begins only if this first
// cell was painted, and Shift picks the overlay for the press alone.
void QVActionMapCtrl::onLButtonDown(uint32_t keys, plat::Point p) {
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (editing() && !(keys & plat::MK_CONTROL) &&
            paintCell(p, true, (keys & plat::MK_SHIFT) != 0))
            runState_ |= kStroke;
    }
    plat::setFocus(handle());
}

void QVActionMapCtrl::onMouseMove(uint32_t, plat::Point p) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if ((runState_ & kStroke) && editing()) paintCell(p, false, false);
}

void QVActionMapCtrl::onLButtonUp(uint32_t keys, plat::Point p) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    int x = 0, y = 0;
    if (editing() && (keys & plat::MK_CONTROL) && (options_ & kBinaryMap) && cellAt(p, x, y)) {
        // fill changes only the cell words, so the map picture has to be rendered afterwards.
        fill(palette_->baseTile(), x, y);
        renderMap();
        redraw();
    }
    runState_ &= ~kStroke;
    lastPainted_ = {-1, -1};
}

void QVActionMapCtrl::onRButtonUp(uint32_t, plat::Point p) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    int x = 0, y = 0;
    if (editing() && cellAt(p, x, y)) {
        selected_ = {x * info_->cx, y * info_->cy};
        redraw();
    }
    runState_ &= ~kStroke;
    lastPainted_ = {-1, -1};
}

// Replaces the run of equal base tiles through the start cell, up and down its column, each cell
// of that run spreading left and right. The old tile is read before the first write, since the
// start cell then no longer holds it. Overlays and wall bits stay as they were.
void QVActionMapCtrl::fill(int tile, int sx, int sy) {
    plat::Point at;
    if (tile < 0 || tile > QVMapCellFile::kMaxTile || !tileOrigin(tile, at)) return;
    const int old = cells_.baseTile(sx, sy);
    if (old == tile) return;
    auto set = [&](int x, int y) {
        cells_.setBaseWord(x, y, static_cast<uint16_t>((cells_.baseWord(x, y) & 0xF000) | tile));
    };
    // Each cell of the column run, and the start cell, spreads along its row
    // only: horizontal runs do not branch vertically.
    auto row = [&](int x, int y) {
        for (int i = x - 1; i >= 0 && cells_.baseTile(i, y) == old; --i) set(i, y);
        for (int i = x + 1; i < cx_ && cells_.baseTile(i, y) == old; ++i) set(i, y);
    };
    set(sx, sy);
    row(sx, sy);
    for (int y = sy + 1; y < cy_ && cells_.baseTile(sx, y) == old; ++y) {
        set(sx, y);
        row(sx, y);
    }
    for (int y = sy - 1; y >= 0 && cells_.baseTile(sx, y) == old; --y) {
        set(sx, y);
        row(sx, y);
    }
}

// Sets bit 0 of each second word from the tile attributes, whatever it held before: 0x0053 with no
// wall tile in the cell becomes 0x0052.
void QVActionMapCtrl::recomputeWalls() {
    for (int y = 0; y < cells_.height(); ++y)
        for (int x = 0; x < cells_.width(); ++x) {
            // The overlay counts only when marked. A base paint leaves its field at 0, and tile 0
            // could itself be a wall.
            const bool wall = attrs_.isWall(cells_.baseTile(x, y)) ||
                              (cells_.hasOverlay(x, y) && attrs_.isWall(cells_.overlayTile(x, y)));
            const uint16_t second = cells_.secondWord(x, y);
            cells_.setSecondWord(x, y, static_cast<uint16_t>((second & ~1u) | (wall ? 1u : 0u)));
        }
}
