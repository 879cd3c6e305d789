#include "platform/ui/widgets/ImageList.h"

#include <algorithm>

namespace plat {
namespace {

constexpr ColorRef kIconKey = rgb(255, 0, 255);

// Dragging happens on the user-interface thread only.
ImageList::DragState g_drag;

}  // namespace

ImageList::ImageList(int cx, int cy) : cx_(cx > 0 ? cx : 1), cy_(cy > 0 ? cy : 1) {}

int ImageList::add(const Bitmap& picture, ColorRef key) {
    auto bits = Bitmap::createCompatible(cx_, cy_);
    if (!bits) return -1;
    for (int y = 0; y < cy_; ++y)
        for (int x = 0; x < cx_; ++x) {
            const ColorRef c = picture.pixel(x, y);
            bits->setPixel(x, y, c == kInvalidColor ? key : c);
        }
    images_.push_back({std::move(bits), key});
    return count() - 1;
}

int ImageList::addIcon(BoxIcon icon) {
    auto image = Bitmap::createCompatible(cx_, cy_);
    if (!image) return -1;
    {
        DeviceContext dc(image.get());
        dc.fillSolidRect(image->rect(), kIconKey);
        const int s = std::min(cx_, cy_);
        const int x = (cx_ - s) / 2, y = (cy_ - s) / 2;
        StylePainter::drawIcon(dc, {x, y, x + s, y + s}, icon);
    }
    return add(*image, kIconKey);
}

ColorRef ImageList::pixel(int index, int x, int y) const {
    if (index < 0 || index >= count()) return kInvalidColor;
    const Image& im = images_[static_cast<size_t>(index)];
    const ColorRef c = im.bits->pixel(x, y);
    return c == im.key ? kInvalidColor : c;
}

bool ImageList::draw(DeviceContext& dc, int index, Point p) const {
    if (index < 0 || index >= count()) return false;
    for (int y = 0; y < cy_; ++y)
        for (int x = 0; x < cx_; ++x) {
            const ColorRef c = pixel(index, x, y);
            if (c != kInvalidColor) dc.setPixelV(p.x + x, p.y + y, c);
        }
    return true;
}

bool ImageList::beginDrag(const ImageList* list, int index, Point hotspot) {
    if (!list || index < 0 || index >= list->count() || g_drag.list) return false;
    g_drag = {list, index, hotspot, 0, {}, false};
    return true;
}

bool ImageList::dragEnter(HWND window, Point p) {
    if (!g_drag.list) return false;
    g_drag.window = window;
    g_drag.shown = true;
    return dragMove(p);
}

bool ImageList::dragMove(Point p) {
    if (!g_drag.list) return false;
    g_drag.at = {p.x - g_drag.hotspot.x, p.y - g_drag.hotspot.y};
    return true;
}

bool ImageList::dragShowNolock(bool show) {
    if (!g_drag.list) return false;
    g_drag.shown = show;
    return true;
}

bool ImageList::dragLeave(HWND window) {
    if (!g_drag.list || window != g_drag.window) return false;
    g_drag.window = 0;
    g_drag.shown = false;
    return true;
}

void ImageList::endDrag() {
    g_drag = {};
}

const ImageList::DragState& ImageList::dragState() {
    return g_drag;
}

}  // namespace plat
