#include "platform/ui/widgets/StylePainter.h"

#include <algorithm>

#include "platform/gfx/SysColor.h"

namespace plat {
namespace {

void hLine(DeviceContext& dc, int x0, int x1, int y, ColorRef c) {
    dc.fillSolidRect({x0, y, x1, y + 1}, c);
}
void vLine(DeviceContext& dc, int x, int y0, int y1, ColorRef c) {
    dc.fillSolidRect({x, y0, x + 1, y1}, c);
}

// Top and left in a, bottom and right in b, one pixel inside r.
void frame(DeviceContext& dc, const Rect& r, ColorRef a, ColorRef b) {
    if (r.isEmpty()) return;
    dc.draw3dRect(r, a, b);
}

Rect inset(const Rect& r, int n) {
    return {r.left + n, r.top + n, r.right - n, r.bottom - n};
}

}  // namespace

ColorRef StylePainter::color(int sysIndex) {
    return getSysColor(sysIndex);
}

Rect StylePainter::drawEdge(DeviceContext& dc, const Rect& r, Edge edge) {
    const ColorRef light = color(COLOR_3DLIGHT), hi = color(COLOR_BTNHIGHLIGHT);
    const ColorRef shadow = color(COLOR_BTNSHADOW), dark = color(COLOR_3DDKSHADOW);
    switch (edge) {
        case Edge::Raised:
            frame(dc, r, light, dark);
            frame(dc, inset(r, 1), hi, shadow);
            return inset(r, 2);
        case Edge::Pressed:
            frame(dc, r, dark, hi);
            frame(dc, inset(r, 1), shadow, light);
            return inset(r, 2);
        case Edge::Sunken:
            frame(dc, r, shadow, hi);
            frame(dc, inset(r, 1), dark, light);
            return inset(r, 2);
        case Edge::Thin:
            frame(dc, r, shadow, hi);
            return inset(r, 1);
        case Edge::Etched:
            frame(dc, r, shadow, hi);
            frame(dc, inset(r, 1), hi, shadow);
            return inset(r, 2);
    }
    return r;
}

void StylePainter::drawPushButton(DeviceContext& dc, const Rect& r, bool pressed, bool isDefault) {
    Rect face = r;
    if (isDefault) {
        dc.frameRect(r, Brush{kBsSolid, color(COLOR_WINDOWFRAME)});
        face = inset(r, 1);
    }
    dc.fillSolidRect(face, color(COLOR_BTNFACE));
    if (pressed) {
        // Held down: a flat shadow frame, as the classic look draws it.
        dc.frameRect(face, Brush{kBsSolid, color(COLOR_BTNSHADOW)});
    } else {
        drawEdge(dc, face, Edge::Raised);
    }
}

void StylePainter::drawHeaderItem(DeviceContext& dc, const Rect& r, bool pressed) {
    dc.fillSolidRect(r, color(COLOR_BTNFACE));
    if (pressed)
        dc.frameRect(r, Brush{kBsSolid, color(COLOR_BTNSHADOW)});
    else
        drawEdge(dc, r, Edge::Raised);
}

void StylePainter::drawTab(DeviceContext& dc, const Rect& r, bool selected) {
    const ColorRef face = color(COLOR_BTNFACE), hi = color(COLOR_BTNHIGHLIGHT);
    const ColorRef shadow = color(COLOR_BTNSHADOW), dark = color(COLOR_3DDKSHADOW);
    dc.fillSolidRect(r, face);
    // Rounded top corners: the corner pixels stay the face colour.
    hLine(dc, r.left + 2, r.right - 2, r.top, hi);
    dc.setPixelV(r.left + 1, r.top + 1, hi);
    vLine(dc, r.left, r.top + 2, r.bottom, hi);
    dc.setPixelV(r.right - 2, r.top + 1, dark);
    vLine(dc, r.right - 1, r.top + 2, r.bottom, dark);
    vLine(dc, r.right - 2, r.top + 2, r.bottom, shadow);
    if (selected) hLine(dc, r.left + 1, r.right - 2, r.bottom, face);
}

void StylePainter::drawCheckBox(DeviceContext& dc, const Rect& box, uint32_t state, bool pushed,
                                bool enabled) {
    const Rect inner = drawEdge(dc, box, Edge::Sunken);
    const bool grey = pushed || !enabled || state == 2;
    dc.fillSolidRect(inner, grey ? color(COLOR_BTNFACE) : color(COLOR_WINDOW));
    if (state == 0) return;
    const ColorRef mark =
        (!enabled || state == 2) ? color(COLOR_BTNSHADOW) : color(COLOR_WINDOWTEXT);
    // The tick: three pixels high, falling from (1, 4) to (3, 6), rising to (7, 2).
    const int x = inner.left + 1, y = inner.top + 1;
    for (int i = 0; i < 7; ++i) {
        const int dy = i < 3 ? i + 2 : 6 - (i - 2);
        vLine(dc, x + i, y + dy, y + dy + 3, mark);
    }
}

void StylePainter::drawRadio(DeviceContext& dc, const Rect& box, bool checked, bool pushed,
                             bool enabled) {
    // A 12 x 12 circle made of runs, row by row: outer ring in shadow/highlight,
    // inner ring in dark/light, and the white (or face) middle.
    static const char* const kRows[12] = {
        "....aaaa....", "..aabbbbaa..", ".abbwwwwbbh.", ".abwwwwwwlh.",
        "abwwwwwwwwlh", "abwwwwwwwwlh", "abwwwwwwwwlh", "abwwwwwwwwlh",
        ".abwwwwwwlh.", ".allwwwwllh.", "..hhllllhh..", "....hhhh....",
    };
    const ColorRef middle = (pushed || !enabled) ? color(COLOR_BTNFACE) : color(COLOR_WINDOW);
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 12; ++col) {
            ColorRef c;
            switch (kRows[row][col]) {
                case 'a':
                    c = color(COLOR_BTNSHADOW);
                    break;
                case 'b':
                    c = color(COLOR_3DDKSHADOW);
                    break;
                case 'h':
                    c = color(COLOR_BTNHIGHLIGHT);
                    break;
                case 'l':
                    c = color(COLOR_3DLIGHT);
                    break;
                case 'w':
                    c = middle;
                    break;
                default:
                    continue;
            }
            dc.setPixelV(box.left + col, box.top + row, c);
        }
    if (!checked) return;
    const ColorRef dot = enabled ? color(COLOR_WINDOWTEXT) : color(COLOR_BTNSHADOW);
    dc.fillSolidRect({box.left + 5, box.top + 4, box.left + 7, box.top + 8}, dot);
    dc.fillSolidRect({box.left + 4, box.top + 5, box.left + 8, box.top + 7}, dot);
}

void StylePainter::drawArrow(DeviceContext& dc, const Rect& r, ArrowDir dir, bool enabled) {
    // A solid triangle four pixels deep, centred.
    const int size = 4;
    const int cx = r.left + (r.width() - 1) / 2, cy = r.top + (r.height() - 1) / 2;
    auto paint = [&](int ox, int oy, ColorRef c) {
        for (int i = 0; i < size; ++i) {
            switch (dir) {
                case ArrowDir::Up:
                    hLine(dc, cx - i + ox, cx + i + 1 + ox, cy - 1 + i + oy, c);
                    break;
                case ArrowDir::Down:
                    hLine(dc, cx - (size - 1 - i) + ox, cx + (size - i) + ox, cy - 1 + i + oy, c);
                    break;
                case ArrowDir::Left:
                    vLine(dc, cx - 1 + i + ox, cy - i + oy, cy + i + 1 + oy, c);
                    break;
                case ArrowDir::Right:
                    vLine(dc, cx - 1 + i + ox, cy - (size - 1 - i) + oy, cy + (size - i) + oy, c);
                    break;
            }
        }
    };
    if (enabled) {
        paint(0, 0, color(COLOR_BTNTEXT));
    } else {
        paint(1, 1, color(COLOR_BTNHIGHLIGHT));
        paint(0, 0, color(COLOR_BTNSHADOW));
    }
}

void StylePainter::drawScrollButton(DeviceContext& dc, const Rect& r, ArrowDir dir, bool pressed,
                                    bool enabled) {
    dc.fillSolidRect(r, color(COLOR_BTNFACE));
    if (pressed)
        dc.frameRect(r, Brush{kBsSolid, color(COLOR_BTNSHADOW)});
    else
        drawEdge(dc, r, Edge::Raised);
    drawArrow(dc, pressed ? r.offset(1, 1) : r, dir, enabled);
}

void StylePainter::drawFocusRect(DeviceContext& dc, const Rect& r) {
    if (r.isEmpty()) return;
    const ColorRef c = color(COLOR_WINDOWTEXT);
    for (int x = r.left; x < r.right; x += 2) {
        dc.setPixelV(x, r.top, c);
        dc.setPixelV(x, r.bottom - 1, c);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        dc.setPixelV(r.left, y, c);
        dc.setPixelV(r.right - 1, y, c);
    }
}

void StylePainter::drawLabel(DeviceContext& dc, std::string_view text, Rect r, uint32_t format,
                             bool enabled, ColorRef textColor) {
    const int oldMode = dc.setBkMode(TRANSPARENT);
    if (enabled) {
        const ColorRef old = dc.setTextColor(textColor);
        dc.drawText(text, r, format);
        dc.setTextColor(old);
    } else {
        Rect shifted = r.offset(1, 1);
        const ColorRef old = dc.setTextColor(color(COLOR_BTNHIGHLIGHT));
        dc.drawText(text, shifted, format);
        dc.setTextColor(color(COLOR_GRAYTEXT));
        dc.drawText(text, r, format);
        dc.setTextColor(old);
    }
    dc.setBkMode(oldMode);
}

void StylePainter::drawGroupBox(DeviceContext& dc, const Rect& r, std::string_view caption,
                                bool enabled, ColorRef background, ColorRef textColor) {
    const int lineHeight = dc.font()->metrics().tmHeight;
    Rect box{r.left, r.top + lineHeight / 2, r.right, r.bottom};
    drawEdge(dc, box, Edge::Etched);
    if (caption.empty()) return;
    Rect textRect{r.left + 8, r.top, r.right - 8, r.top + lineHeight};
    Rect measure = textRect;
    dc.drawText(caption, measure, DT_SINGLELINE | DT_CALCRECT);
    textRect.right = textRect.left + measure.width() + 4;
    if (textRect.right > r.right - 6) textRect.right = r.right - 6;
    dc.fillSolidRect(textRect, background);
    textRect.left += 2;
    drawLabel(dc, caption, textRect, DT_SINGLELINE | DT_LEFT | DT_TOP, enabled, textColor);
}

void StylePainter::drawTrack(DeviceContext& dc, const Rect& r, bool pressed) {
    if (pressed) {
        dc.fillSolidRect(r, color(COLOR_3DDKSHADOW));
        return;
    }
    // The classic checkerboard of highlight and face.
    const ColorRef a = color(COLOR_BTNHIGHLIGHT), b = color(COLOR_BTNFACE);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) dc.setPixelV(x, y, ((x + y) & 1) ? b : a);
}

void StylePainter::drawIcon(DeviceContext& dc, const Rect& r, BoxIcon icon) {
    if (icon == BoxIcon::None) return;
    // Drawn at the size asked (32 for message boxes, 16 in lists): a
    // smaller copy of the large one loses the thin strokes of its mark.
    const int s = std::min(r.width(), r.height());
    if (s <= 0) return;
    const int x0 = r.left, y0 = r.top;
    ColorRef fill = rgb(255, 255, 255), edge = rgb(0, 0, 0), mark = rgb(0, 0, 255);
    const char* glyph = "i";
    switch (icon) {
        case BoxIcon::Error:
            fill = rgb(255, 0, 0);
            edge = rgb(128, 0, 0);
            mark = rgb(255, 255, 255);
            glyph = "X";
            break;
        case BoxIcon::Question:
            glyph = "?";
            break;
        case BoxIcon::Warning:
            fill = rgb(255, 255, 0);
            mark = rgb(0, 0, 0);
            glyph = "!";
            break;
        default:
            break;
    }
    const int inset = std::max(1, s / 16);
    if (icon == BoxIcon::Warning) {
        // A triangle standing on the bottom edge.
        const int bottom = s - inset - 1;
        for (int y = inset; y < bottom; ++y) {
            const int half = (y - inset) / 2 + 1;
            dc.fillSolidRect({x0 + s / 2 - half, y0 + y, x0 + s / 2 + half, y0 + y + 1}, fill);
            dc.setPixelV(x0 + s / 2 - half, y0 + y, edge);
            dc.setPixelV(x0 + s / 2 + half - 1, y0 + y, edge);
        }
        dc.fillSolidRect({x0 + inset, y0 + bottom, x0 + s - inset, y0 + bottom + 1}, edge);
    } else {
        const int outer = s - 1, inner = s - 3;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const int dx = 2 * x - (s - 1), dy = 2 * y - (s - 1);
                const int d = dx * dx + dy * dy;
                if (d <= inner * inner)
                    dc.setPixelV(x0 + x, y0 + y, fill);
                else if (d <= outer * outer)
                    dc.setPixelV(x0 + x, y0 + y, edge);
            }
    }
    Rect t{x0, y0 + (icon == BoxIcon::Warning ? s / 4 : s / 8), x0 + s, y0 + s - inset};
    const int oldMode = dc.setBkMode(TRANSPARENT);
    const ColorRef old = dc.setTextColor(mark);
    dc.drawText(glyph, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.setTextColor(old);
    dc.setBkMode(oldMode);
}

void StylePainter::drawMenuCheck(DeviceContext& dc, const Rect& r, ColorRef c) {
    const int x = r.left + (r.width() - 7) / 2, y = r.top + (r.height() - 7) / 2;
    for (int i = 0; i < 7; ++i) {
        const int dy = i < 3 ? i + 2 : 6 - (i - 2);
        vLine(dc, x + i, y + dy, y + dy + 3, c);
    }
}

}  // namespace plat
