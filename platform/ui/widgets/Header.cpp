#include "platform/ui/widgets/Header.h"

#include <algorithm>

#include "platform/gfx/SysColor.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/DrawItem.h"
#include "platform/ui/widgets/StylePainter.h"
#include "platform/ui/widgets/TextBuffer.h"

namespace plat {
namespace {

const std::string kEmpty;

// Text sits this far inside an item's edges.
constexpr int kTextInset = 6;

}  // namespace

uint32_t Header::textAlignment(int format) {
    switch (format & HDF_JUSTIFYMASK) {
        case HDF_RIGHT:
            return DT_RIGHT;
        case HDF_CENTER:
            return DT_CENTER;
        default:
            return DT_LEFT;
    }
}

int Header::width(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)].width : 0;
}

const std::string& Header::text(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)].text : kEmpty;
}

int Header::format(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)].format : 0;
}

int Header::position(int index) const {
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i] == index) return static_cast<int>(i);
    return -1;
}

Rect Header::itemRect(int index) const {
    const int pos = position(index);
    if (pos < 0) return {};
    int x = 0;
    for (int i = 0; i < pos; ++i) x += width(order_[static_cast<size_t>(i)]);
    return {x, 0, x + width(index), clientRect().height()};
}

int Header::preferredHeight() const {
    return font()->metrics().tmHeight + 6;
}

HdHitTestInfo Header::hitTest(Point p) const {
    HdHitTestInfo info;
    info.pt = p;
    const Rect c = clientRect();
    if (p.y < 0) info.flags |= HHT_ABOVE;
    if (p.y >= c.height()) info.flags |= HHT_BELOW;
    if (p.x < 0) info.flags |= HHT_TOLEFT;
    if (p.x >= c.width()) info.flags |= HHT_TORIGHT;
    if (info.flags) return info;
    // Dividers first and from the right, so that a grip reaching into the
    // next item still takes the edge the user aims at.
    for (int pos = count() - 1; pos >= 0; --pos) {
        const int index = order_[static_cast<size_t>(pos)];
        const Rect r = itemRect(index);
        if (p.x >= r.right - kDividerGrip && p.x < r.right + kDividerGrip) {
            info.flags = HHT_ONDIVIDER;
            info.iItem = index;
            return info;
        }
    }
    for (int index = 0; index < count(); ++index) {
        if (itemRect(index).contains(p)) {
            info.flags = HHT_ONHEADER;
            info.iItem = index;
            return info;
        }
    }
    info.flags = HHT_NOWHERE;
    return info;
}

int Header::insertItem(int index, const HdItem& in) {
    if (index < 0) return -1;
    if (index > count()) index = count();
    Item item;
    if (in.mask & HDI_WIDTH) item.width = std::max(0, in.cxy);
    if ((in.mask & HDI_TEXT) && in.pszText) item.text = in.pszText;
    if (in.mask & HDI_FORMAT) item.format = in.fmt;
    if (in.mask & HDI_LPARAM) item.data = in.lParam;
    items_.insert(items_.begin() + index, item);
    for (int& o : order_)
        if (o >= index) ++o;
    int pos = (in.mask & HDI_ORDER) ? in.iOrder : index;
    pos = std::clamp(pos, 0, static_cast<int>(order_.size()));
    order_.insert(order_.begin() + pos, index);
    invalidate();
    return index;
}

bool Header::deleteItem(int index) {
    if (index < 0 || index >= count()) return false;
    if (tracking_ == index) releaseCapture();
    order_.erase(order_.begin() + position(index));
    items_.erase(items_.begin() + index);
    for (int& o : order_)
        if (o > index) --o;
    invalidate();
    return true;
}

bool Header::getItem(int index, HdItem& out) const {
    if (index < 0 || index >= count()) return false;
    const Item& item = items_[static_cast<size_t>(index)];
    if (out.mask & HDI_WIDTH) out.cxy = item.width;
    if (out.mask & HDI_FORMAT) out.fmt = item.format;
    if (out.mask & HDI_LPARAM) out.lParam = item.data;
    if (out.mask & HDI_ORDER) out.iOrder = position(index);
    if (out.mask & HDI_TEXT) copyTextToBuffer(item.text, out.pszText, out.cchTextMax);
    return true;
}

bool Header::setItem(int index, const HdItem& in) {
    if (index < 0 || index >= count()) return false;
    HdItem change = in;
    if (notify(HDN_ITEMCHANGINGA, index, &change)) return false;
    Item& item = items_[static_cast<size_t>(index)];
    if (in.mask & HDI_WIDTH) item.width = std::max(0, in.cxy);
    if ((in.mask & HDI_TEXT) && in.pszText) item.text = in.pszText;
    if (in.mask & HDI_FORMAT) item.format = in.fmt;
    if (in.mask & HDI_LPARAM) item.data = in.lParam;
    if (in.mask & HDI_ORDER) {
        const int to = std::clamp(in.iOrder, 0, count() - 1);
        order_.erase(order_.begin() + position(index));
        order_.insert(order_.begin() + to, index);
    }
    invalidate();
    notify(HDN_ITEMCHANGEDA, index, &change);
    return true;
}

bool Header::setOrder(const int* order, int n) {
    if (!order || n != count()) return false;
    std::vector<int> next(order, order + n);
    std::vector<int> sorted = next;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i)
        if (sorted[static_cast<size_t>(i)] != i) return false;  // not a permutation
    order_ = std::move(next);
    invalidate();
    return true;
}

LRESULT Header::notify(uint32_t code, int item, HdItem* pitem) {
    NmHeader nm;
    nm.iItem = item;
    nm.pitem = pitem;
    return sendNotify(nm.hdr, code);
}

LRESULT Header::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    const int index = static_cast<int>(wp);
    switch (msg) {
        case HDM_GETITEMCOUNT:
            return count();
        case HDM_INSERTITEMA:
            return lp ? insertItem(index, *reinterpret_cast<const HdItem*>(lp)) : -1;
        case HDM_DELETEITEM:
            return deleteItem(index);
        case HDM_GETITEMA:
            return lp && getItem(index, *reinterpret_cast<HdItem*>(lp));
        case HDM_SETITEMA:
            return lp && setItem(index, *reinterpret_cast<const HdItem*>(lp));
        case HDM_GETITEMRECT: {
            if (!lp || index < 0 || index >= count()) return 0;
            *reinterpret_cast<Rect*>(lp) = itemRect(index);
            return 1;
        }
        case HDM_HITTEST: {
            if (!lp) return -1;
            auto* info = reinterpret_cast<HdHitTestInfo*>(lp);
            *info = hitTest(info->pt);
            return info->iItem;
        }
        case HDM_ORDERTOINDEX:
            return index >= 0 && index < count() ? order_[static_cast<size_t>(index)] : index;
        case HDM_GETORDERARRAY: {
            if (!lp || index != count()) return 0;
            std::copy(order_.begin(), order_.end(), reinterpret_cast<int*>(lp));
            return 1;
        }
        case HDM_SETORDERARRAY:
            return setOrder(reinterpret_cast<const int*>(lp), index);
        default:
            break;
    }
    return Control::windowProc(msg, wp, lp);
}

bool Header::onEraseBackground(PaintContext&) {
    return true;
}

void Header::paintItem(DeviceContext& dc, int index, const Rect& r) {
    const Item& item = items_[static_cast<size_t>(index)];
    const bool down = index == pressed_ && pressedDown_;
    if (item.format & HDF_OWNERDRAW) {
        DrawItemStruct dis;
        dis.CtlType = ODT_HEADER;
        dis.CtlID = id();
        dis.itemID = static_cast<uint32_t>(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = down ? ODS_SELECTED : 0;
        dis.hwndItem = handle();
        dis.hDC = &dc;
        dis.rcItem = r;
        dis.itemData = static_cast<uintptr_t>(item.data);
        if (drawOwnerItem(dis)) return;
        if (HWND p = parent())
            plat::sendMessage(p, WM_DRAWITEM, id(), reinterpret_cast<LPARAM>(&dis));
        return;
    }
    StylePainter::drawHeaderItem(dc, r, down);
    Rect t{r.left + kTextInset, r.top + 1, r.right - kTextInset, r.bottom - 1};
    if (down) t = t.offset(1, 1);
    if (t.isEmpty()) return;
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(StylePainter::color(COLOR_BTNTEXT));
    dc.drawText(
        item.text, t,
        textAlignment(item.format) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void Header::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    prepare(dc);
    const Rect c = clientRect();
    int x = 0;
    for (int index : order_) {
        const Rect r{x, 0, x + width(index), c.bottom};
        if (!r.isEmpty()) paintItem(dc, index, r);
        x = r.right;
    }
    // The space after the last item shows an empty face.
    if (x < c.right) StylePainter::drawHeaderItem(dc, {x, 0, c.right, c.bottom}, false);
}

void Header::onLButtonDown(uint32_t, Point p) {
    const HdHitTestInfo hit = hitTest(p);
    if (hit.flags & HHT_ONDIVIDER) {
        HdItem w;
        w.mask = HDI_WIDTH;
        w.cxy = width(hit.iItem);
        if (notify(HDN_BEGINTRACKA, hit.iItem, &w)) return;  // the parent refused
        tracking_ = hit.iItem;
        trackOffset_ = p.x - itemRect(hit.iItem).right;
        setCapture(handle());
    } else if ((hit.flags & HHT_ONHEADER) && (style() & HDS_BUTTONS)) {
        pressed_ = hit.iItem;
        pressedDown_ = true;
        setCapture(handle());
        invalidate();
    }
}

void Header::onLButtonDblClk(uint32_t keys, Point p) {
    const HdHitTestInfo hit = hitTest(p);
    if (hit.flags & HHT_ONDIVIDER)
        notify(HDN_DIVIDERDBLCLICKA, hit.iItem, nullptr);
    else
        onLButtonDown(keys, p);
}

void Header::onMouseMove(uint32_t, Point p) {
    if (tracking_ >= 0) {
        const Rect r = itemRect(tracking_);
        HdItem w;
        w.mask = HDI_WIDTH;
        w.cxy = std::max(0, p.x - trackOffset_ - r.left);
        if (w.cxy == r.width()) return;
        if (notify(HDN_TRACKA, tracking_, &w)) return;
        setItem(tracking_, w);
    } else if (pressed_ >= 0) {
        const bool inside = itemRect(pressed_).contains(p);
        if (inside != pressedDown_) {
            pressedDown_ = inside;
            invalidate();
        }
    }
}

void Header::onLButtonUp(uint32_t, Point p) {
    if (tracking_ >= 0) {
        const int item = tracking_;
        tracking_ = -1;
        releaseCapture();
        HdItem w;
        w.mask = HDI_WIDTH;
        w.cxy = width(item);
        notify(HDN_ENDTRACKA, item, &w);
    } else if (pressed_ >= 0) {
        const int item = pressed_;
        const bool clicked = itemRect(item).contains(p);
        pressed_ = -1;
        pressedDown_ = false;
        releaseCapture();
        invalidate();
        if (clicked) notify(HDN_ITEMCLICKA, item, nullptr);
    }
}

void Header::onCaptureChanged(HWND gaining) {
    if (gaining == handle()) return;
    tracking_ = -1;
    if (pressed_ >= 0) invalidate();
    pressed_ = -1;
    pressedDown_ = false;
}

}  // namespace plat
