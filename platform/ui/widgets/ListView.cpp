/*
 * Runs a list of rows in columns, with windowProc turning LVM_ messages into calls on the row
 * store rows_ and on a child header window. The header holds the column widths and order, so
 * geometry, painting and hit testing ask it for positions instead of keeping copies. They also
 * share top_, the first visible row, and scrollX_, the horizontal shift in pixels; changes to
 * either go through clamping so the view stays within the content. The owner hears of events
 * through notifications, which also let it veto state changes, supply text and images for
 * owner-data rows, and alter or replace the drawing.
 */
#include "platform/ui/widgets/ListView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/SysColor.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/Header.h"
#include "platform/ui/widgets/ImageList.h"
#include "platform/ui/widgets/ScrollModel.h"
#include "platform/ui/widgets/StylePainter.h"
#include "platform/ui/widgets/TextBuffer.h"
#include "platform/ui/widgets/WindowScrollBars.h"

namespace plat {
namespace {

// Sub-item text sits this far inside its cell; the label of column 0 less.
constexpr int kCellInset = 6;
constexpr int kLabelInset = 2;

ColorRef sys(int index) {
    return StylePainter::color(index);
}

// The header item that shows a column as the record describes it.
HdItem headerItem(const LvColumn& in) {
    HdItem it;
    // The format is filled in even when the caller gave none, but HDI_FORMAT is set only on
    // request, so setColumn with a width alone leaves the alignment as it was. Bits outside
    // HDF_JUSTIFYMASK are dropped.
    it.fmt = HDF_STRING | ((in.mask & LVCF_FMT) ? in.fmt & HDF_JUSTIFYMASK : HDF_LEFT);
    if (in.mask & LVCF_FMT) it.mask |= HDI_FORMAT;
    if (in.mask & LVCF_WIDTH) {
        it.mask |= HDI_WIDTH;
        it.cxy = in.cx;
    }
    if ((in.mask & LVCF_TEXT) && in.pszText) {
        it.mask |= HDI_TEXT;
        it.pszText = in.pszText;
    }
    if (in.mask & LVCF_ORDER) {
        it.mask |= HDI_ORDER;
        it.iOrder = in.iOrder;
    }
    return it;
}

// Tests the window's own WS_VISIBLE bit, not whether its parents are visible; a null handle counts
// as not shown.
bool shown(HWND h) {
    return h && (static_cast<uint32_t>(getWindowLong(h, GWL_STYLE)) & WS_VISIBLE);
}

// The header is looked up from its handle at each use, so no pointer to it is kept. The result is
// null before the header exists or when the handle belongs to another kind of window, and callers
// must cope with that.
Header* headerOf(HWND h) {
    return dynamic_cast<Header*>(windowFromHandle(h));
}

}  // namespace

// ---- geometry

int ListView::columnCount() const {
    const Header* h = headerOf(header_);
    return h ? h->count() : 0;
}

// The taller of text and icon decides, each with some spare pixels: a font 13 high gives 15, and
// 16-pixel images raise that to 17. The result is at least 1 because countPerPage, hitTest and
// scrollBy divide by it.
int ListView::rowHeight() const {
    int h = font()->metrics().tmHeight + 2;
    if (smallImages_) h = std::max(h, smallImages_->height() + 1);
    return h > 0 ? h : 1;
}

// The part of the client area left for rows, inside the border, below the header and clear of
// visible scroll bars. Painting, hit testing and paging all measure from it, so they agree on
// where row top_ begins.
Rect ListView::itemArea() const {
    Rect r = clientRect();
    if (hasBorder()) r = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    // By the style bits: the list itself may not be shown yet.
    if (shown(header_)) r.top += getClientRect(header_).height();
    if (shown(windowScrollBar(handle(), SB_VERT))) r.right -= StylePainter::kScrollSize;
    if (shown(windowScrollBar(handle(), SB_HORZ))) r.bottom -= StylePainter::kScrollSize;
    return r;
}

// Counts whole rows only: 100 pixels at 17 per row give 5. It can be 0 in a very small window,
// which is why callers that page or clamp raise it to 1.
int ListView::countPerPage() const {
    const int n = itemArea().height() / rowHeight();
    return n > 0 ? n : 0;
}

// The left edge is in the header's own coordinates, without scrollX_; callers add the horizontal
// shift themselves. It follows the display order, so column 0 need not be at 0.
int ListView::columnLeft(int column) const {
    const Header* h = headerOf(header_);
    return h ? h->itemRect(column).left : 0;
}

int ListView::totalWidth() const {
    const Header* h = headerOf(header_);
    int w = 0;
    for (int i = 0; h && i < h->count(); ++i) w += h->width(i);
    return w;
}

// Works for rows outside the view too: with top_ at 10 and rows 17 high, item 8 lies 34 pixels
// above the area. LVIR_BOUNDS spans all columns, while icon and label split column 0 wherever the
// header shows it. On failure out is left untouched.
bool ListView::itemRect(int item, int code, Rect& out) const {
    if (!rows_.valid(item)) return false;
    const Rect a = itemArea();
    const Header* h = headerOf(header_);
    const int y = a.top + (item - top_) * rowHeight();
    const int x = a.left - scrollX_;
    const int icon = smallImages_ ? smallImages_->width() : 0;
    const int col0 = h ? h->width(0) : 0;
    const int left0 = x + columnLeft(0);
    switch (code) {
        case LVIR_BOUNDS:
            out = {x, y, x + totalWidth(), y + rowHeight()};
            return true;
        case LVIR_ICON:
            // The icon never exceeds its column: a 16-pixel icon in a column 10 wide gets a
            // 10-pixel rectangle, and the label that starts at its right edge is then empty.
            out = {left0, y, left0 + std::min(icon, col0), y + rowHeight()};
            return true;
        case LVIR_LABEL:
            out = {left0 + std::min(icon, col0), y, left0 + col0, y + rowHeight()};
            return true;
        default:
            return false;
    }
}

bool ListView::subItemRect(int item, int subItem, int code, Rect& out) const {
    // Sub-item 0 with LVIR_BOUNDS yields the whole row, not the first cell. Callers that want the
    // cell of column 0 join its icon and label rectangles instead.
    if (subItem == 0) return itemRect(item, code, out);
    if (!rows_.valid(item) || subItem < 0 || subItem >= columnCount()) return false;
    Rect row;
    itemRect(item, LVIR_BOUNDS, row);
    // No null test is needed: a subItem below columnCount() means that the header was found. The
    // code argument has no effect for these cells.
    const Header* h = headerOf(header_);
    const int left = row.left + columnLeft(subItem);
    out = {left, row.top, left + h->width(subItem), row.bottom};
    return true;
}

// Points outside the row area get direction flags, possibly two at once at a corner, and no item.
// Inside it, the row comes from the height and the column from the cell rectangles. Without
// subItems, a point in a later column counts as a hit only under full-row select.
LvHitTestInfo ListView::hitTest(Point p, bool subItems) const {
    LvHitTestInfo info;
    info.pt = p;
    const Rect a = itemArea();
    if (p.y < a.top) info.flags |= LVHT_ABOVE;
    if (p.y >= a.bottom) info.flags |= LVHT_BELOW;
    if (p.x < a.left) info.flags |= LVHT_TOLEFT;
    if (p.x >= a.right) info.flags |= LVHT_TORIGHT;
    if (info.flags) return info;
    // The early return above ensures p.y is not above the area, so the division cannot go
    // negative. With top_ at 10, rows 17 high and a point 40 pixels down, the row is 10 + 2 = 12.
    const int item = top_ + (p.y - a.top) / rowHeight();
    info.flags = LVHT_NOWHERE;
    if (!rows_.valid(item)) return info;
    Rect icon, label;
    itemRect(item, LVIR_ICON, icon);
    itemRect(item, LVIR_LABEL, label);
    const bool fullRow = (exStyle_ & LVS_EX_FULLROWSELECT) != 0;
    int column = -1;
    for (int c = 0; c < columnCount(); ++c) {
        Rect r;
        subItemRect(item, c, LVIR_BOUNDS, r);
        // The bounds of sub-item 0 cover the entire row, so without this replacement column 0
        // would match points in any column.
        if (c == 0) r = icon.unite(label);
        if (r.contains(p)) column = c;
    }
    if (icon.contains(p))
        info.flags = LVHT_ONITEMICON;
    else if (label.contains(p) || (column > 0 && (fullRow || subItems)))
        info.flags = LVHT_ONITEMLABEL;
    if (info.flags != LVHT_NOWHERE) {
        info.iItem = item;
        info.iSubItem = subItems ? std::max(column, 0) : 0;
    }
    return info;
}

// ---- items

std::string ListView::itemText(int item, int subItem) {
    // Stored rows answer at once. For owner-data rows the owner is asked by LVN_GETDISPINFOA on
    // each call, so painting sends one such request for each cell that has room for text.
    if (!rows_.ownerData()) return rows_.text(item, subItem);
    if (!rows_.valid(item)) return {};
    char buf[kListViewTextMax] = {};
    NmLvDispInfo di;
    di.item.mask = LVIF_TEXT;
    di.item.iItem = item;
    di.item.iSubItem = subItem;
    di.item.pszText = buf;
    di.item.cchTextMax = kListViewTextMax;
    sendNotify(di.hdr, LVN_GETDISPINFOA);
    // The owner may point at text of its own instead of filling the buffer.
    if (!di.item.pszText) return {};
    const char* t = di.item.pszText;
    // Text left in the local buffer is read with a bound, since the owner may have filled it
    // without a terminator. A pointer of the owner's own is copied up to its terminator, so it
    // must have one.
    return t == buf ? std::string(buf, strnlen(buf, sizeof buf - 1)) : std::string(t);
}

// An owner that ignores the request leaves the -1 set beforehand, the same value a missing stored
// row gives.
int ListView::imageOf(int item) {
    if (!rows_.ownerData()) {
        const ListViewRows::Row* r = rows_.row(item);
        return r ? r->image : -1;
    }
    NmLvDispInfo di;
    di.item.mask = LVIF_IMAGE;
    di.item.iItem = item;
    di.item.iImage = -1;
    sendNotify(di.hdr, LVN_GETDISPINFOA);
    return di.item.iImage;
}

int ListView::insertItem(const LvItem& in) {
    // A row is inserted through its first cell; later cells are filled afterwards with setItem or
    // LVM_SETITEMTEXTA.
    if (in.iSubItem != 0) return -1;
    ListViewRows::Row row;
    // Slot 0 is there even when no text was given, so a new row starts with an empty label.
    row.texts.resize(1);
    if ((in.mask & LVIF_TEXT) && in.pszText) row.texts[0] = in.pszText;
    if (in.mask & LVIF_IMAGE) row.image = in.iImage;
    if (in.mask & LVIF_PARAM) row.data = in.lParam;
    // The store settles the final index, which can differ from the one asked for, so the steps
    // below use the returned value.
    const int index = rows_.insert(in.iItem, std::move(row));
    if (index < 0) return -1;
    if (in.mask & LVIF_STATE)
        rows_.setState(index, in.state & in.stateMask & (LVIS_SELECTED | LVIS_FOCUSED));
    updateScrollBars();
    invalidate();
    return index;
}

// The mask chooses which fields are written. When the store has no row object for the item, as
// with owner data, iImage and lParam keep whatever the caller put there.
bool ListView::getItem(LvItem& io) {
    if (!rows_.valid(io.iItem)) return false;
    if (io.mask & LVIF_STATE) io.state = rows_.state(io.iItem) & io.stateMask;
    if (io.mask & LVIF_TEXT)
        copyTextToBuffer(itemText(io.iItem, io.iSubItem), io.pszText, io.cchTextMax);
    if (const ListViewRows::Row* r = rows_.row(io.iItem)) {
        if (io.mask & LVIF_IMAGE) io.iImage = r->image;
        if (io.mask & LVIF_PARAM) io.lParam = r->data;
    }
    return true;
}

bool ListView::setItem(const LvItem& in) {
    if (!rows_.valid(in.iItem)) return false;
    // State is applied first because the list keeps it even for owner-data rows. A call that also
    // carries text, image or lParam for such a row therefore returns false although its state part
    // has been handled.
    if (in.mask & LVIF_STATE) setItemState(in.iItem, in.state, in.stateMask);
    if (ListViewRows::Row* r = rows_.row(in.iItem)) {
        if ((in.mask & LVIF_TEXT) && in.pszText) rows_.setText(in.iItem, in.iSubItem, in.pszText);
        // Image and lParam belong to the row as a whole, so they are accepted only through
        // sub-item 0.
        if (in.iSubItem == 0 && (in.mask & LVIF_IMAGE)) r->image = in.iImage;
        if (in.iSubItem == 0 && (in.mask & LVIF_PARAM)) r->data = in.lParam;
    } else if (in.mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM)) {
        return false;  // the owner holds these
    }
    invalidate();
    return true;
}

bool ListView::deleteItem(int item) {
    if (!rows_.erase(item)) return false;
    // Fewer rows can leave top_ past the last allowed position, and setTop clamps it. The scroll
    // bars are updated separately because setTop returns early when top_ does not change.
    setTop(top_);
    updateScrollBars();
    invalidate();
    return true;
}

bool ListView::deleteAll() {
    rows_.clear();
    top_ = 0;
    updateScrollBars();
    invalidate();
    return true;
}

// Changes selection and focus with notice to the owner: LVN_ITEMCHANGING may veto by returning
// nonzero, and LVN_ITEMCHANGED follows once the state is stored. Nothing is sent when the state
// would stay the same. Item -1 means all rows, and the result is then true only if no row refused.
bool ListView::setItemState(int item, uint32_t state, uint32_t mask) {
    mask &= LVIS_SELECTED | LVIS_FOCUSED;
    if (item == -1) {
        bool all = true;
        for (int i = 0; i < count(); ++i) all = setItemState(i, state, mask) && all;
        return all;
    }
    if (!rows_.valid(item)) return false;
    const uint32_t old = rows_.state(item);
    // Bits outside mask survive: a selected row given LVIS_FOCUSED in both state and mask ends up
    // selected and focused.
    uint32_t next = (old & ~mask) | (state & mask);
    if (next == old) return true;
    if (notifyItem(LVN_ITEMCHANGING, item, 0, {}, LVIF_STATE, next, old)) return false;
    // One focused row; one selected row in a single-selection list.
    if (next & ~old & LVIS_FOCUSED)
        for (int i = rows_.find(0, LVIS_FOCUSED); i >= 0; i = rows_.find(i + 1, LVIS_FOCUSED))
            if (i != item) setItemState(i, 0, LVIS_FOCUSED);
    // The search goes on from i + 1 whatever the nested call returns, so a row whose deselection
    // is vetoed stays selected but cannot stall the loop.
    if ((next & ~old & LVIS_SELECTED) && (style() & LVS_SINGLESEL))
        for (int i = rows_.find(0, LVIS_SELECTED); i >= 0; i = rows_.find(i + 1, LVIS_SELECTED))
            if (i != item) setItemState(i, 0, LVIS_SELECTED);
    rows_.setState(item, next);
    invalidate();
    notifyItem(LVN_ITEMCHANGED, item, 0, {}, LVIF_STATE, next, old);
    return true;
}

// Makes one row the sole selection and brings it into view; mouse and keyboard both come through
// here. Other rows are deselected first, so their notifications precede those of the new row. An
// invalid item, as from a click on empty space, just clears the selection and leaves the focus
// where it is.
void ListView::choose(int item) {
    for (int i = rows_.find(0, LVIS_SELECTED); i >= 0; i = rows_.find(i + 1, LVIS_SELECTED))
        if (i != item) setItemState(i, 0, LVIS_SELECTED);
    if (rows_.valid(item)) {
        setItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ensureVisible(item);
    }
}

// The search begins after start, so -1 includes row 0. Only the focused and selected flags are
// used, and they go to find() as state bits, which relies on the LVNI_ and LVIS_ values being the
// same.
int ListView::nextItem(int start, uint32_t flags) const {
    const uint32_t mask = flags & (LVNI_FOCUSED | LVNI_SELECTED);
    return rows_.find(start + 1, mask);
}

LRESULT ListView::notifyItem(uint32_t code, int item, int subItem, Point p, uint32_t changed,
                             uint32_t newState, uint32_t oldState) {
    NmListView nm;
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.ptAction = p;
    nm.uChanged = changed;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    // Events without a row, such as a column click with item -1, send the structure's default
    // lParam.
    if (const ListViewRows::Row* r = rows_.row(item)) nm.lParam = r->data;
    return sendNotify(nm.hdr, code);
}

// ---- columns

int ListView::insertColumn(int index, const LvColumn& in) {
    HdItem it = headerItem(in);
    // A new column is left-aligned unless told otherwise.
    it.mask |= HDI_FORMAT;
    // The header picks the index and returns it, or a negative value on failure. Stored texts are
    // then shifted to match: with {A, B, C} and a column inserted at 1, a row becomes {A, empty,
    // B, C}. Rows with too few texts to reach that index need no shift.
    const LRESULT r = plat::sendMessage(header_, HDM_INSERTITEMA, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(&it));
    if (r >= 0) {
        // Columns after the new one show the sub-items that moved with them.
        for (int i = 0; i < count(); ++i)
            if (ListViewRows::Row* row = rows_.row(i);
                row && static_cast<int>(row->texts.size()) > r && r > 0)
                row->texts.insert(row->texts.begin() + r, std::string());
        updateScrollBars();
        invalidate();
    }
    return static_cast<int>(r);
}

bool ListView::getColumn(int index, LvColumn& out) const {
    HdItem it;
    // Width, format and order are always fetched, but text only when the caller asks, since the
    // header writes it into the caller's own buffer.
    it.mask = HDI_WIDTH | HDI_FORMAT | HDI_ORDER | ((out.mask & LVCF_TEXT) ? HDI_TEXT : 0);
    it.pszText = out.pszText;
    it.cchTextMax = out.cchTextMax;
    if (!plat::sendMessage(header_, HDM_GETITEMA, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(&it)))
        return false;
    if (out.mask & LVCF_WIDTH) out.cx = it.cxy;
    if (out.mask & LVCF_FMT) out.fmt = it.fmt & HDF_JUSTIFYMASK;
    if (out.mask & LVCF_ORDER) out.iOrder = it.iOrder;
    // A column always shows the sub-item of its own index; reordering changes its place on screen,
    // not this number.
    if (out.mask & LVCF_SUBITEM) out.iSubItem = index;
    return true;
}

bool ListView::setColumn(int index, const LvColumn& in) {
    HdItem it = headerItem(in);
    const bool ok = plat::sendMessage(header_, HDM_SETITEMA, static_cast<WPARAM>(index),
                                      reinterpret_cast<LPARAM>(&it)) != 0;
    if (ok) {
        updateScrollBars();
        invalidate();
    }
    return ok;
}

// ---- scrolling

void ListView::setTop(int index) {
    // The last page stays full: 100 rows at 20 per page allow a top of at most 80, and 5 rows
    // allow only 0. Counting a page as at least 1 lets the last row be reached in a window lower
    // than one row.
    const int most = std::max(0, count() - std::max(1, countPerPage()));
    index = std::clamp(index, 0, most);
    if (index == top_) return;
    top_ = index;
    updateScrollBars();
    invalidate();
}

void ListView::scrollBy(int dx, int dy) {
    if (dy) {
        // The distance is in pixels but rows move whole. With rows 17 high, 50 pixels move 2 rows,
        // while 5 or -5 still move one row down or up instead of nothing.
        const int rows = dy / rowHeight();
        setTop(top_ + (rows ? rows : (dy > 0 ? 1 : -1)));
    }
    if (dx) {
        const int most = std::max(0, totalWidth() - itemArea().width());
        const int x = std::clamp(scrollX_ + dx, 0, most);
        if (x != scrollX_) {
            scrollX_ = x;
            // The header has to be moved along with scrollX_, or its titles would no longer stand
            // above their columns.
            layout();
            updateScrollBars();
            invalidate();
        }
    }
}

// Scrolls no further than needed. A row above the view becomes the top one; a row below it becomes
// the last full one: item 25 at 20 rows per page gives a top of 6, showing rows 6 to 25.
bool ListView::ensureVisible(int item) {
    if (!rows_.valid(item)) return false;
    const int page = std::max(1, countPerPage());
    if (item < top_)
        setTop(item);
    else if (item >= top_ + page)
        setTop(item - page + 1);
    return true;
}

void ListView::updateScrollBars() {
    if (!handle()) return;
    ScrollInfo v;
    v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    v.nMin = 0;
    // Ranges are inclusive, so the last index is given. For 100 rows and a page of 20 the bar's
    // furthest position is 99 - 20 + 1 = 80, the same limit that setTop uses.
    v.nMax = count() > 0 ? count() - 1 : 0;
    v.nPage = static_cast<uint32_t>(std::max(1, countPerPage()));
    v.nPos = top_;
    setScrollInfo(handle(), SB_VERT, v);
    ScrollInfo h;
    h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    h.nMin = 0;
    h.nMax = std::max(0, totalWidth() - 1);
    // Measured after the vertical bar has been set, so if that call showed or hid the bar, the
    // width used here already reflects it.
    h.nPage = static_cast<uint32_t>(std::max(1, itemArea().width()));
    h.nPos = scrollX_;
    setScrollInfo(handle(), SB_HORZ, h);
}

// Places the header at the top of the interior, shifted left by scrollX_. With a shift of 40 and
// an interior 200 wide it starts 40 pixels to the left and is 240 wide, so its items move exactly
// as the row cells do and it still covers the full width.
void ListView::layout() {
    if (!header_) return;
    Rect c = clientRect();
    if (hasBorder()) c = {c.left + 2, c.top + 2, c.right - 2, c.bottom - 2};
    const Header* h = headerOf(header_);
    const int height = h ? h->preferredHeight() : 0;
    // The header scrolls with the rows; it reaches past the right edge.
    setWindowPos(header_, HWND_TOP, c.left - scrollX_, c.top, c.width() + scrollX_, height,
                 SWP_NOACTIVATE);
}

// ---- messages

int ListView::onCreate(const WindowParams& params) {
    // The storage mode is fixed from the creation style, before any row can be added.
    rows_.setOwnerData((params.style & LVS_OWNERDATA) != 0);
    Header* h = newHeader();
    h->setAutoDelete(true);
    // The header is created even under LVS_NOCOLUMNHEADER, just without WS_VISIBLE, because the
    // list still needs it for column widths and order. itemArea then reserves no space for it.
    const uint32_t hs =
        WS_CHILD | ((params.style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS) |
        ((params.style & LVS_NOCOLUMNHEADER) ? 0u : static_cast<uint32_t>(WS_VISIBLE));
    // Until the window exists nothing else will free the header, so it is deleted here on failure.
    // After success it is left to its auto-delete setting, and the list keeps just the handle.
    if (!h->createChild(handle(), 0, {0, 0, 0, 0}, hs)) {
        delete h;
        return -1;
    }
    header_ = h->handle();
    h->setFont(font(), false);
    layout();
    updateScrollBars();
    return Control::onCreate(params);
}

// The header gets the font first because layout asks it for its preferred height. Both steps do
// nothing if it has not been created yet.
void ListView::onFontChanged() {
    if (Header* h = headerOf(header_)) h->setFont(font(), false);
    layout();
    updateScrollBars();
}

void ListView::onSize(uint32_t, int32_t, int32_t) {
    layout();
    // A taller window fits more rows, which can lower the furthest allowed top; clamping again
    // avoids a gap under the last row.
    setTop(top_);
    updateScrollBars();
}

LRESULT ListView::onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    handled = true;
    switch (msg) {
        case WM_VSCROLL:
            // The limit passed here is the same one setTop clamps to.
            setTop(scrolledPosition(wp, top_, std::max(1, countPerPage()),
                                    std::max(0, count() - std::max(1, countPerPage()))));
            return 0;
        case WM_HSCROLL: {
            const int page = std::max(1, itemArea().width());
            const int last = std::max(0, totalWidth() - page);
            const int line = font()->metrics().tmAveCharWidth;
            WPARAM code = wp;
            int pos = scrolledPosition(code, scrollX_, page, last);
            // A line is a character wide, not a pixel.
            if (loWord(wp) == SB_LINELEFT) pos = scrollX_ - line;
            if (loWord(wp) == SB_LINERIGHT) pos = scrollX_ + line;
            scrollBy(pos - scrollX_, 0);
            return 0;
        }
        case WM_NOTIFY: {
            // The header's tracking changes the rows' layout.
            const auto* nm = reinterpret_cast<const NmHdr*>(lp);
            if (nm && nm->hwndFrom == header_ && nm->code == HDN_ITEMCHANGEDA) {
                updateScrollBars();
                invalidate();
            }
            if (nm && nm->hwndFrom == header_ && nm->code == HDN_ITEMCLICKA) {
                const auto* h = reinterpret_cast<const NmHeader*>(lp);
                // A header click is passed on as LVN_COLUMNCLICK with no item and the column in
                // iSubItem. No sorting is done here.
                notifyItem(LVN_COLUMNCLICK, -1, h->iItem, {});
            }
            return 0;
        }
        default:
            handled = false;
            return 0;
    }
}

// Paints one row into a bitmap of its own size and wraps it in an image list that the caller owns.
// Returns null for an invalid or empty row or if the bitmap cannot be made. origin, when given,
// receives the row's corner in list coordinates.
std::unique_ptr<ImageList> ListView::createDragImage(int item, Point* origin) {
    Rect r;
    if (!itemRect(item, LVIR_BOUNDS, r) || r.isEmpty()) return nullptr;
    auto image = std::make_unique<ImageList>(r.width(), r.height());
    auto bits = Bitmap::createCompatible(r.width(), r.height());
    if (!bits) return nullptr;
    {
        DeviceContext dc(bits.get());
        prepare(dc);
        // paintRow works in list coordinates, so the origin is moved to bring the row's top left
        // corner to 0,0 of the bitmap. The block ends the device context before the bitmap is
        // copied into the image list.
        dc.setViewportOrg({-r.left, -r.top});
        NmLvCustomDraw cd;
        // With CDRF_DODEFAULT as the row's answer, paintRow sends no custom-draw notifications, so
        // the picture shows the default look.
        paintRow(dc, item, CDRF_DODEFAULT, cd);
    }
    image->add(*bits, kInvalidColor);
    if (origin) *origin = {r.left, r.top};
    return image;
}

LRESULT ListView::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The cast turns a WPARAM of -1 back into the int -1, which LVM_SETITEMSTATE uses for all rows
    // and LVM_GETNEXTITEM for a search from the start.
    const int index = static_cast<int>(wp);
    switch (msg) {
        case LVM_SETIMAGELIST: {
            if (wp != LVSIL_SMALL) return 0;
            ImageList* old = smallImages_;
            // The list holds a bare pointer and hands the previous one back; it deletes neither,
            // so the image list must outlive its use here. Row height depends on the images, hence
            // the scroll bar update.
            smallImages_ = reinterpret_cast<ImageList*>(lp);
            updateScrollBars();
            invalidate();
            return reinterpret_cast<LRESULT>(old);
        }
        case LVM_GETITEMCOUNT:
            return count();
        case LVM_GETITEMA:
            return lp && getItem(*reinterpret_cast<LvItem*>(lp));
        case LVM_SETITEMA:
            return lp && setItem(*reinterpret_cast<const LvItem*>(lp));
        case LVM_INSERTITEMA:
            return lp ? insertItem(*reinterpret_cast<const LvItem*>(lp)) : -1;
        case LVM_DELETEITEM:
            return deleteItem(index);
        case LVM_DELETEALLITEMS:
            return deleteAll();
        case LVM_GETNEXTITEM:
            return nextItem(index, static_cast<uint32_t>(lp));
        case LVM_GETITEMRECT: {
            if (!lp) return 0;
            auto* r = reinterpret_cast<Rect*>(lp);
            // The rectangle is both input and output: left carries the LVIR_ code and is passed by
            // value before the result overwrites it.
            return itemRect(index, r->left, *r);
        }
        case LVM_GETSUBITEMRECT: {
            if (!lp) return 0;
            auto* r = reinterpret_cast<Rect*>(lp);
            // Here top carries the sub-item and left the code, both read before the rectangle is
            // written.
            return subItemRect(index, r->top, r->left, *r);
        }
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            if (!lp) return -1;
            auto* info = reinterpret_cast<LvHitTestInfo*>(lp);
            *info = hitTest(info->pt, msg == LVM_SUBITEMHITTEST);
            return info->iItem;
        }
        case LVM_ENSUREVISIBLE:
            return ensureVisible(index);
        case LVM_SCROLL:
            scrollBy(index, static_cast<int>(lp));
            return 1;
        case LVM_REDRAWITEMS:
            invalidate();
            return 1;
        case LVM_GETCOLUMNA:
            return lp && getColumn(index, *reinterpret_cast<LvColumn*>(lp));
        case LVM_SETCOLUMNA:
            return lp && setColumn(index, *reinterpret_cast<const LvColumn*>(lp));
        case LVM_INSERTCOLUMNA:
            return lp ? insertColumn(index, *reinterpret_cast<const LvColumn*>(lp)) : -1;
        case LVM_DELETECOLUMN: {
            const bool ok = plat::sendMessage(header_, HDM_DELETEITEM, wp) != 0;
            if (!ok) return 0;
            // The columns after it keep showing their own sub-items.
            for (int i = 0; i < count(); ++i)
                if (ListViewRows::Row* row = rows_.row(i);
                    row && index < static_cast<int>(row->texts.size()))
                    row->texts.erase(row->texts.begin() + index);
            updateScrollBars();
            invalidate();
            return 1;
        }
        case LVM_GETCOLUMNWIDTH: {
            const Header* h = headerOf(header_);
            return h ? h->width(index) : 0;
        }
        case LVM_SETCOLUMNWIDTH: {
            LvColumn c;
            c.mask = LVCF_WIDTH;
            // The width is the low 16 bits of lp, taken as signed; higher bits are ignored, so
            // 0x000100C8 means 200.
            c.cx = static_cast<int>(static_cast<int16_t>(lp & 0xFFFF));
            return setColumn(index, c);
        }
        case LVM_GETHEADER:
            return static_cast<LRESULT>(header_);
        case LVM_CREATEDRAGIMAGE:
            // release() passes ownership of the image list to the sender of the message.
            return reinterpret_cast<LRESULT>(
                createDragImage(index, reinterpret_cast<Point*>(lp)).release());
        case LVM_GETTOPINDEX:
            return top_;
        case LVM_GETCOUNTPERPAGE:
            return countPerPage();
        case LVM_SETITEMSTATE: {
            if (!lp) return 0;
            const auto* it = reinterpret_cast<const LvItem*>(lp);
            return setItemState(index, it->state, it->stateMask);
        }
        case LVM_GETITEMSTATE:
            return rows_.state(index) & static_cast<uint32_t>(lp);
        case LVM_GETITEMTEXTA: {
            if (!lp) return 0;
            auto* it = reinterpret_cast<LvItem*>(lp);
            return static_cast<LRESULT>(
                copyTextToBuffer(itemText(index, it->iSubItem), it->pszText, it->cchTextMax));
        }
        case LVM_SETITEMTEXTA: {
            if (!lp) return 0;
            const auto* it = reinterpret_cast<const LvItem*>(lp);
            // A null text clears the cell instead of failing.
            const bool ok = rows_.setText(index, it->iSubItem, it->pszText ? it->pszText : "");
            if (ok) invalidate();
            return ok;
        }
        case LVM_SETITEMCOUNT: {
            if (!rows_.setCount(index)) return 0;
            if (!(lp & LVSICF_NOSCROLL)) setTop(top_);
            updateScrollBars();
            invalidate();
            return 1;
        }
        case LVM_GETSELECTEDCOUNT:
            return rows_.countWith(LVIS_SELECTED);
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const uint32_t old = exStyle_;
            // A zero mask means that all style bits are replaced; otherwise those outside the mask
            // keep their value. The previous style is returned.
            const uint32_t mask = wp ? static_cast<uint32_t>(wp) : 0xFFFFFFFFu;
            exStyle_ = (exStyle_ & ~mask) | (static_cast<uint32_t>(lp) & mask);
            invalidate();
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return exStyle_;
        case LVM_SETCOLUMNORDERARRAY: {
            const LRESULT ok = plat::sendMessage(header_, HDM_SETORDERARRAY, wp, lp);
            if (ok) invalidate();
            return ok;
        }
        case LVM_GETCOLUMNORDERARRAY:
            return plat::sendMessage(header_, HDM_GETORDERARRAY, wp, lp);
        default:
            break;
    }
    return Control::windowProc(msg, wp, lp);
}

// ---- input

void ListView::onLButtonDown(uint32_t, Point p) {
    if (getFocus() != handle()) setFocus(handle());
    const LvHitTestInfo hit = hitTest(p, false);
    choose(hit.iItem);
    pressItem_ = hit.iItem;
    pressAt_ = p;
    pressing_ = true;
    dragStarted_ = false;
}

void ListView::onMouseMove(uint32_t, Point p) {
    if (!pressing_ || dragStarted_ || pressItem_ < 0) return;
    // Reaching the distance on either axis is enough to start a drag; both must stay below it to
    // remain a click.
    if (std::abs(p.x - pressAt_.x) < kDragDistance && std::abs(p.y - pressAt_.y) < kDragDistance)
        return;
    // Both flags change before the notification, so mouse moves handled while the owner reacts
    // cannot begin a second drag, and the later release sends no click. The owner gets the point
    // of the press, not the current one.
    dragStarted_ = true;
    pressing_ = false;
    notifyItem(LVN_BEGINDRAG, pressItem_, 0, pressAt_);
}

void ListView::onLButtonUp(uint32_t keys, Point p) {
    if (!pressing_) return;
    pressing_ = false;
    // Sub-items are asked for, so a click in a later column is reported with its row and column
    // even without full-row select, where the press itself selected nothing.
    const LvHitTestInfo hit = hitTest(p, true);
    NmItemActivate nm;
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = p;
    nm.uKeyFlags = keys;
    sendNotify(nm.hdr, NM_CLICK);
}

// Does not set pressing_, so the button release that follows a double click sends no further
// NM_CLICK.
void ListView::onLButtonDblClk(uint32_t keys, Point p) {
    const LvHitTestInfo hit = hitTest(p, true);
    choose(hit.iItem);
    NmItemActivate nm;
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = p;
    nm.uKeyFlags = keys;
    sendNotify(nm.hdr, NM_DBLCLK);
}

bool ListView::onMouseWheel(uint32_t, int32_t delta, Point) {
    // One notch of 120 moves three rows, and a positive delta moves up. Multiplying before
    // dividing keeps part of a notch: a delta of 60 gives 180 / 120 = 1 row.
    setTop(top_ - 3 * delta / WHEEL_DELTA);
    return true;
}

void ListView::onKeyDown(uint32_t vk, uint32_t, uint32_t) {
    if (count() == 0) return;
    const int focus = rows_.find(0, LVIS_FOCUSED);
    const int page = std::max(1, countPerPage());
    // Without a focused row focus is -1, so Down reaches row 0 by itself, while Page Down takes
    // the last row of the first page. Results past either end are clamped below.
    int next = focus;
    switch (vk) {
        case VK_UP:
            next = focus < 0 ? 0 : focus - 1;
            break;
        case VK_DOWN:
            next = focus + 1;
            break;
        case VK_PRIOR:
            next = focus - page;
            break;
        case VK_NEXT:
            next = focus < 0 ? page - 1 : focus + page;
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = count() - 1;
            break;
        default:
            return;
    }
    choose(std::clamp(next, 0, count() - 1));
}

void ListView::onSetFocus(HWND) {
    focused_ = true;
    invalidate();
    NmHdr nm;
    sendNotify(nm, NM_SETFOCUS);
}

void ListView::onKillFocus(HWND) {
    focused_ = false;
    // A press still held when the focus goes away is forgotten, so it leads to neither a click nor
    // a drag.
    pressing_ = false;
    invalidate();
    NmHdr nm;
    sendNotify(nm, NM_KILLFOCUS);
}

// ---- painting

bool ListView::onEraseBackground(PaintContext&) {
    return true;
}

bool ListView::showsSelection() const {
    return focused_ || (style() & LVS_SHOWSELALWAYS);
}

void ListView::onPaintEmpty(DeviceContext&, const Rect&) {}

Header* ListView::newHeader() {
    return new Header();
}

// The same structure goes out at each stage, and the owner may change its colors, which paintRow
// reads back. The returned CDRF_ bits tell the caller what to skip and which further stages to
// announce.
LRESULT ListView::customDraw(NmLvCustomDraw& cd, uint32_t stage) {
    cd.nmcd.dwDrawStage = stage;
    return sendNotify(cd.nmcd.hdr, NM_CUSTOMDRAW);
}

void ListView::paintCell(DeviceContext& dc, int item, int column, const Rect& cell, ColorRef text,
                         ColorRef back, bool selected) {
    Rect fill = cell;
    if (column == 0 && smallImages_) {
        Rect icon;
        itemRect(item, LVIR_ICON, icon);
        // The icon strip is filled apart from the label. It takes the selection color only under
        // full-row select; otherwise the highlight starts at the label.
        fill.left = icon.right;
        dc.fillSolidRect({cell.left, cell.top, icon.right, cell.bottom},
                         selected && (exStyle_ & LVS_EX_FULLROWSELECT) ? back : sys(COLOR_WINDOW));
        const int y = cell.top + (cell.height() - smallImages_->height()) / 2;
        smallImages_->draw(dc, imageOf(item), {icon.left, y});
    }
    dc.fillSolidRect(fill, back);
    const Header* h = headerOf(header_);
    const int inset = column == 0 ? kLabelInset : kCellInset;
    Rect t{fill.left + inset, fill.top, fill.right - inset, fill.bottom};
    if (t.isEmpty()) return;
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(text);
    // Column 0 is always left-aligned, whatever its header format says; the others follow the
    // header.
    const uint32_t align = column == 0 ? DT_LEFT : Header::textAlignment(h ? h->format(column) : 0);
    dc.drawText(itemText(item, column), t,
                align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void ListView::paintRow(DeviceContext& dc, int item, uint32_t rowAnswer, NmLvCustomDraw& cd) {
    const uint32_t state = rows_.state(item);
    const bool selected = (state & LVIS_SELECTED) && showsSelection();
    const bool fullRow = (exStyle_ & LVS_EX_FULLROWSELECT) != 0;
    const ColorRef selBack = focused_ ? sys(COLOR_HIGHLIGHT) : sys(COLOR_BTNFACE);
    const ColorRef selText = focused_ ? sys(COLOR_HIGHLIGHTTEXT) : sys(COLOR_WINDOWTEXT);
    const Header* h = headerOf(header_);
    for (int pos = 0; h && pos < h->count(); ++pos) {
        // The position on screen is mapped to the column index, which selects text and format.
        // Cells are thus painted and announced from left to right even after the user has
        // reordered columns.
        const int column = h->order()[static_cast<size_t>(pos)];
        Rect cell;
        subItemRect(item, column, LVIR_BOUNDS, cell);
        if (column == 0) {
            Rect icon, label;
            itemRect(item, LVIR_ICON, icon);
            itemRect(item, LVIR_LABEL, label);
            cell = icon.unite(label);
        }
        const bool marked = selected && (column == 0 || fullRow);
        cd.iSubItem = column;
        cd.nmcd.rc = cell;
        // Colors are set afresh for each cell, so a change the owner makes for one does not carry
        // over to the next.
        cd.clrText = marked ? selText : sys(COLOR_WINDOWTEXT);
        cd.clrTextBk = marked ? selBack : sys(COLOR_WINDOW);
        uint32_t answer = CDRF_DODEFAULT;
        if (rowAnswer & CDRF_NOTIFYSUBITEMDRAW)
            answer = static_cast<uint32_t>(customDraw(cd, CDDS_ITEMPREPAINT | CDDS_SUBITEM));
        if (!(answer & CDRF_SKIPDEFAULT))
            paintCell(dc, item, column, cell, cd.clrText, cd.clrTextBk, marked);
        if (answer & CDRF_NOTIFYPOSTPAINT) {
            // The rectangle is restored because the owner could have altered it during the earlier
            // stage.
            cd.nmcd.rc = cell;
            customDraw(cd, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM);
        }
    }
}

// Horizontal lines take the last pixel of each row and go on below the last item to the bottom:
// with rows 17 high they lie 16, 33 and 50 pixels down. Vertical lines take the last pixel of each
// column and are skipped when scrolled out of the area.
void ListView::paintGrid(DeviceContext& dc, const Rect& area) {
    const ColorRef line = sys(COLOR_BTNFACE);
    const int rh = rowHeight();
    for (int y = area.top + rh - 1; y < area.bottom; y += rh)
        dc.fillSolidRect({area.left, y, area.right, y + 1}, line);
    const Header* h = headerOf(header_);
    for (int i = 0; h && i < h->count(); ++i) {
        const int x = area.left - scrollX_ + h->itemRect(i).right - 1;
        if (x >= area.left && x < area.right)
            dc.fillSolidRect({x, area.top, x + 1, area.bottom}, line);
    }
}

void ListView::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    prepare(dc);
    const Rect c = clientRect();
    dc.fillSolidRect(c, sys(COLOR_WINDOW));
    const Rect area = itemArea();
    NmLvCustomDraw cd;
    cd.nmcd.hdc = &dc;
    cd.nmcd.rc = c;
    const uint32_t answer = static_cast<uint32_t>(customDraw(cd, CDDS_PREPAINT));
    if (!(answer & CDRF_SKIPDEFAULT)) {
        // Keeps a partly visible last row and cells scrolled sideways from drawing over the header
        // and scroll bars.
        dc.intersectClipRect(area);
        // One row more than fits is drawn, to fill the strip left below the last full one.
        const int last = std::min(count(), top_ + countPerPage() + 1);
        for (int item = top_; item < last; ++item) {
            const uint32_t state = rows_.state(item);
            Rect bounds;
            itemRect(item, LVIR_BOUNDS, bounds);
            cd.nmcd.dwItemSpec = static_cast<uintptr_t>(item);
            cd.nmcd.uItemState = ((state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                                 ((state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
            const ListViewRows::Row* row = rows_.row(item);
            cd.nmcd.lItemlParam = row ? row->data : 0;
            cd.nmcd.rc = bounds;
            cd.iSubItem = 0;
            cd.clrText = sys(COLOR_WINDOWTEXT);
            cd.clrTextBk = sys(COLOR_WINDOW);
            uint32_t rowAnswer = CDRF_DODEFAULT;
            if (answer & CDRF_NOTIFYITEMDRAW)
                rowAnswer = static_cast<uint32_t>(customDraw(cd, CDDS_ITEMPREPAINT));
            // An owner that draws the row itself suppresses its cells, its focus frame and its
            // post-paint notice.
            if (rowAnswer & CDRF_SKIPDEFAULT) continue;
            paintRow(dc, item, rowAnswer, cd);
            if (focused_ && (state & LVIS_FOCUSED)) {
                Rect f;
                itemRect(item, (exStyle_ & LVS_EX_FULLROWSELECT) ? LVIR_BOUNDS : LVIR_LABEL, f);
                StylePainter::drawFocusRect(dc, f);
            }
            if (rowAnswer & CDRF_NOTIFYPOSTPAINT) {
                cd.nmcd.rc = bounds;
                customDraw(cd, CDDS_ITEMPOSTPAINT);
            }
        }
        if (exStyle_ & LVS_EX_GRIDLINES) paintGrid(dc, area);
        // Over what the list drew, its grid lines too.
        if (count() == 0) onPaintEmpty(dc, area);
    }
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        cd.nmcd.rc = c;
        customDraw(cd, CDDS_POSTPAINT);
    }
    if (hasBorder()) StylePainter::drawEdge(dc, c, Edge::Sunken);
}

}  // namespace plat
