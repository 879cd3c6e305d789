#include "platform/ui/widgets/TreeView.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/SysColor.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ScrollModel.h"
#include "platform/ui/widgets/StylePainter.h"
#include "platform/ui/widgets/TextBuffer.h"
#include "platform/ui/widgets/WindowScrollBars.h"

namespace plat {
namespace {

const std::string kEmpty;
constexpr int kButtonBox = 9;  // the plus and minus box, odd so it has a centre

ColorRef sys(int index) {
    return StylePainter::color(index);
}

}  // namespace

// ---- model

bool TreeView::isExpanded(TreeItem item) const {
    auto it = items_.find(item);
    return it != items_.end() && it->second.expanded;
}

const std::string& TreeView::text(TreeItem item) const {
    auto it = items_.find(item);
    return it == items_.end() ? kEmpty : it->second.text;
}

std::vector<TreeItem>& TreeView::siblings(TreeItem parent) {
    return parent ? items_[parent].children : roots_;
}

const std::vector<TreeItem>* TreeView::siblingsOf(TreeItem item) const {
    auto it = items_.find(item);
    if (it == items_.end()) return nullptr;
    return it->second.parent ? &items_.at(it->second.parent).children : &roots_;
}

int TreeView::depth(TreeItem item) const {
    int d = 0;
    for (auto it = items_.find(item); it != items_.end() && it->second.parent;
         it = items_.find(it->second.parent))
        ++d;
    return d;
}

TreeItem TreeView::insert(const TvInsertStruct& in) {
    TreeItem parent = in.hParent == TVI_ROOT ? 0 : in.hParent;
    if (parent && !items_.count(parent)) return 0;
    const TreeItem h = nextHandle_++;
    Node n;
    if ((in.item.mask & TVIF_TEXT) && in.item.pszText) n.text = in.item.pszText;
    if (in.item.mask & TVIF_PARAM) n.data = in.item.lParam;
    n.parent = parent;
    items_[h] = std::move(n);
    std::vector<TreeItem>& list = siblings(parent);
    if (in.hInsertAfter == TVI_FIRST) {
        list.insert(list.begin(), h);
    } else if (in.hInsertAfter == TVI_LAST) {
        // No search: a parent with many children is filled in linear time.
        list.push_back(h);
    } else {
        auto after = std::find(list.begin(), list.end(), in.hInsertAfter);
        list.insert(after == list.end() ? list.end() : after + 1, h);
    }
    updateScrollBar();
    invalidate();
    return h;
}

bool TreeView::erase(TreeItem item) {
    if (item == TVI_ROOT || item == 0) {
        items_.clear();
        roots_.clear();
        selected_ = 0;
        top_ = 0;
        updateScrollBar();
        invalidate();
        return true;
    }
    auto it = items_.find(item);
    if (it == items_.end()) return false;
    const std::vector<TreeItem> children = it->second.children;
    for (TreeItem c : children) erase(c);
    std::vector<TreeItem>& list = siblings(items_[item].parent);
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
    items_.erase(item);
    if (selected_ == item) selected_ = 0;
    setTop(top_);
    updateScrollBar();
    invalidate();
    return true;
}

bool TreeView::expand(TreeItem item, uint32_t action) {
    auto it = items_.find(item);
    if (it == items_.end()) return false;
    Node& n = it->second;
    const bool open = action == TVE_TOGGLE ? !n.expanded : action == TVE_EXPAND;
    if (action != TVE_EXPAND && action != TVE_COLLAPSE && action != TVE_TOGGLE) return false;
    if (open == n.expanded) return true;
    n.expanded = open;
    // A selection hidden by collapsing moves up to the item collapsed.
    if (!open)
        for (TreeItem s = selected_; s; s = items_[s].parent)
            if (items_[s].parent == item) {
                select(item);
                break;
            }
    setTop(top_);
    updateScrollBar();
    invalidate();
    NmTreeView nm;
    nm.action = open ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew.hItem = item;
    nm.itemNew.state = open ? TVIS_EXPANDED : 0;
    nm.itemNew.lParam = n.data;
    sendNotify(nm.hdr, TVN_ITEMEXPANDEDA);
    return true;
}

bool TreeView::select(TreeItem item) {
    if (item && !items_.count(item)) return false;
    if (item == selected_) return true;
    NmTreeView nm;
    nm.itemOld.hItem = selected_;
    nm.itemNew.hItem = item;
    selected_ = item;
    // A selected item inside collapsed parents opens them.
    for (TreeItem p = item ? items_[item].parent : 0; p; p = items_[p].parent)
        items_[p].expanded = true;
    ensureVisible(item);
    updateScrollBar();
    invalidate();
    sendNotify(nm.hdr, TVN_SELCHANGEDA);
    return true;
}

std::vector<TreeItem> TreeView::visibleItems() const {
    std::vector<TreeItem> out;
    std::vector<TreeItem> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const TreeItem h = stack.back();
        stack.pop_back();
        out.push_back(h);
        const Node& n = items_.at(h);
        if (n.expanded) stack.insert(stack.end(), n.children.rbegin(), n.children.rend());
    }
    return out;
}

int TreeView::rowOf(TreeItem item) const {
    const std::vector<TreeItem> rows = visibleItems();
    auto it = std::find(rows.begin(), rows.end(), item);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

TreeItem TreeView::next(TreeItem item, uint32_t how) const {
    switch (how) {
        case TVGN_ROOT:
            return roots_.empty() ? 0 : roots_.front();
        case TVGN_CARET:
            return selected_;
        case TVGN_PARENT: {
            auto it = items_.find(item);
            return it == items_.end() ? 0 : it->second.parent;
        }
        case TVGN_CHILD: {
            if (item == TVI_ROOT || item == 0) return roots_.empty() ? 0 : roots_.front();
            auto it = items_.find(item);
            return it == items_.end() || it->second.children.empty() ? 0
                                                                     : it->second.children.front();
        }
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            const std::vector<TreeItem>* list = siblingsOf(item);
            if (!list) return 0;
            auto it = std::find(list->begin(), list->end(), item);
            if (how == TVGN_NEXT) return it + 1 == list->end() ? 0 : *(it + 1);
            return it == list->begin() ? 0 : *(it - 1);
        }
        case TVGN_FIRSTVISIBLE: {
            const std::vector<TreeItem> rows = visibleItems();
            return top_ < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(top_)] : 0;
        }
        case TVGN_NEXTVISIBLE: {
            const std::vector<TreeItem> rows = visibleItems();
            auto it = std::find(rows.begin(), rows.end(), item);
            return it == rows.end() || it + 1 == rows.end() ? 0 : *(it + 1);
        }
        default:
            return 0;
    }
}

// ---- geometry

int TreeView::rowHeight() const {
    const int h = font()->metrics().tmHeight + 2;
    return h > 0 ? h : 1;
}

int TreeView::pageRows() const {
    Rect c = clientRect();
    if (hasBorder()) c.bottom -= 4;
    return std::max(1, c.height() / rowHeight());
}

bool TreeView::rootLines() const {
    return (style() & TVS_LINESATROOT) && (style() & (TVS_HASLINES | TVS_HASBUTTONS));
}

int TreeView::labelLeft(TreeItem item) const {
    const int in = hasBorder() ? 2 : 0;
    return in + (depth(item) + (rootLines() ? 1 : 0)) * kIndent + 2;
}

Rect TreeView::labelRect(TreeItem item, int row) const {
    DeviceContext dc;
    dc.selectFont(font());
    const int in = hasBorder() ? 2 : 0;
    const int y = in + (row - top_) * rowHeight();
    const int left = labelLeft(item);
    return {left, y, left + dc.getTextExtent(text(item)).cx + 4, y + rowHeight()};
}

TvHitTestInfo TreeView::hitTest(Point p) const {
    TvHitTestInfo info;
    info.pt = p;
    info.flags = TVHT_NOWHERE;
    const int in = hasBorder() ? 2 : 0;
    if (p.y < in) return info;
    const int row = top_ + (p.y - in) / rowHeight();
    const std::vector<TreeItem> rows = visibleItems();
    if (row < 0 || row >= static_cast<int>(rows.size())) return info;
    const TreeItem item = rows[static_cast<size_t>(row)];
    const Rect label = labelRect(item, row);
    const Node& n = items_.at(item);
    const bool button =
        (style() & TVS_HASBUTTONS) && !n.children.empty() && (n.parent || rootLines());
    if (label.contains(p)) {
        info.flags = TVHT_ONITEMLABEL;
    } else if (p.x < label.left && button && p.x >= label.left - kIndent - 2) {
        info.flags = TVHT_ONITEMBUTTON;
    } else if (p.x < label.left) {
        info.flags = TVHT_ONITEMINDENT;
    } else {
        return info;
    }
    info.hItem = item;
    return info;
}

// ---- scrolling

void TreeView::setTop(int row) {
    const int rows = static_cast<int>(visibleItems().size());
    row = std::clamp(row, 0, std::max(0, rows - pageRows()));
    if (row == top_) return;
    top_ = row;
    updateScrollBar();
    invalidate();
}

void TreeView::ensureVisible(TreeItem item) {
    const int row = rowOf(item);
    if (row < 0) return;
    if (row < top_) setTop(row);
    if (row >= top_ + pageRows()) setTop(row - pageRows() + 1);
}

void TreeView::updateScrollBar() {
    if (!handle()) return;
    ScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    const int rows = static_cast<int>(visibleItems().size());
    si.nMax = rows > 0 ? rows - 1 : 0;
    si.nPage = static_cast<uint32_t>(pageRows());
    si.nPos = top_;
    setScrollInfo(handle(), SB_VERT, si);
}

void TreeView::onSize(uint32_t, int32_t, int32_t) {
    setTop(top_);
    updateScrollBar();
}

LRESULT TreeView::onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    if (msg != WM_VSCROLL) return Control::onMessage(msg, wp, lp, handled);
    handled = true;
    const int rows = static_cast<int>(visibleItems().size());
    setTop(scrolledPosition(wp, top_, pageRows(), std::max(0, rows - pageRows())));
    return 0;
}

// ---- messages

LRESULT TreeView::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case TVM_INSERTITEMA:
            return lp ? static_cast<LRESULT>(insert(*reinterpret_cast<const TvInsertStruct*>(lp)))
                      : 0;
        case TVM_DELETEITEM:
            return erase(static_cast<TreeItem>(lp));
        case TVM_EXPAND:
            return expand(static_cast<TreeItem>(lp), static_cast<uint32_t>(wp));
        case TVM_GETCOUNT:
            return count();
        case TVM_GETNEXTITEM:
            return static_cast<LRESULT>(next(static_cast<TreeItem>(lp), static_cast<uint32_t>(wp)));
        case TVM_SELECTITEM:
            return wp == TVGN_CARET && select(static_cast<TreeItem>(lp));
        case TVM_ENSUREVISIBLE: {
            const TreeItem item = static_cast<TreeItem>(lp);
            if (!items_.count(item)) return 0;
            for (TreeItem p = items_[item].parent; p; p = items_[p].parent)
                if (!items_[p].expanded) expand(p, TVE_EXPAND);
            ensureVisible(item);
            return 1;
        }
        case TVM_GETITEMA: {
            if (!lp) return 0;
            auto* it = reinterpret_cast<TvItem*>(lp);
            auto found = items_.find(it->hItem);
            if (found == items_.end()) return 0;
            const Node& n = found->second;
            if (it->mask & TVIF_TEXT) copyTextToBuffer(n.text, it->pszText, it->cchTextMax);
            if (it->mask & TVIF_PARAM) it->lParam = n.data;
            if (it->mask & TVIF_CHILDREN) it->cChildren = n.children.empty() ? 0 : 1;
            if (it->mask & TVIF_STATE)
                it->state = ((n.expanded ? TVIS_EXPANDED : 0) |
                             (it->hItem == selected_ ? TVIS_SELECTED : 0)) &
                            it->stateMask;
            return 1;
        }
        case TVM_GETITEMRECT: {
            // wParam true: the label only; false: the whole row.
            if (!lp) return 0;
            auto* r = reinterpret_cast<Rect*>(lp);
            TreeItem item;
            std::memcpy(&item, r, sizeof item);
            const int row = rowOf(item);
            if (row < 0) return 0;
            const Rect label = labelRect(item, row);
            *r = wp ? label : Rect{0, label.top, clientRect().right, label.bottom};
            return 1;
        }
        case TVM_HITTEST: {
            if (!lp) return 0;
            auto* info = reinterpret_cast<TvHitTestInfo*>(lp);
            *info = hitTest(info->pt);
            return static_cast<LRESULT>(info->hItem);
        }
        default:
            break;
    }
    return Control::windowProc(msg, wp, lp);
}

// ---- input

void TreeView::onLButtonDown(uint32_t, Point p) {
    if (getFocus() != handle()) setFocus(handle());
    const TvHitTestInfo hit = hitTest(p);
    if (hit.flags & TVHT_ONITEMBUTTON)
        expand(hit.hItem, TVE_TOGGLE);
    else if (hit.flags & TVHT_ONITEMLABEL)
        select(hit.hItem);
}

void TreeView::onLButtonDblClk(uint32_t keys, Point p) {
    const TvHitTestInfo hit = hitTest(p);
    if (hit.flags & TVHT_ONITEMLABEL)
        expand(hit.hItem, TVE_TOGGLE);
    else
        onLButtonDown(keys, p);
}

bool TreeView::onMouseWheel(uint32_t, int32_t delta, Point) {
    setTop(top_ - 3 * delta / WHEEL_DELTA);
    return true;
}

void TreeView::onKeyDown(uint32_t vk, uint32_t, uint32_t) {
    const std::vector<TreeItem> rows = visibleItems();
    if (rows.empty()) return;
    const int row = selected_ ? rowOf(selected_) : -1;
    const int last = static_cast<int>(rows.size()) - 1;
    auto at = [&](int r) { return rows[static_cast<size_t>(std::clamp(r, 0, last))]; };
    switch (vk) {
        case VK_UP:
            select(at(row - 1));
            break;
        case VK_DOWN:
            select(at(row + 1));
            break;
        case VK_HOME:
            select(at(0));
            break;
        case VK_END:
            select(at(last));
            break;
        case VK_RIGHT:
            if (!selected_) break;
            if (!items_[selected_].expanded && !items_[selected_].children.empty())
                expand(selected_, TVE_EXPAND);
            else if (!items_[selected_].children.empty())
                select(items_[selected_].children.front());
            break;
        case VK_LEFT:
            if (!selected_) break;
            if (items_[selected_].expanded)
                expand(selected_, TVE_COLLAPSE);
            else if (items_[selected_].parent)
                select(items_[selected_].parent);
            break;
        default:
            break;
    }
}

void TreeView::onSetFocus(HWND) {
    focused_ = true;
    invalidate();
}

void TreeView::onKillFocus(HWND) {
    focused_ = false;
    invalidate();
}

// ---- painting

bool TreeView::onEraseBackground(PaintContext&) {
    return true;
}

void TreeView::paintLines(DeviceContext& dc, TreeItem item, int row) {
    const Rect label = labelRect(item, row);
    const Node& n = items_.at(item);
    const int cx = label.left - 2 - kIndent / 2;
    const int cy = label.top + rowHeight() / 2;
    const bool lines = (style() & TVS_HASLINES) && (n.parent || rootLines());
    const ColorRef dots = sys(COLOR_BTNSHADOW);
    auto dotted = [&](int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                if (((x + y) & 1) == 0) dc.setPixelV(x, y, dots);
    };
    if (lines) {
        const std::vector<TreeItem>* sib = siblingsOf(item);
        const bool lastChild = sib && sib->back() == item;
        const bool firstRoot = !n.parent && sib && sib->front() == item;
        dotted(cx, firstRoot ? cy : label.top, cx, lastChild ? cy : label.bottom - 1);
        dotted(cx, cy, label.left - 2, cy);
        // Lines of the ancestors that have siblings still to come.
        int x = cx;
        for (TreeItem a = n.parent; a; a = items_.at(a).parent) {
            x -= kIndent;
            const std::vector<TreeItem>* as = siblingsOf(a);
            if (as && as->back() != a && (items_.at(a).parent || rootLines()))
                dotted(x, label.top, x, label.bottom - 1);
        }
    }
    if ((style() & TVS_HASBUTTONS) && !n.children.empty() && (n.parent || rootLines())) {
        const Rect box{cx - kButtonBox / 2, cy - kButtonBox / 2, cx + kButtonBox / 2 + 1,
                       cy + kButtonBox / 2 + 1};
        dc.fillSolidRect(box, sys(COLOR_WINDOW));
        dc.frameRect(box, Brush{kBsSolid, sys(COLOR_BTNSHADOW)});
        dc.fillSolidRect({box.left + 2, cy, box.right - 2, cy + 1}, sys(COLOR_WINDOWTEXT));
        if (!n.expanded)
            dc.fillSolidRect({cx, box.top + 2, cx + 1, box.bottom - 2}, sys(COLOR_WINDOWTEXT));
    }
}

void TreeView::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    prepare(dc);
    const Rect c = clientRect();
    dc.fillSolidRect(c, sys(COLOR_WINDOW));
    const std::vector<TreeItem> rows = visibleItems();
    const int last = std::min(static_cast<int>(rows.size()), top_ + pageRows() + 1);
    dc.setBkMode(TRANSPARENT);
    for (int row = top_; row < last; ++row) {
        const TreeItem item = rows[static_cast<size_t>(row)];
        paintLines(dc, item, row);
        const Rect label = labelRect(item, row);
        const bool marked = item == selected_ && (focused_ || (style() & TVS_SHOWSELALWAYS));
        if (marked) dc.fillSolidRect(label, focused_ ? sys(COLOR_HIGHLIGHT) : sys(COLOR_BTNFACE));
        dc.setTextColor(marked && focused_ ? sys(COLOR_HIGHLIGHTTEXT) : sys(COLOR_WINDOWTEXT));
        Rect t{label.left + 2, label.top, label.right, label.bottom};
        dc.drawText(text(item), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (marked && focused_) StylePainter::drawFocusRect(dc, label);
    }
    if (hasBorder()) StylePainter::drawEdge(dc, c, Edge::Sunken);
}

}  // namespace plat
