#pragma once
// The numbers of one scroll bar and its geometry along its length: range,
// page, position and tracking position as SetScrollInfo keeps them, and the
// arrow, track and thumb parts for a given length.
#include <cstdint>

#include "platform/Api.h"
#include "platform/ui/Types.h"
#include "platform/ui/widgets/ScrollDefs.h"

namespace plat {

// Where a scroll code of WM_HSCROLL / WM_VSCROLL (wp as sent) moves a
// position: by line or page, to the top (0) or to last, or to the thumb.
PLAT_API int32_t scrolledPosition(WPARAM wp, int32_t current, int32_t page, int32_t last);

class PLAT_API ScrollModel {
public:
    enum class Part { None, ArrowBack, PageBack, Thumb, PageForward, ArrowForward };

    int32_t min() const { return min_; }
    int32_t max() const { return max_; }
    uint32_t page() const { return page_; }
    int32_t pos() const { return pos_; }
    int32_t trackPos() const { return trackPos_; }
    // The largest position: max - page + 1 with a page, else max.
    int32_t maxPos() const;
    // Applies the fields the mask names, keeps the position in range, and
    // answers the new position.
    int32_t set(const ScrollInfo& info);
    void get(ScrollInfo& info) const;
    void setTrackPos(int32_t pos) { trackPos_ = clamp(pos); }
    // True when the bar has something to scroll.
    bool scrollable() const;
    int32_t clamp(int32_t pos) const;

    // Geometry along a bar of length pixels with arrow buttons of arrow
    // pixels each: the thumb's start and size (0 when there is no room).
    void thumb(int length, int arrow, int& start, int& size) const;
    Part partAt(int offset, int length, int arrow) const;
    // The position a thumb whose start lies at thumbStart stands for.
    int32_t posForThumb(int thumbStart, int length, int arrow) const;

private:
    int32_t min_ = 0;
    int32_t max_ = 100;
    uint32_t page_ = 0;
    int32_t pos_ = 0;
    int32_t trackPos_ = 0;
};

}  // namespace plat
