// Drawing the grid into its back buffer from the cells it holds.
#include <algorithm>

#include "foundation/QVDibDC.h"
#include "platform/gfx/TextFlags.h"
#include "pluginbase/CtrlMessages.h"
#include "pluginbase/DibExtras.h"
#include "pluginbase/NumberHelpers.h"
#include "plugins/grid/QVGridCtrl.h"

namespace {

void hLine(QVDibDC& dc, int x0, int x1, int y, plat::ColorRef c) {
    dc.fillSolidRect({x0, y, x1, y + 1}, c);
}

void vLine(QVDibDC& dc, int x, int y0, int y1, plat::ColorRef c) {
    dc.fillSolidRect({x, y0, x + 1, y1}, c);
}

}  // namespace

void QVGridCtrl::onPaint(plat::PaintContext& pc) {
    paintBackBuffer(pc, &back_);
}

void QVGridCtrl::draw() {
    if (!back_.isValid()) return;
    QVDibDC dc(&back_, nullptr, 0, plat::TRANSPARENT);
    const int width = back_.getWidth();
    const QVDib* bg = options_.background;
    if ((viewFlags_ & kTransparent) && bg && bg->isValid()) {
        const plat::Point src{options_.controlRect.left, options_.controlRect.top};
        const plat::Point dst{0, 0};
        const plat::Size size = back_.getSize();
        if (viewFlags_ & kHalfBright)
            copyHalfBright(&back_, bg, &src, &dst, &size);
        else
            back_.copy(bg, &src, &dst, &size);
    } else {
        dc.fillSolidRect(back_.getRect(), plat::rgb(255, 255, 255));
        dc.fillSolidRect({0, 0, width, rowHeight_ + 2}, options_.headerBackColor);
    }
    auto oldFont = dc.selectFont(font_);
    const bool header = !(viewFlags_ & kNoHeader);
    const plat::ColorRef line = options_.gridLineColor;
    // Column edges in 64 bits: the widths come from the game's data. A
    // column that reaches far past the picture is cut at a far coordinate.
    int64_t left = 2;
    for (size_t c = static_cast<size_t>(firstVisibleColumn()); c < columns_.size() && left < width;
         ++c) {
        const QVGridColumn& col = *columns_[c];
        if (!col.visible) continue;
        const int x = static_cast<int>(left);
        const int right = clampFar(left + col.width);
        if (header) {
            const int bottom = rowHeight_ + 2;
            plat::Rect text{x + 2, 2, right - 2, bottom - 2};
            dc.setTextColor(options_.headerTextColor);
            dc.drawText(col.header, text,
                        plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_END_ELLIPSIS |
                            plat::DT_NOPREFIX);
            hLine(dc, x, right, 0, line);
            hLine(dc, x, right, bottom - 1, line);
            vLine(dc, right - 1, 0, bottom, line);
            if (x == 2) vLine(dc, x, 0, bottom, line);
        }
        int y = rowsTop();
        for (const QVGridRow& r : displayRows_) {
            if (!r.visible) break;
            if (c < r.cells.size())
                drawCell(dc, {x, y, right, y + r.height}, r.cells[c], r.selected,
                         static_cast<int>(c));
            y += r.height;
        }
        left += col.width;
    }
    if (viewFlags_ & kFullRowSelect) {
        int y = rowsTop();
        for (const QVGridRow& r : displayRows_) {
            if (!r.visible) break;
            if (r.selected) {
                dc.draw3dRect({2, y, clampFar(left), y + r.height}, options_.focusLightColor,
                              options_.focusDarkColor);
                break;
            }
            y += r.height;
        }
    }
    dc.selectFont(oldFont);
}

void QVGridCtrl::drawCell(QVDibDC& dc, const plat::Rect& rect, const QVGridShownCell& cell,
                          bool selected, int column) {
    const bool fullRow = (viewFlags_ & kFullRowSelect) != 0;
    const bool useSelection = selected && fullRow;
    const plat::ColorRef back = useSelection ? options_.selectBackColor : cell.backColor;
    const plat::ColorRef text = useSelection ? options_.selectTextColor : cell.textColor;
    const plat::Rect clip = rect.intersect(back_.getRect());
    const QVDib* image = cell.imageIndex >= 0 &&
                                 static_cast<size_t>(cell.imageIndex) < images_.size()
                             ? images_[static_cast<size_t>(cell.imageIndex)].get()
                             : nullptr;
    if (image && image->isValid() && !clip.isEmpty()) {
        const int w = std::min(image->getWidth(), clip.right - rect.left);
        const int h = std::min(image->getHeight(), clip.bottom - rect.top);
        if (w < clip.width() || h < clip.height())
            dc.fillSolidRect(clip, back);
        const plat::Point src{0, 0};
        const plat::Point dst{rect.left, rect.top};
        const plat::Size size{w, h};
        if (w > 0 && h > 0) {
            if (viewFlags_ & kKeyImages)
                back_.copyTransparent(image, &src, &dst, &size, image->getPixelColor(0, 0));
            else
                back_.copy(image, &src, &dst, &size);
        }
    } else if (!(viewFlags_ & kTransparent)) {
        dc.fillSolidRect(rect, back);
    }
    if (!cell.text.empty()) {
        plat::Rect inner{rect.left + 2, rect.top + 1, rect.right - 2, rect.bottom - 1};
        dc.setTextColor(text);
        dc.drawText(cell.text, inner, plat::DT_WORDBREAK | plat::DT_NOPREFIX);
    }
    const plat::ColorRef line = options_.gridLineColor;
    if (!fullRow && selected && column == currentColumn_) {
        dc.draw3dRect(rect, options_.focusLightColor, options_.focusDarkColor);
    } else {
        vLine(dc, rect.right - 1, rect.top, rect.bottom, line);
        hLine(dc, rect.left, rect.right, rect.bottom - 1, line);
        if (column == 0) vLine(dc, rect.left, rect.top, rect.bottom, line);
    }
}
