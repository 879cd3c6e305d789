#pragma once
// A device context over a picture: the selected bitmap, font, pen, brush and
// palette, text and background colours and mode, a viewport origin and a clip
// region. Windows paint into their top-level surface through one whose origin
// and clip are set for them; pictures get one through QVDibDC.
//
// Logical coordinates plus the origin give picture coordinates. The clip is in
// picture coordinates and always lies inside the picture.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Api.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Palette.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/RegionOps.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/PaintContext.h"
#include "platform/ui/Surface.h"

namespace plat {

class PLAT_API DeviceContext {
public:
    // A memory context with no bitmap (CreateCompatibleDC); drawing does
    // nothing until one is selected.
    DeviceContext();
    // A context drawing into target (not owned; must outlive the context).
    explicit DeviceContext(Bitmap* target);
    // A context over a window's paint target: its surface, origin and clip.
    explicit DeviceContext(const PaintContext& paint);
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    virtual ~DeviceContext();

    // Selection answers what was selected before.
    Bitmap* selectBitmap(Bitmap* bitmap);
    Bitmap* bitmap() const { return m_bitmap; }
    Surface* surface() const { return m_surface; }
    std::shared_ptr<Font> selectFont(std::shared_ptr<Font> font);
    // The selected font, or the default font when none is.
    std::shared_ptr<Font> font() const;
    Pen selectPen(const Pen& pen);
    Brush selectBrush(const Brush& brush);
    const Pen& pen() const { return m_pen; }
    const Brush& brush() const { return m_brush; }
    // Pictures hold true colours here, so a palette changes no pixel; it is
    // kept for the callers that select and query it.
    const Palette* selectPalette(const Palette* palette, bool background);
    int realizePalette();

    ColorRef setTextColor(ColorRef color);
    ColorRef textColor() const { return m_textColor; }
    ColorRef setBkColor(ColorRef color);
    ColorRef bkColor() const { return m_bkColor; }
    int setBkMode(int mode);
    int bkMode() const { return m_bkMode; }
    uint32_t setTextAlign(uint32_t align);

    // Viewport origin: logical (0, 0) lands on this picture point.
    Point setViewportOrg(Point origin);
    Point viewportOrg() const { return m_origin; }
    // Replaces the clip by the region (picture coordinates) cut to the
    // picture; null removes the clip. Answers the region kind.
    int selectClipRgn(const Region* region);
    // Cuts the clip by a logical rectangle.
    int intersectClipRect(const Rect& rect);
    // Removes a logical rectangle from the clip.
    int excludeClipRect(const Rect& rect);
    // The clip's bounding box in logical coordinates.
    Rect clipBox() const;
    bool ptVisible(int x, int y) const;
    bool rectVisible(const Rect& rect) const;

    ColorRef getPixel(int x, int y) const;
    ColorRef setPixel(int x, int y, ColorRef color);
    bool setPixelV(int x, int y, ColorRef color);
    void fillRect(const Rect& rect, const Brush& brush);
    void fillSolidRect(const Rect& rect, ColorRef color);
    // A one-pixel frame with the brush's colour.
    void frameRect(const Rect& rect, const Brush& brush);
    // A one-pixel frame: top and left in topLeft, bottom and right in bottomRight.
    void draw3dRect(const Rect& rect, ColorRef topLeft, ColorRef bottomRight);
    // Outline with the pen, inside with the brush.
    void rectangle(const Rect& rect);
    void fillRgn(const Region& region, const Brush& brush);
    Point moveTo(int x, int y);
    // A line from the current position to (x, y), the end point left out.
    void lineTo(int x, int y);
    // Copies w x h pixels from src at (sx, sy) to (x, y), converting between
    // depths; both sides are clipped.
    bool bitBlt(int x, int y, int w, int h, const DeviceContext* src, int sx, int sy, uint32_t rop);

    // Text is cp932. Positions follow the text alignment (default top-left).
    bool textOut(int x, int y, std::string_view text);
    bool extTextOut(int x, int y, uint32_t options, const Rect* rect, std::string_view text,
                    const int* dx = nullptr);
    // Answers the height of the drawn text (with DT_CALCRECT the rectangle is
    // set to the text's extent and nothing is drawn); 0 on failure.
    int drawText(std::string_view text, Rect& rect, uint32_t format);
    // Tab stops are relative to tabOrigin; no stops means every 8 average
    // character widths, one stop means stops at its multiples. Answers the
    // extent drawn.
    Size tabbedTextOut(int x, int y, std::string_view text, int tabCount, const int* tabStops,
                       int tabOrigin);
    Size getTextExtent(std::string_view text) const;
    Size getTabbedTextExtent(std::string_view text, int tabCount, const int* tabStops) const;
    bool getTextMetrics(TextMetric& metrics) const;

private:
    // Primitives on picture coordinates, clipped.
    void fillDeviceRect(const Rect& deviceRect, ColorRef color);
    void plotDevice(int x, int y, ColorRef color);
    Rect deviceClipBox() const;
    bool deviceVisible(int x, int y) const;
    std::vector<Rect> clipParts(const Rect& deviceRect) const;
    bool hasTarget() const { return m_bitmap || m_surface; }
    Rect targetRect() const;
    ColorRef targetPixel(int x, int y) const;
    void targetSet(int x, int y, ColorRef color);

    void drawWide(int x, int y, std::wstring_view text, const int* dx, const Rect* clip);
    Bitmap* m_bitmap = nullptr;
    Surface* m_surface = nullptr;
    std::shared_ptr<Font> m_font;
    Pen m_pen;
    Brush m_brush{kBsSolid, rgb(255, 255, 255)};
    const Palette* m_palette = nullptr;
    ColorRef m_textColor = 0;
    ColorRef m_bkColor = rgb(255, 255, 255);
    int m_bkMode = OPAQUE;
    uint32_t m_textAlign = TA_LEFT | TA_TOP;
    Point m_origin;
    Point m_position;
    std::optional<Region> m_clip;
};

}  // namespace plat
