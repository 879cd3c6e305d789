// Text output of the device context: cp932 in, glyphs of the selected font out.
#include <algorithm>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/TextLayout.h"
#include "platform/text/Cp932.h"

namespace plat {
namespace {

Rect toDevice(const Rect& r, Point origin) {
    return r.offset(origin.x, origin.y);
}

}  // namespace

// Draws wide text with the cell's top-left at device (x, y); clip limits the
// pixels when given. Underline and strike-out come from the font.
void DeviceContext::drawWide(int x, int y, std::wstring_view text, const int* dx,
                             const Rect* clip) {
    std::shared_ptr<Font> f = font();
    if (!f || !hasTarget()) return;
    const TextMetric& tm = f->metrics();
    const int baseline = y + tm.tmAscent;
    // The target's own form of the colour, made once for all the pixels.
    const uint32_t value = m_bitmap ? m_bitmap->encode(m_textColor) : colorToSurfacePixel(m_textColor);
    const Rect target = targetRect();
    // A glyph's pixels are plotted only within what the target, clip and
    // clip region let through: the region's rectangles are disjoint, so each
    // pixel is plotted once, as testing it against the region would.
    auto plotGlyph = [&](const Glyph& g, int left, int top) {
        Rect box = Rect{left, top, left + g.width, top + g.height}.intersect(target);
        if (clip) box = box.intersect(*clip);
        if (box.isEmpty()) return;
        auto plot = [&](const Rect& r) {
            for (int py = r.top; py < r.bottom; ++py) {
                const size_t rowStart = static_cast<size_t>((py - top) * g.pitch);
                for (int px = r.left; px < r.right; ++px) {
                    if (!g.bits[rowStart + static_cast<size_t>(px - left)]) continue;
                    if (m_bitmap)
                        m_bitmap->setRaw(px, py, value);
                    else
                        m_surface->setPixel(px, py, value);
                }
            }
        };
        if (!m_clip) {
            plot(box);
            return;
        }
        for (const Rect& c : m_clip->rects()) {
            const Rect r = c.intersect(box);
            if (!r.isEmpty()) plot(r);
        }
    };
    int pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = f->glyph(text[i]);
        plotGlyph(g, pen + g.left, baseline - g.top);
        pen += dx ? dx[i] : g.advance;
    }
    auto rule = [&](int ry) {
        Rect r{x, ry, pen, ry + 1};
        if (clip) r = r.intersect(*clip);
        fillDeviceRect(r, m_textColor);
    };
    if (tm.tmUnderlined) rule(baseline + std::max(1, tm.tmDescent / 2));
    if (tm.tmStruckOut) rule(baseline - tm.tmAscent / 3);
}

bool DeviceContext::extTextOut(int x, int y, uint32_t options, const Rect* rect,
                               std::string_view text, const int* dx) {
    if (!hasTarget()) return false;
    std::shared_ptr<Font> f = font();
    if (!f) return false;
    const std::wstring wide = text::toWide(text);
    const TextMetric& tm = f->metrics();
    int width = 0;
    for (size_t i = 0; i < wide.size(); ++i) width += dx ? dx[i] : f->glyph(wide[i]).advance;

    int dx0 = x + m_origin.x, dy0 = y + m_origin.y;
    if ((m_textAlign & TA_CENTER) == TA_CENTER)
        dx0 -= width / 2;
    else if (m_textAlign & TA_RIGHT)
        dx0 -= width;
    if ((m_textAlign & TA_BASELINE) == TA_BASELINE)
        dy0 -= tm.tmAscent;
    else if (m_textAlign & TA_BOTTOM)
        dy0 -= tm.tmHeight;

    Rect clip;
    const bool clipped = rect && (options & ETO_CLIPPED);
    if (rect) clip = toDevice(*rect, m_origin);
    if (rect && (options & ETO_OPAQUE)) fillDeviceRect(clip, m_bkColor);
    if (m_bkMode == OPAQUE) {
        Rect cell{dx0, dy0, dx0 + width, dy0 + tm.tmHeight};
        if (clipped) cell = cell.intersect(clip);
        fillDeviceRect(cell, m_bkColor);
    }
    drawWide(dx0, dy0, wide, dx, clipped ? &clip : nullptr);
    return true;
}

bool DeviceContext::textOut(int x, int y, std::string_view text) {
    return extTextOut(x, y, 0, nullptr, text);
}

Size DeviceContext::getTextExtent(std::string_view text) const {
    std::shared_ptr<Font> f = font();
    if (!f) return Size{};
    return Size{f->textWidth(text::toWide(text)), f->metrics().tmHeight};
}

bool DeviceContext::getTextMetrics(TextMetric& metrics) const {
    std::shared_ptr<Font> f = font();
    if (!f) return false;
    metrics = f->metrics();
    return true;
}

int DeviceContext::drawText(std::string_view text, Rect& rect, uint32_t format) {
    std::shared_ptr<Font> f = font();
    if (!f) return 0;
    const TextMetric& tm = f->metrics();
    const TextLayout layout(*f, format, rect.width());
    const std::vector<TextLine> lines = layout.layout(text::toWide(text));
    const int lineHeight = tm.tmHeight;
    const int total = lineHeight * static_cast<int>(lines.size());

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& l : lines) widest = std::max(widest, l.width);
        rect.right = rect.left + widest;
        rect.bottom = rect.top + total;
        return total;
    }
    if (!hasTarget()) return 0;

    int y = rect.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect.top + (rect.height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect.bottom - lineHeight;
    }
    const Rect clip = toDevice(rect, m_origin);
    const bool clipped = !(format & DT_NOCLIP);
    for (const TextLine& line : lines) {
        int x = rect.left;
        if (format & DT_CENTER)
            x = rect.left + (rect.width() - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - line.width;
        const int dx0 = x + m_origin.x, dy0 = y + m_origin.y;
        if (m_bkMode == OPAQUE) {
            Rect cell{dx0, dy0, dx0 + line.width, dy0 + lineHeight};
            fillDeviceRect(clipped ? cell.intersect(clip) : cell, m_bkColor);
        }
        // Tabs expand to stops every eight average widths.
        std::vector<int> dx;
        if (format & DT_EXPANDTABS) {
            const int tab = 8 * tm.tmAveCharWidth;
            int pen = 0;
            for (wchar_t c : line.text) {
                const int next =
                    (c == L'\t' && tab > 0) ? (pen / tab + 1) * tab : pen + f->glyph(c).advance;
                dx.push_back(next - pen);
                pen = next;
            }
        }
        std::wstring shown = line.text;
        if (format & DT_EXPANDTABS) std::replace(shown.begin(), shown.end(), L'\t', L' ');
        drawWide(dx0, dy0, shown, dx.empty() ? nullptr : dx.data(), clipped ? &clip : nullptr);
        if (line.underline >= 0) {
            int ux = dx0;
            for (int i = 0; i < line.underline; ++i)
                ux += dx.empty() ? f->glyph(line.text[static_cast<size_t>(i)]).advance
                                 : dx[static_cast<size_t>(i)];
            const int uw = f->glyph(line.text[static_cast<size_t>(line.underline)]).advance;
            Rect u{ux, dy0 + tm.tmAscent + 1, ux + uw, dy0 + tm.tmAscent + 2};
            fillDeviceRect(clipped ? u.intersect(clip) : u, m_textColor);
        }
        y += lineHeight;
    }
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return y - rect.top;
    return total;
}

namespace {

// The pen position after a tab at pen (relative to the tab origin).
int nextTabStop(int pen, int tabCount, const int* stops, int defaultTab) {
    if (tabCount <= 0 || !stops) return defaultTab > 0 ? (pen / defaultTab + 1) * defaultTab : pen;
    if (tabCount == 1) return stops[0] > 0 ? (pen / stops[0] + 1) * stops[0] : pen;
    for (int i = 0; i < tabCount; ++i)
        if (stops[i] > pen) return stops[i];
    return pen;
}

}  // namespace

Size DeviceContext::getTabbedTextExtent(std::string_view text, int tabCount,
                                        const int* tabStops) const {
    std::shared_ptr<Font> f = font();
    if (!f) return Size{};
    const std::wstring wide = text::toWide(text);
    const int defaultTab = 8 * f->metrics().tmAveCharWidth;
    int pen = 0;
    for (wchar_t c : wide)
        pen = c == L'\t' ? nextTabStop(pen, tabCount, tabStops, defaultTab)
                         : pen + f->glyph(c).advance;
    return Size{pen, f->metrics().tmHeight};
}

Size DeviceContext::tabbedTextOut(int x, int y, std::string_view text, int tabCount,
                                  const int* tabStops, int tabOrigin) {
    std::shared_ptr<Font> f = font();
    if (!f || !hasTarget()) return Size{};
    const std::wstring wide = text::toWide(text);
    const TextMetric& tm = f->metrics();
    const int defaultTab = 8 * tm.tmAveCharWidth;
    // Stops count from tabOrigin; the pen counts from x.
    int pen = x - tabOrigin;
    const int start = pen;
    size_t segStart = 0;
    auto flush = [&](size_t end) {
        if (end <= segStart) return;
        const std::wstring_view seg(wide.data() + segStart, end - segStart);
        const int w = f->textWidth(seg);
        const int dx0 = pen + tabOrigin + m_origin.x, dy0 = y + m_origin.y;
        if (m_bkMode == OPAQUE)
            fillDeviceRect(Rect{dx0, dy0, dx0 + w, dy0 + tm.tmHeight}, m_bkColor);
        drawWide(dx0, dy0, seg, nullptr, nullptr);
        pen += w;
    };
    for (size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] != L'\t') continue;
        flush(i);
        const int next = nextTabStop(pen, tabCount, tabStops, defaultTab);
        if (m_bkMode == OPAQUE)
            fillDeviceRect(Rect{pen + tabOrigin + m_origin.x, y + m_origin.y,
                                next + tabOrigin + m_origin.x, y + m_origin.y + tm.tmHeight},
                           m_bkColor);
        pen = next;
        segStart = i + 1;
    }
    flush(wide.size());
    return Size{pen - start, tm.tmHeight};
}

}  // namespace plat
