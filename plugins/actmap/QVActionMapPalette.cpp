/*
 * Shows the tile sheet of an action map in a tool window where clicks choose tiles and mark walls.
 * Placing the window sizes it from the sheet, and creation then allocates the picture and derives
 * the tile counts used to turn a client point into a tile number. Input handlers change the
 * selection, the wall attributes, a flag or the scroll row and then refresh, which redraws the
 * whole picture, so painting merely copies it. Tiles are numbered row by row across the sheet.
 * Scrolling moves by whole rows, which keeps the first visible tile and the pixel offset in step.
 */
#include "plugins/actmap/QVActionMapPalette.h"

#include <algorithm>
#include <mutex>

#include "foundation/QVDibDC.h"
#include "platform/gfx/TextFlags.h"
#include "platform/text/Format.h"
#include "platform/ui/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/WindowScrollBars.h"
#include "pluginbase/CtrlMessages.h"
#include "pluginbase/PictureLoading.h"
#include "plugins/actmap/QVActionMapCtrl.h"

namespace {

constexpr uint32_t kStyle = 0x80CA0000;
// Adds the vertical scroll bar bit to kStyle; onCreate looks for that bit to decide whether to set
// up scrolling.
constexpr uint32_t kScrollStyle = 0x80EA0000;

}  // namespace

QVActionMapPalette::QVActionMapPalette(QVActionMapCtrl& owner, int width, int height)
    : owner_(owner), width_(width), height_(height) {}

void QVActionMapPalette::place(QVActionMapCtrl& owner) {
    std::lock_guard<std::recursive_mutex> guard(owner.lock());
    const QVMapInfo* info = owner.mapInfo();
    if (!info) return;
    QVDib& sheet = owner.tileSheet();
    // Whole tiles only, with max keeping a zero tile size from dividing. A 256 by 960 sheet of
    // 32-pixel tiles gives 8 * 30 = 240 attributes.
    const int across = sheet.getWidth() / std::max(1, info->cx);
    const int down = sheet.getHeight() / std::max(1, info->cy);
    // Attributes toggled since the map was read are kept, not read again.
    if (owner.attributes().empty()) {
        std::string path;
        if (programFolderPath(info->mapInfo, path))
            owner.attributes().load(path, across * down);
        else
            owner.attributes().adopt(std::string(), across * down);
    }
    if (!sheet.isValid()) return;
    int width = sheet.getWidth();
    int height = sheet.getHeight();
    uint32_t style = kStyle;
    // A taller sheet gets a capped window that scrolls: of 960 pixels, 608 are shown and 352 stay
    // hidden.
    if (height > kMaxHeight) {
        height = kMaxHeight;
        style = kScrollStyle;
    }
    // The bar's width is added to the window only; width_ stays that of the picture, which tileAt
    // and refresh measure against.
    const int windowWidth = width + (style == kScrollStyle ? 16 : 0);
    const plat::Rect r = owner.record().rect;
    const plat::HWND host = owner.parent();
    const plat::Point origin = host ? plat::clientToScreen(host, {r.left, r.top})
                                    : plat::Point{r.left, r.top};
    const plat::Rect at{origin.x + 16, origin.y + 16, origin.x + 16 + windowWidth,
                        origin.y + 16 + height};
    QVActionMapPalette* palette = owner.palette_;
    // The window is reused only at an equal picture size, because picture_ is allocated once, in
    // onCreate, from width_ and height_.
    if (palette && palette->exists() && palette->width_ == width && palette->height_ == height) {
        palette->moveWindow(at);
    } else {
        if (palette) {
            palette->destroyWindow();
            delete palette;
            owner.palette_ = nullptr;
        }
        palette = new QVActionMapPalette(owner, width, height);
        // The owner points to the palette while its window is being made, so a failed creation has
        // to clear the pointer again.
        owner.palette_ = palette;
        if (!palette->createFrame(owner.handle(), "", style | plat::MFS_SYNCACTIVE |
                                                          plat::MFS_4THICKFRAME,
                                  at)) {
            delete palette;
            owner.palette_ = nullptr;
            return;
        }
    }
    palette->setText(owner.resId());
    palette->refresh();
}

int QVActionMapPalette::onCreate(const plat::WindowParams& params) {
    // Returning -1 makes window creation fail, after which place deletes the palette.
    if (!picture_.create({width_, height_}, 24)) return -1;
    font_ = plat::Font::create(18, plat::FW_NORMAL, "HGP創英角ﾎﾟｯﾌﾟ体", plat::SHIFTJIS_CHARSET);
    const QVMapInfo* info = owner_.mapInfo();
    if (info) {
        const QVDib& sheet = owner_.tileSheet();
        if (params.style & plat::WS_VSCROLL) {
            // The highest row that can be at the top: (960 - 608) / 32 = 11, so scrolling runs
            // from 0 to 11.
            hiddenRows_ = (sheet.getHeight() - height_) / info->cy;
            plat::ScrollInfo si;
            si.fMask = plat::SIF_RANGE | plat::SIF_PAGE | plat::SIF_POS;
            si.nMax = hiddenRows_;
            // With a page of one, the thumb can reach nMax itself.
            si.nPage = 1;
            plat::setScrollInfo(handle(), plat::SB_VERT, si);
        }
        tilesAcross_ = sheet.getWidth() / info->cx;
    }
    enableClose(false);
    showWindow(plat::SW_SHOWNOACTIVATE);
    return MiniFrame::onCreate(params);
}

void QVActionMapPalette::onPaint(plat::PaintContext& pc) {
    paintBackBuffer(pc, &picture_);
}

void QVActionMapPalette::refresh() {
    std::lock_guard<std::recursive_mutex> guard(owner_.lock());
    const QVMapInfo* info = owner_.mapInfo();
    // The picture exists only once onCreate has allocated it.
    if (!info || !picture_.isValid()) return;
    if (!isVisible()) showWindow(plat::SW_SHOWNOACTIVATE);
    const int tw = info->cx;
    const int th = info->cy;
    const QVDib& sheet = owner_.tileSheet();
    const plat::Rect all = picture_.getRect();
    picture_.fillRect(&all, 0);
    const plat::Point from{scrollX_, scrollY_};
    const plat::Point to{0, 0};
    const plat::Size size{width_, height_};
    picture_.copy(&sheet, &from, &to, &size);
    QVDibDC dc(&picture_, nullptr, 0, plat::TRANSPARENT);
    if (!wallsHidden() && tilesAcross_ > 0) {
        if (font_) dc.selectFont(font_);
        const int rows = height_ / th;
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < tilesAcross_; ++col) {
                // firstTile_ turns a visible cell into a sheet tile: with 8 tiles across and two
                // rows scrolled away, row 1, column 3 is 16 + 8 + 3 = 27.
                if (!owner_.attributes().isWall(firstTile_ + row * tilesAcross_ + col)) continue;
                plat::Rect cell{col * tw, row * th, (col + 1) * tw, (row + 1) * th};
                const uint32_t flags = plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE;
                dc.setTextColor(plat::rgb(232, 232, 232));
                // Both glyphs are centred in one cell, so a wall tile shows a light ring with a
                // pink cross over it.
                dc.drawText("○", cell, flags);
                dc.setTextColor(plat::rgb(255, 162, 255));
                dc.drawText("×", cell, flags);
            }
    }
    // Takes a position in sheet pixels and subtracts the scroll offset; a tile not wholly in view
    // gets no frame.
    auto frame = [&](plat::Point at, plat::ColorRef tl, plat::ColorRef br) {
        const int x = at.x - scrollX_;
        const int y = at.y - scrollY_;
        if (x < 0 || y < 0 || x + tw > width_ || y + th > height_) return;
        dc.draw3dRect({x, y, x + tw, y + th}, tl, br);
    };
    frame(basePos_, plat::rgb(255, 162, 255), plat::rgb(204, 0, 204));
    // Drawn last, so the overlay frame covers the base frame when both choices are the same tile.
    frame(overlayPos_, plat::rgb(2, 80, 232), plat::rgb(2, 8, 216));
    updateCaption();
    invalidate(nullptr, false);
}

void QVActionMapPalette::updateCaption() {
    std::lock_guard<std::recursive_mutex> guard(owner_.lock());
    const QVMapInfo* info = owner_.mapInfo();
    if (!info || !exists()) return;
    const plat::Point sel = owner_.selectedCell();
    // Pixel positions are divided back into cells: a base position of (64, 96) with 32-pixel tiles
    // reads PAL[2, 3].
    setText(plat::format("%s PAL[%d, %d] MAP[%d, %d]", owner_.resId().c_str(),
                         basePos_.x / info->cx, basePos_.y / info->cy, sel.x / info->cx,
                         sel.y / info->cy));
}

// col and row count from the visible corner, while the result counts from the sheet's start.
// Callers use col and row only when the result is not negative, since an early return leaves them
// unset.
int QVActionMapPalette::tileAt(plat::Point p, int& col, int& row) const {
    const QVMapInfo* info = owner_.mapInfo();
    if (!info || p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return -1;
    col = p.x / info->cx;
    row = p.y / info->cy;
    // A strip at the right that is narrower than a tile belongs to no tile.
    if (col >= tilesAcross_) return -1;
    const int tile = row * tilesAcross_ + firstTile_ + col;
    const QVDib& sheet = owner_.tileSheet();
    const int count = tilesAcross_ * (sheet.getHeight() / info->cy);
    return tile < count ? tile : -1;
}

void QVActionMapPalette::onLButtonUp(uint32_t keys, plat::Point p) {
    {
        std::lock_guard<std::recursive_mutex> guard(owner_.lock());
        const QVMapInfo* info = owner_.mapInfo();
        int col = 0, row = 0;
        const int tile = tileAt(p, col, row);
        if (!info || tile < 0) return;
        // Kept in sheet pixels, scroll included, so the frame stays with its tile when the palette
        // scrolls.
        const plat::Point at{info->cx * col + scrollX_, scrollY_ + row * info->cy};
        if (keys & plat::MK_SHIFT) {
            overlayTile_ = tile;
            overlayPos_ = at;
        } else {
            baseTile_ = tile;
            basePos_ = at;
        }
    }
    refresh();
}

void QVActionMapPalette::onRButtonUp(uint32_t, plat::Point p) {
    {
        std::lock_guard<std::recursive_mutex> guard(owner_.lock());
        int col = 0, row = 0;
        const int tile = tileAt(p, col, row);
        if (tile < 0) return;
        // This changes the owner's attributes, which clearMap writes out when the map has the
        // PaletteSave option.
        owner_.attributes().toggleWall(tile);
    }
    refresh();
    // Keyboard focus is needed for the H and S keys to arrive in onKeyUp.
    plat::setFocus(handle());
}

void QVActionMapPalette::onKeyUp(uint32_t vk, uint32_t, uint32_t) {
    // H hides the wall marks and S shows them again; the attributes stay as they are.
    if (vk == 'H' || vk == 'h') flags_ |= kHideWalls;
    if (vk == 'S' || vk == 's') flags_ &= ~kHideWalls;
    refresh();
}

void QVActionMapPalette::scrollToRow(int row) {
    const QVMapInfo* info = owner_.mapInfo();
    if (!info || tilesAcross_ <= 0) return;
    // Callers may pass rows beyond either end. A sheet that fits has hiddenRows_ at 0 and so stays
    // at row 0.
    row = std::clamp(row, 0, hiddenRows_);
    firstTile_ = row * tilesAcross_;
    scrollY_ = row * info->cy;
    plat::setScrollPos(handle(), plat::SB_VERT, firstTile_ / tilesAcross_);
    refresh();
}

bool QVActionMapPalette::onMouseWheel(uint32_t, int32_t delta, plat::Point) {
    if (!owner_.mapInfo() || tilesAcross_ <= 0) return true;
    const int rows = static_cast<int16_t>(delta) / 32 + 1;
    scrollToRow(firstTile_ / tilesAcross_ - rows);
    return true;
}

plat::LRESULT QVActionMapPalette::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM,
                                            bool& handled) {
    // The width test also protects the division below.
    if (msg != plat::WM_VSCROLL || tilesAcross_ <= 0) return 0;
    handled = true;
    const int row = firstTile_ / tilesAcross_;
    const int pos = static_cast<int16_t>(plat::hiWord(static_cast<uint32_t>(wp)));
    switch (plat::loWord(static_cast<uint32_t>(wp))) {
        case plat::SB_LINEUP: scrollToRow(row - 1); break;
        case plat::SB_LINEDOWN: scrollToRow(row + 1); break;
        case plat::SB_PAGEUP: scrollToRow(row - 4); break;
        case plat::SB_PAGEDOWN: scrollToRow(row + 4); break;
        case plat::SB_TOP: scrollToRow(0); break;
        case plat::SB_BOTTOM: scrollToRow(hiddenRows_); break;
        case plat::SB_THUMBPOSITION:
        case plat::SB_THUMBTRACK:
            // A thumb position past the last row is ignored, while a negative one is clamped to
            // row 0 by scrollToRow.
            if (pos < hiddenRows_ + 1) scrollToRow(pos);
            break;
        default: break;
    }
    return 0;
}
