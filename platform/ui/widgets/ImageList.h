#pragma once
// A list of same-sized small pictures drawn with one key colour left out, as
// list views show them beside their rows. Code hands an ImageList* where the
// desktop passes an image-list handle; whoever made the list deletes it.
#include <memory>
#include <vector>

#include "platform/Api.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Types.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {

class PLAT_API ImageList {
public:
    ImageList(int cx, int cy);
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    int width() const { return cx_; }
    int height() const { return cy_; }
    int count() const { return static_cast<int>(images_.size()); }
    // Adds the top-left cx x cy of picture, whose pixels of colour key stay
    // transparent; answers the new index, or -1.
    int add(const Bitmap& picture, ColorRef key);
    // Adds a message-box picture scaled to the list's size.
    int addIcon(BoxIcon icon);
    // Draws image index with its top-left at p; false for a bad index.
    bool draw(DeviceContext& dc, int index, Point p) const;
    // The colour of an image's pixel, kInvalidColor where it is transparent.
    ColorRef pixel(int index, int x, int y) const;

    // The one drag image of the process, as the desktop's image-list drag
    // calls keep it: begun with an image and its hotspot, entered over a
    // window, moved to client points of that window, shown or hidden, left
    // and ended.
    // FIXME: the image is not yet drawn over the windows; the state is kept
    // so that dragging code runs and can be tested.
    struct DragState {
        const ImageList* list = nullptr;
        int index = -1;
        Point hotspot;
        HWND window = 0;
        Point at;  // the image's top-left in the window's client area
        bool shown = false;
    };
    static bool beginDrag(const ImageList* list, int index, Point hotspot);
    static bool dragEnter(HWND window, Point p);
    static bool dragMove(Point p);
    static bool dragShowNolock(bool show);
    static bool dragLeave(HWND window);
    static void endDrag();
    static const DragState& dragState();

private:
    struct Image {
        std::unique_ptr<Bitmap> bits;
        ColorRef key;
    };
    int cx_;
    int cy_;
    std::vector<Image> images_;
};

}  // namespace plat
