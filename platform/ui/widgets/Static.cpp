#include "platform/ui/widgets/Static.h"

#include "platform/gfx/SysColor.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {

LRESULT Static::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCHITTEST) return (style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    return Control::windowProc(msg, wp, lp);
}

bool Static::onEraseBackground(PaintContext&) {
    return true;
}

void Static::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    prepare(dc);
    Rect r = clientRect();
    const uint32_t s = style();
    const uint32_t type = s & SS_TYPEMASK;
    const ColorRef bk = controlColors(dc, WM_CTLCOLORSTATIC, StylePainter::color(COLOR_BTNFACE),
                                      StylePainter::color(COLOR_WINDOWTEXT));
    switch (type) {
        case SS_BLACKRECT:
            dc.fillSolidRect(r, StylePainter::color(COLOR_WINDOWFRAME));
            return;
        case SS_GRAYRECT:
            dc.fillSolidRect(r, StylePainter::color(COLOR_BTNSHADOW));
            return;
        case SS_WHITERECT:
            dc.fillSolidRect(r, StylePainter::color(COLOR_BTNHIGHLIGHT));
            return;
        case SS_BLACKFRAME:
            dc.frameRect(r, Brush{kBsSolid, StylePainter::color(COLOR_WINDOWFRAME)});
            return;
        case SS_GRAYFRAME:
            dc.frameRect(r, Brush{kBsSolid, StylePainter::color(COLOR_BTNSHADOW)});
            return;
        case SS_WHITEFRAME:
            dc.frameRect(r, Brush{kBsSolid, StylePainter::color(COLOR_BTNHIGHLIGHT)});
            return;
        case SS_ETCHEDFRAME:
            StylePainter::drawEdge(dc, r, Edge::Etched);
            return;
        case SS_ETCHEDHORZ:
            StylePainter::drawEdge(dc, {r.left, r.top, r.right, r.top + 2}, Edge::Thin);
            return;
        case SS_ETCHEDVERT:
            StylePainter::drawEdge(dc, {r.left, r.top, r.left + 2, r.bottom}, Edge::Thin);
            return;
        default:
            break;
    }
    dc.fillSolidRect(r, bk);
    if (s & SS_SUNKEN) r = StylePainter::drawEdge(dc, r, Edge::Thin);
    uint32_t format = DT_EXPANDTABS;
    switch (type) {
        case SS_CENTER:
            format |= DT_CENTER | DT_WORDBREAK;
            break;
        case SS_RIGHT:
            format |= DT_RIGHT | DT_WORDBREAK;
            break;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            format |= DT_LEFT | DT_SINGLELINE;
            break;
        default:
            format |= DT_LEFT | DT_WORDBREAK;
            break;
    }
    if (s & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (s & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    StylePainter::drawLabel(dc, text(), r, format, isEnabled(), dc.textColor());
}

void Static::onLButtonDown(uint32_t, Point) {
    if (style() & SS_NOTIFY) notifyParent(STN_CLICKED);
}

}  // namespace plat
