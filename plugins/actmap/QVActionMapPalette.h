#pragma once
// The palette tool window of an action map: the current tile sheet, in which
// the author picks a base tile (click) and an overlay tile (Shift-click) and
// marks wall tiles (right click). Its owner is the map control, whose lock
// guards what the palette reads of the map.
#include <cstdint>
#include <memory>

#include "foundation/QVDib.h"
#include "platform/gfx/Font.h"
#include "platform/ui/widgets/MiniFrame.h"

class QVActionMapCtrl;

class QVActionMapPalette : public plat::MiniFrame {
public:
    static constexpr int kMaxHeight = 608;
    static constexpr uint32_t kHideWalls = 1;

    // Creates the owner's palette, or moves the one it has, for the owner's
    // current map; loads the palette attributes when the map has none yet.
    static void place(QVActionMapCtrl& owner);

    int baseTile() const { return baseTile_; }
    int overlayTile() const { return overlayTile_; }
    int firstTile() const { return firstTile_; }
    int hiddenRows() const { return hiddenRows_; }
    int tilesAcross() const { return tilesAcross_; }
    bool wallsHidden() const { return (flags_ & kHideWalls) != 0; }
    const QVDib& picture() const { return picture_; }
    plat::Size pictureSize() const { return {width_, height_}; }

    // Redraws the picture and the caption from the owner's state.
    void refresh();
    void updateCaption();

protected:
    int onCreate(const plat::WindowParams& params) override;
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext&) override { return true; }
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    void onRButtonUp(uint32_t keys, plat::Point p) override;
    void onKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    bool onMouseWheel(uint32_t keys, int32_t delta, plat::Point screen) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    QVActionMapPalette(QVActionMapCtrl& owner, int width, int height);
    void scrollToRow(int row);
    // The tile under a client point, or -1 outside the sheet's tiles.
    int tileAt(plat::Point p, int& col, int& row) const;

    QVActionMapCtrl& owner_;
    QVDib picture_;
    int width_ = 0;
    int height_ = 0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    plat::Point basePos_;
    int baseTile_ = 0;
    int firstTile_ = 0;
    int hiddenRows_ = 0;
    int tilesAcross_ = 0;
    plat::Point overlayPos_;
    int overlayTile_ = 0;
    uint32_t flags_ = 0;
    std::shared_ptr<plat::Font> font_;
};
