#include "platform/gfx/DeviceContext.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gfx/PixelRows.h"

namespace plat {
namespace {

ColorRef applyRop(uint32_t rop, ColorRef s, ColorRef d, ColorRef pattern) {
    switch (rop) {
        case SRCPAINT:
            return (s | d) & 0xFFFFFFu;
        case SRCAND:
            return s & d;
        case SRCINVERT:
            return (s ^ d) & 0xFFFFFFu;
        case PATCOPY:
            return pattern;
        case DSTINVERT:
            return ~d & 0xFFFFFFu;
        case BLACKNESS:
            return 0;
        case WHITENESS:
            return 0xFFFFFFu;
        default:
            return s;
    }
}

bool usesSource(uint32_t rop) {
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT;
}

}  // namespace

DeviceContext::DeviceContext() = default;
DeviceContext::DeviceContext(Bitmap* target) : m_bitmap(target) {}
DeviceContext::DeviceContext(const PaintContext& paint)
    : m_surface(paint.surface()), m_origin(paint.origin()), m_clip(paint.clip()) {}
DeviceContext::~DeviceContext() = default;

Bitmap* DeviceContext::selectBitmap(Bitmap* bitmap) {
    Bitmap* old = m_bitmap;
    m_bitmap = bitmap;
    m_surface = nullptr;
    return old;
}

std::shared_ptr<Font> DeviceContext::selectFont(std::shared_ptr<Font> font) {
    std::shared_ptr<Font> old = m_font ? m_font : Font::defaultFont();
    m_font = std::move(font);
    return old;
}

std::shared_ptr<Font> DeviceContext::font() const {
    return m_font ? m_font : Font::defaultFont();
}

Pen DeviceContext::selectPen(const Pen& pen) {
    Pen old = m_pen;
    m_pen = pen;
    return old;
}

Brush DeviceContext::selectBrush(const Brush& brush) {
    Brush old = m_brush;
    m_brush = brush;
    return old;
}

const Palette* DeviceContext::selectPalette(const Palette* palette, bool) {
    const Palette* old = m_palette;
    m_palette = palette;
    return old;
}

int DeviceContext::realizePalette() {
    return m_palette ? m_palette->size() : 0;
}

ColorRef DeviceContext::setTextColor(ColorRef color) {
    ColorRef old = m_textColor;
    m_textColor = color & 0xFFFFFFu;
    return old;
}

ColorRef DeviceContext::setBkColor(ColorRef color) {
    ColorRef old = m_bkColor;
    m_bkColor = color & 0xFFFFFFu;
    return old;
}

int DeviceContext::setBkMode(int mode) {
    int old = m_bkMode;
    if (mode == TRANSPARENT || mode == OPAQUE) m_bkMode = mode;
    return old;
}

uint32_t DeviceContext::setTextAlign(uint32_t align) {
    uint32_t old = m_textAlign;
    m_textAlign = align;
    return old;
}

Point DeviceContext::setViewportOrg(Point origin) {
    Point old = m_origin;
    m_origin = origin;
    return old;
}

Rect DeviceContext::targetRect() const {
    if (m_bitmap) return m_bitmap->rect();
    if (m_surface) return m_surface->bounds();
    return Rect{};
}

ColorRef DeviceContext::targetPixel(int x, int y) const {
    if (m_bitmap) return m_bitmap->pixel(x, y);
    if (m_surface) return surfacePixelToColor(m_surface->pixel(x, y));
    return kInvalidColor;
}

void DeviceContext::targetSet(int x, int y, ColorRef color) {
    if (m_bitmap)
        m_bitmap->setPixel(x, y, color);
    else if (m_surface)
        m_surface->setPixel(x, y, colorToSurfacePixel(color));
}

int DeviceContext::selectClipRgn(const Region* region) {
    if (!region) {
        m_clip.reset();
        return SIMPLEREGION;
    }
    m_clip = *region;
    return regionKind(*m_clip);
}

int DeviceContext::intersectClipRect(const Rect& rect) {
    if (!m_clip) m_clip = Region(targetRect());
    m_clip->intersect(rect.offset(m_origin.x, m_origin.y));
    return regionKind(*m_clip);
}

int DeviceContext::excludeClipRect(const Rect& rect) {
    if (!m_clip) m_clip = Region(targetRect());
    m_clip->subtract(rect.offset(m_origin.x, m_origin.y));
    return regionKind(*m_clip);
}

Rect DeviceContext::deviceClipBox() const {
    return m_clip ? m_clip->bounds().intersect(targetRect()) : targetRect();
}

Rect DeviceContext::clipBox() const {
    Rect r = deviceClipBox();
    return r.isEmpty() ? r : r.offset(-m_origin.x, -m_origin.y);
}

bool DeviceContext::deviceVisible(int x, int y) const {
    if (!targetRect().contains(Point{x, y})) return false;
    return !m_clip || m_clip->contains(Point{x, y});
}

bool DeviceContext::ptVisible(int x, int y) const {
    return deviceVisible(x + m_origin.x, y + m_origin.y);
}

bool DeviceContext::rectVisible(const Rect& rect) const {
    const Rect d = rect.offset(m_origin.x, m_origin.y).intersect(targetRect());
    if (d.isEmpty()) return false;
    return !m_clip || regionIntersects(*m_clip, d);
}

ColorRef DeviceContext::getPixel(int x, int y) const {
    if (!ptVisible(x, y)) return kInvalidColor;
    return targetPixel(x + m_origin.x, y + m_origin.y);
}

ColorRef DeviceContext::setPixel(int x, int y, ColorRef color) {
    if (!ptVisible(x, y)) return kInvalidColor;
    targetSet(x + m_origin.x, y + m_origin.y, color & 0xFFFFFFu);
    return targetPixel(x + m_origin.x, y + m_origin.y);
}

bool DeviceContext::setPixelV(int x, int y, ColorRef color) {
    if (!ptVisible(x, y)) return false;
    targetSet(x + m_origin.x, y + m_origin.y, color & 0xFFFFFFu);
    return true;
}

void DeviceContext::plotDevice(int x, int y, ColorRef color) {
    if (deviceVisible(x, y)) targetSet(x, y, color);
}

std::vector<Rect> DeviceContext::clipParts(const Rect& deviceRect) const {
    std::vector<Rect> parts;
    const Rect bounded = deviceRect.intersect(targetRect());
    if (bounded.isEmpty()) return parts;
    if (!m_clip) {
        parts.push_back(bounded);
        return parts;
    }
    for (const Rect& c : m_clip->rects()) {
        const Rect r = c.intersect(bounded);
        if (!r.isEmpty()) parts.push_back(r);
    }
    return parts;
}

void DeviceContext::fillDeviceRect(const Rect& deviceRect, ColorRef color) {
    color &= 0xFFFFFFu;
    for (const Rect& r : clipParts(deviceRect)) {
        if (m_surface) {
            m_surface->fill(r, colorToSurfacePixel(color));
            continue;
        }
        m_bitmap->fillRaw(r, m_bitmap->encode(color));
    }
}

void DeviceContext::fillSolidRect(const Rect& rect, ColorRef color) {
    fillDeviceRect(rect.offset(m_origin.x, m_origin.y), color);
}

void DeviceContext::fillRect(const Rect& rect, const Brush& brush) {
    if (brush.style == kBsNull) return;
    fillSolidRect(rect, brush.color);
}

void DeviceContext::frameRect(const Rect& r, const Brush& brush) {
    if (brush.style == kBsNull || r.isEmpty()) return;
    fillSolidRect(Rect{r.left, r.top, r.right, r.top + 1}, brush.color);
    fillSolidRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, brush.color);
    fillSolidRect(Rect{r.left, r.top, r.left + 1, r.bottom}, brush.color);
    fillSolidRect(Rect{r.right - 1, r.top, r.right, r.bottom}, brush.color);
}

void DeviceContext::draw3dRect(const Rect& r, ColorRef topLeft, ColorRef bottomRight) {
    if (r.isEmpty()) return;
    fillSolidRect(Rect{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    fillSolidRect(Rect{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    fillSolidRect(Rect{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    fillSolidRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

void DeviceContext::rectangle(const Rect& r) {
    if (r.isEmpty()) return;
    if (m_brush.style != kBsNull) fillSolidRect(r, m_brush.color);
    if (m_pen.style != kPsNull) frameRect(r, Brush{kBsSolid, m_pen.color});
}

void DeviceContext::fillRgn(const Region& region, const Brush& brush) {
    if (brush.style == kBsNull) return;
    for (const Rect& r : region.rects())
        fillDeviceRect(r.offset(m_origin.x, m_origin.y), brush.color);
}

Point DeviceContext::moveTo(int x, int y) {
    Point old = m_position;
    m_position = Point{x, y};
    return old;
}

void DeviceContext::lineTo(int x, int y) {
    const Point from = m_position;
    m_position = Point{x, y};
    if (m_pen.style == kPsNull || !hasTarget()) return;
    const int w = m_pen.width > 1 ? m_pen.width : 1;
    int x0 = from.x + m_origin.x, y0 = from.y + m_origin.y;
    const int x1 = x + m_origin.x, y1 = y + m_origin.y;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        if (w == 1)
            plotDevice(x0, y0, m_pen.color);
        else
            fillDeviceRect(Rect{x0 - w / 2, y0 - w / 2, x0 - w / 2 + w, y0 - w / 2 + w},
                           m_pen.color);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

bool DeviceContext::bitBlt(int x, int y, int w, int h, const DeviceContext* src, int sx, int sy,
                           uint32_t rop) {
    if (!hasTarget() || w <= 0 || h <= 0) return false;
    const bool needSource = usesSource(rop);
    if (needSource && (!src || !src->hasTarget())) return false;

    // Destination rectangle in picture coordinates, cut to the source picture.
    const int dx0 = x + m_origin.x, dy0 = y + m_origin.y;
    const int sx0 = needSource ? sx + src->m_origin.x : 0,
              sy0 = needSource ? sy + src->m_origin.y : 0;
    Rect dst{dx0, dy0, dx0 + w, dy0 + h};
    if (needSource) dst = dst.intersect(src->targetRect().offset(dx0 - sx0, dy0 - sy0));
    const std::vector<Rect> parts = clipParts(dst);

    const int ox = sx0 - dx0, oy = sy0 - dy0;  // source = destination + offset
    const Bitmap* sb = needSource ? src->m_bitmap : nullptr;
    const bool samePicture =
        needSource && ((sb && sb == m_bitmap) || (src->m_surface && src->m_surface == m_surface));
    const bool sameDepth = sb && m_bitmap && sb->bitCount() == m_bitmap->bitCount();
    for (const Rect& r : parts) {
        if (rop == SRCCOPY && sameDepth && m_bitmap->bitCount() >= 8 && !samePicture) {
            const int bpp = m_bitmap->bitCount() / 8;
            for (int yy = r.top; yy < r.bottom; ++yy)
                std::memcpy(m_bitmap->row(yy) + r.left * bpp,
                            sb->row(yy + oy) + (r.left + ox) * bpp,
                            static_cast<size_t>(r.width() * bpp));
            continue;
        }
        // A true-colour picture onto a window surface, as every frame is
        // presented: converted a row at a time.
        if (rop == SRCCOPY && sb && m_surface && !m_bitmap &&
            (sb->bitCount() == 24 || sb->bitCount() == 32)) {
            const int bpp = sb->bitCount() / 8;
            for (int yy = r.top; yy < r.bottom; ++yy) {
                const uint8_t* from = sb->row(yy + oy) + (r.left + ox) * bpp;
                uint32_t* to = m_surface->row(yy) + r.left;
                if (bpp == 3)
                    rgb24ToSurfaceRow(to, from, r.width());
                else
                    rgb32ToSurfaceRow(to, from, r.width());
            }
            continue;
        }
        // A copy within one picture must not read what it has already written.
        const bool backwards = samePicture && (oy < 0 || (oy == 0 && ox < 0));
        for (int j = 0; j < r.height(); ++j) {
            const int yy = backwards ? r.bottom - 1 - j : r.top + j;
            for (int i = 0; i < r.width(); ++i) {
                const int xx = backwards ? r.right - 1 - i : r.left + i;
                if (rop == SRCCOPY && sameDepth) {
                    m_bitmap->setRaw(xx, yy, sb->raw(xx + ox, yy + oy));
                    continue;
                }
                const ColorRef s = needSource ? src->targetPixel(xx + ox, yy + oy) : 0;
                const ColorRef d = rop == SRCCOPY ? 0 : targetPixel(xx, yy);
                targetSet(xx, yy, applyRop(rop, s, d, m_brush.color));
            }
        }
    }
    return true;
}

}  // namespace plat
