#include "platform/ui/widgets/ScrollModel.h"

#include <cstdint>

namespace plat {
namespace {

constexpr int kMinThumb = 8;

}  // namespace

int32_t scrolledPosition(WPARAM wp, int32_t current, int32_t page, int32_t last) {
    switch (loWord(wp)) {
        case SB_LINEUP:
            return current - 1;
        case SB_LINEDOWN:
            return current + 1;
        case SB_PAGEUP:
            return current - page;
        case SB_PAGEDOWN:
            return current + page;
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return last;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            return static_cast<int16_t>(hiWord(wp));
        default:
            return current;
    }
}

int32_t ScrollModel::maxPos() const {
    if (page_ == 0) return max_;
    const int64_t m = static_cast<int64_t>(max_) - static_cast<int64_t>(page_) + 1;
    return m < min_ ? min_ : static_cast<int32_t>(m);
}

int32_t ScrollModel::clamp(int32_t pos) const {
    const int32_t hi = maxPos();
    if (pos > hi) pos = hi;
    if (pos < min_) pos = min_;
    return pos;
}

int32_t ScrollModel::set(const ScrollInfo& info) {
    if (info.fMask & SIF_RANGE) {
        min_ = info.nMin;
        max_ = info.nMax < info.nMin ? info.nMin : info.nMax;
    }
    if (info.fMask & SIF_PAGE) {
        const int64_t span = static_cast<int64_t>(max_) - min_ + 1;
        page_ = static_cast<int64_t>(info.nPage) > span ? static_cast<uint32_t>(span) : info.nPage;
    }
    if (info.fMask & SIF_POS) pos_ = info.nPos;
    pos_ = clamp(pos_);
    trackPos_ = clamp(trackPos_);
    return pos_;
}

void ScrollModel::get(ScrollInfo& info) const {
    if (info.fMask & SIF_RANGE) {
        info.nMin = min_;
        info.nMax = max_;
    }
    if (info.fMask & SIF_PAGE) info.nPage = page_;
    if (info.fMask & SIF_POS) info.nPos = pos_;
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = trackPos_;
}

bool ScrollModel::scrollable() const {
    return maxPos() > min_;
}

void ScrollModel::thumb(int length, int arrow, int& start, int& size) const {
    const int track = length - 2 * arrow;
    start = arrow;
    size = 0;
    if (track < kMinThumb || !scrollable()) return;
    const int64_t span = static_cast<int64_t>(max_) - min_ + 1;
    int64_t s = page_ ? static_cast<int64_t>(track) * page_ / span : arrow;
    if (s < kMinThumb) s = kMinThumb;
    if (s > track) s = track;
    size = static_cast<int>(s);
    const int64_t room = track - size;
    const int64_t steps = static_cast<int64_t>(maxPos()) - min_;
    start = arrow + static_cast<int>(steps > 0 ? room * (pos_ - min_) / steps : 0);
}

ScrollModel::Part ScrollModel::partAt(int offset, int length, int arrow) const {
    if (offset < 0 || offset >= length) return Part::None;
    if (offset < arrow) return Part::ArrowBack;
    if (offset >= length - arrow) return Part::ArrowForward;
    int start = 0, size = 0;
    thumb(length, arrow, start, size);
    if (size == 0) return Part::None;
    if (offset < start) return Part::PageBack;
    if (offset < start + size) return Part::Thumb;
    return Part::PageForward;
}

int32_t ScrollModel::posForThumb(int thumbStart, int length, int arrow) const {
    int start = 0, size = 0;
    thumb(length, arrow, start, size);
    const int room = length - 2 * arrow - size;
    if (room <= 0) return pos_;
    int offset = thumbStart - arrow;
    if (offset < 0) offset = 0;
    if (offset > room) offset = room;
    const int64_t steps = static_cast<int64_t>(maxPos()) - min_;
    return clamp(static_cast<int32_t>(min_ + (steps * offset + room / 2) / room));
}

}  // namespace plat
