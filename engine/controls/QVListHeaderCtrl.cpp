/*
 * Paints a list header in white on black. Owner-drawn items pass from drawOwnerItem to
 * drawItemLabel, which fills the background and fetches the text, and on to drawItemText, which
 * puts the context's font, mode and color back afterwards. The paint and erase handlers blacken
 * what the items leave uncovered.
 */
#include "engine/controls/QVListHeaderCtrl.h"

#include "platform/gfx/TextFlags.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/FontHandle.h"

namespace {
constexpr plat::ColorRef kBlack = plat::rgb(0, 0, 0);
constexpr plat::ColorRef kWhite = plat::rgb(255, 255, 255);
}  // namespace

bool QVListHeaderCtrl::drawOwnerItem(plat::DrawItemStruct& dis) {
    if (!dis.hDC) return true;
    drawItemLabel(*dis.hDC, dis.rcItem, static_cast<int>(dis.itemID));
    return true;
}

void QVListHeaderCtrl::drawItemLabel(plat::DeviceContext& dc, const plat::Rect& rect, int index) {
    if (index < 0 || index >= count()) return;
    dc.fillSolidRect(rect, kBlack);
    if (width(index) <= 0) return;
    std::string text = this->text(index);
    if (text.size() > static_cast<size_t>(kMaxText)) text.resize(kMaxText);
    drawItemText(dc, rect, text, format(index));
}

void QVListHeaderCtrl::drawItemText(plat::DeviceContext& dc, const plat::Rect& rect,
                                    const std::string& text, int format) {
    if (text.empty() || rect.right - rect.left <= 0) return;
    // Both font pointers live until the end of the call, so the selected font cannot go away while
    // it draws.
    std::shared_ptr<plat::Font> font;
    if (plat::HWND p = parent())
        font =
            plat::fontFromHandle(static_cast<plat::HFONT>(plat::sendMessage(p, plat::WM_GETFONT)));
    std::shared_ptr<plat::Font> old;
    if (font) old = dc.selectFont(font);
    const int oldMode = dc.setBkMode(plat::TRANSPARENT);
    const plat::ColorRef oldColor = dc.setTextColor(kWhite);
    plat::Rect r = rect;
    // DT_NOPREFIX keeps an ampersand in a title from becoming an underline.
    dc.drawText(text, r,
                textAlignment(format) | plat::DT_SINGLELINE | plat::DT_VCENTER |
                    plat::DT_END_ELLIPSIS | plat::DT_NOPREFIX);
    dc.setTextColor(oldColor);
    dc.setBkMode(oldMode);
    if (old) dc.selectFont(old);
}

void QVListHeaderCtrl::onPaint(plat::PaintContext& pc) {
    plat::Header::onPaint(pc);
    plat::DeviceContext dc(pc);
    const plat::Rect c = clientRect();
    // The summed widths give the right end of the items: 60, 80 and 70 in a client area 300 wide
    // leave 210 to 300 to fill.
    int x = 0;
    for (int i = 0; i < count(); ++i) x += width(i);
    if (x < c.right) dc.fillSolidRect({x, 0, c.right, c.bottom}, kBlack);
}

bool QVListHeaderCtrl::onEraseBackground(plat::PaintContext& pc) {
    plat::DeviceContext dc(pc);
    dc.fillSolidRect(clientRect(), kBlack);
    return true;
}
