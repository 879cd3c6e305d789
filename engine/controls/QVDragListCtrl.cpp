/*
 * Implements a report list with a current cell, in-place cell editors and row reordering by mouse.
 * A click or the Left and Right keys set currentColumn_, and customDraw paints that cell in the
 * focused row. Reflected notifications start a drag, drive the cell painting and store finished
 * edits. A drag runs from beginDrag through onMouseMove to onLButtonUp, which drops the row
 * through moveItem. currentColumn_ is a position in the header's order, while editors and texts
 * use column indices, so columnOrder and columnAtOrder convert between the two.
 */
#include "engine/controls/QVDragListCtrl.h"

#include <algorithm>

#include "engine/controls/QVListEditCtrl.h"
#include "engine/controls/QVListListCtrl.h"
#include "platform/gfx/SysColor.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/Header.h"
#include "platform/ui/widgets/HeaderDefs.h"
#include "platform/ui/widgets/StylePainter.h"

using namespace plat;

namespace {
constexpr int kEmptyGap = 10;
}  // namespace

void QVDragListCtrl::registerDialogClass() {
    Dialog::registerControlClass(kClassName, [] {
        auto* list = new QVDragListCtrl;
        list->setAutoDelete(true);
        return list;
    });
}

void QVDragListCtrl::addColumn(int index, const char* title, int width) {
    std::string text = title ? title : "";
    LvColumn c;
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    c.fmt = LVCFMT_LEFT;
    c.cx = width;
    c.pszText = text.data();
    sendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c));
}

int QVDragListCtrl::headerCount() const {
    return static_cast<int>(plat::sendMessage(header(), HDM_GETITEMCOUNT));
}

// The header fills the array from left to right with column indices. With {2, 0, 1}, column 0 is
// at position 1.
int QVDragListCtrl::columnOrder(int column) const {
    const int n = headerCount();
    if (n <= 0) return -1;
    std::vector<int> order(static_cast<size_t>(n));
    plat::sendMessage(header(), HDM_GETORDERARRAY, static_cast<WPARAM>(n),
                      reinterpret_cast<LPARAM>(order.data()));
    for (int i = 0; i < n; ++i)
        if (order[static_cast<size_t>(i)] == column) return i;
    return -1;
}

int QVDragListCtrl::columnAtOrder(int position) const {
    if (position < 0) return -1;
    return static_cast<int>(
        plat::sendMessage(header(), HDM_ORDERTOINDEX, static_cast<WPARAM>(position)));
}

void QVDragListCtrl::ensureColumnVisible(int column) {
    if (column < 0 || count() == 0) return;
    const int position = columnOrder(column);
    if (position < 0) return;
    int offset = 0;
    for (int i = 0; i < position; ++i)
        offset += static_cast<int>(
            plat::sendMessage(handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(columnAtOrder(i))));
    const int width = static_cast<int>(
        plat::sendMessage(handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
    // The bounds of row 0 carry the horizontal scroll, so at least one row is needed. With widths
    // 100, 80 and 60 scrolled by 150, bounds.left is -150; position 1 has offset 100, so left is
    // -50 and scrollBy(-50, 0) brings that column to the left edge.
    Rect bounds;
    if (!itemRect(0, LVIR_BOUNDS, bounds)) return;
    const Rect client = clientRect();
    const int left = bounds.left + offset;
    if (left < 0 || left + width > client.right) scrollBy(left, 0);
}

// ---- painting

void QVDragListCtrl::onPaintEmpty(DeviceContext& dc, const Rect& area) {
    Rect r = clientRect();
    r.top = area.top + kEmptyGap;
    if (r.isEmpty()) return;
    dc.fillSolidRect(r, StylePainter::color(COLOR_WINDOW));
    const int oldMode = dc.setBkMode(TRANSPARENT);
    const ColorRef oldColor = dc.setTextColor(StylePainter::color(COLOR_WINDOWTEXT));
    dc.drawText(kEmptyText, r, DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
    dc.setTextColor(oldColor);
    dc.setBkMode(oldMode);
}

// The answer to one stage asks the control for the next: items, then the sub-items of the focused
// row, then the moment after a sub-item was painted, when the current cell is drawn over it.
LRESULT QVDragListCtrl::customDraw(NmLvCustomDraw& cd) {
    const uint32_t stage = cd.nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (stage == CDDS_ITEMPREPAINT)
        return (cd.nmcd.uItemState & CDIS_FOCUS) ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT;
    if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM))
        return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    if (stage != (CDDS_ITEMPOSTPAINT | CDDS_SUBITEM) || !cd.nmcd.hdc) return CDRF_DODEFAULT;
    if (!(cd.nmcd.uItemState & CDIS_FOCUS) || currentColumn_ < 0 ||
        columnOrder(cd.iSubItem) != currentColumn_)
        return CDRF_DODEFAULT;
    const int item = static_cast<int>(cd.nmcd.dwItemSpec);
    Rect bounds;
    if (!itemRect(item, LVIR_BOUNDS, bounds)) return CDRF_DODEFAULT;
    Rect r = cd.nmcd.rc;
    r.top = bounds.top;
    r.bottom = bounds.bottom;
    // For the first column the cell is narrowed to the label, which leaves the item's icon
    // uncovered.
    if (cd.iSubItem == 0) {
        Rect label;
        if (itemRect(item, LVIR_LABEL, label)) {
            r.left = label.left;
            r.right = label.right;
        }
    }
    DeviceContext& dc = *cd.nmcd.hdc;
    dc.fillSolidRect(r, StylePainter::color(COLOR_BTNFACE));
    const int blank = dc.getTextExtent(" ").cx;
    // The text keeps a margin of two blanks on both sides: with a blank 4 wide, a cell from 100 to
    // 180 gets text from 108 to 172. In a very narrow cell nothing is left and the text is
    // skipped.
    Rect t{r.left + 2 * blank, r.top, r.right - 2 * blank, r.bottom};
    const int oldMode = dc.setBkMode(TRANSPARENT);
    const ColorRef oldColor = dc.setTextColor(StylePainter::color(COLOR_WINDOWTEXT));
    if (!t.isEmpty())
        dc.drawText(itemText(item, cd.iSubItem), t,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.setTextColor(oldColor);
    dc.setBkMode(oldMode);
    dc.draw3dRect(r, StylePainter::color(COLOR_BTNSHADOW), StylePainter::color(COLOR_BTNFACE));
    return CDRF_SKIPDEFAULT;
}

// ---- clicks and keys

void QVDragListCtrl::onLButtonDown(uint32_t keys, Point p) {
    // The hit is taken before ensureColumnVisible may scroll, so it names the cell that was under
    // the pointer. A column the header does not know makes currentColumn_ -1, and nothing is
    // scrolled.
    LvHitTestInfo hit = hitTest(p, true);
    currentColumn_ = columnOrder(hit.iSubItem);
    ensureColumnVisible(columnAtOrder(currentColumn_));
    ListView::onLButtonDown(keys, p);
    if (hit.iItem < 0 || hit.iItem >= count()) return;
    // The first definition that fits wins, so one with mask 0 hides later ones for the same
    // column. With mask MK_CONTROL (8), a Ctrl click has keys 9 and fits, as 9 & 8 is 8; a plain
    // click has keys 1 and does not.
    for (const QVCellEditorDef& def : editors_) {
        if (def.column != hit.iSubItem) continue;
        if (def.keyMask != 0 && (def.keyMask & keys) == 0) continue;
        switch (def.kind) {
            case 1:
                QVListEditCtrl::create(handle(), hit.iItem, hit.iSubItem, def.initialText);
                break;
            case 2:
                QVListComboCtrl::create(handle(), hit.iItem, hit.iSubItem, def.initialText,
                                        def.fillChoices, def.context);
                break;
            case 3:
                QVListListCtrl::create(handle(), hit.iItem, hit.iSubItem, def.initialText,
                                       def.fillChoices, def.context);
                break;
            default:
                break;
        }
        setItemState(hit.iItem, LVIS_FOCUSED, LVIS_FOCUSED);
        break;
    }
}

void QVDragListCtrl::onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) {
    if (vk != VK_LEFT && vk != VK_RIGHT) {
        ListView::onKeyDown(vk, repeat, flags);
        return;
    }
    const int last = headerCount() - 1;
    // -1 means no current cell and is reached by pressing Left at position 0, while Right stops at
    // the last column. With three columns the value stays within -1 to 2.
    const int next =
        vk == VK_LEFT ? std::max(currentColumn_ - 1, -1) : std::min(currentColumn_ + 1, last);
    if (next == currentColumn_) return;
    currentColumn_ = next;
    ensureColumnVisible(columnAtOrder(currentColumn_));
    const int focus = static_cast<int>(
        plat::sendMessage(handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    Rect r;
    if (focus >= 0 && itemRect(focus, LVIR_BOUNDS, r)) invalidate(&r);
}

// ---- notifications

bool QVDragListCtrl::onReflectedNotify(NmHdr& hdr, LRESULT& result) {
    if (hdr.code == LVN_BEGINDRAG) {
        beginDrag(reinterpret_cast<const NmListView&>(hdr));
        result = 0;
        return true;
    }
    if (hdr.code == NM_CUSTOMDRAW) {
        result = customDraw(reinterpret_cast<NmLvCustomDraw&>(hdr));
        return true;
    }
    if (hdr.code == LVN_ENDLABELEDITA) {
        endLabelEdit(reinterpret_cast<const NmLvDispInfo&>(hdr));
        result = 0;
        return true;
    }
    return false;
}

void QVDragListCtrl::endLabelEdit(const NmLvDispInfo& info) {
    // A null text means that the edit was cancelled; the parent is then not told.
    if (!info.item.pszText) return;
    LvItem sub;
    sub.iSubItem = info.item.iSubItem;
    sub.pszText = info.item.pszText;
    plat::sendMessage(handle(), LVM_SETITEMTEXTA, static_cast<WPARAM>(info.item.iItem),
                      reinterpret_cast<LPARAM>(&sub));
    // Posted after the text is stored, so the parent can read it from the list; the message
    // carries indices and no pointer.
    if (HWND p = parent())
        plat::postMessage(p, WM_QV_LABELEDITED, static_cast<WPARAM>(info.item.iItem),
                          static_cast<LPARAM>(info.item.iSubItem));
}

// ---- dragging

void QVDragListCtrl::beginDrag(const NmListView& nm) {
    // Rows the owner holds cannot be inserted, so a move could only lose one.
    if (style() & LVS_OWNERDATA) return;
    if (nm.iItem < 0 || nm.iItem >= count()) return;
    Point origin;
    // LVM_CREATEDRAGIMAGE leaves the image list to the caller, hence the unique_ptr, and writes
    // the image's top left corner to origin. Without an image the drag still runs, just unseen.
    dragImage_.reset(reinterpret_cast<ImageList*>(
        plat::sendMessage(handle(), LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(nm.iItem),
                          reinterpret_cast<LPARAM>(&origin))));
    dragging_ = true;
    dragItem_ = nm.iItem;
    if (dragImage_) {
        // The hot spot is the pointer's place inside the image: action point (50, 40) and origin
        // (30, 32) give (20, 8).
        ImageList::beginDrag(dragImage_.get(), 0,
                             {nm.ptAction.x - origin.x, nm.ptAction.y - origin.y});
        ImageList::dragEnter(handle(), nm.ptAction);
    }
    // Capture lets the button release reach onLButtonUp even outside the list.
    setCapture(handle());
}

void QVDragListCtrl::onMouseMove(uint32_t keys, Point p) {
    if (!dragging_) {
        ListView::onMouseMove(keys, p);
        return;
    }
    if (dragImage_) ImageList::dragMove(p);
    // Scrolling comes from mouse moves alone: one row for each move above or below the rows, none
    // while the pointer rests.
    const Rect area = itemArea();
    if (p.y < area.top)
        scrollDuringDrag(true);
    else if (p.y >= area.bottom)
        scrollDuringDrag(false);
}

void QVDragListCtrl::scrollDuringDrag(bool up) {
    // The drag image is hidden while the rows move, as it would otherwise leave traces;
    // updateWindow repaints them before it is shown again.
    if (dragImage_) ImageList::dragShowNolock(false);
    const int height = rowHeight();
    if (up) {
        scrollBy(0, -height);
    } else {
        scrollBy(0, height);
        Rect r;
        if (itemRect(topIndex() + countPerPage() - 1, LVIR_BOUNDS, r)) invalidate(&r);
    }
    updateWindow();
    if (dragImage_) ImageList::dragShowNolock(true);
}

void QVDragListCtrl::onLButtonUp(uint32_t keys, Point p) {
    if (!dragging_) {
        ListView::onLButtonUp(keys, p);
        return;
    }
    if (dragImage_) {
        ImageList::dragLeave(handle());
        ImageList::endDrag();
        dragImage_.reset();
    }
    dragging_ = false;
    if (getCapture() == handle()) releaseCapture();
    const LvHitTestInfo hit = hitTest(p, false);
    if (hit.iItem >= 0 && hit.iItem != dragItem_) moveItem(dragItem_, hit.iItem);
}

// The copy goes in before the row at to, then the original is deleted, at from + 1 if the
// insertion pushed it down. With rows A B C D, moving 0 to 2 gives A B A C D, then B A C D; moving
// 3 to 1 gives A D B C D, then index 4 goes and A D B C is left.
bool QVDragListCtrl::moveItem(int from, int to) {
    if (from == to || from < 0 || to < 0) return false;
    if (!copyItem(from, to)) return false;
    plat::sendMessage(handle(), LVM_DELETEITEM, static_cast<WPARAM>(from <= to ? from : from + 1));
    return true;
}

// Copies the texts, the image and lParam, but not item state such as the selection. lParam is
// copied as a value, so both rows then carry the same one.
bool QVDragListCtrl::copyItem(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= count() || (style() & LVS_OWNERDATA))
        return false;
    LvItem row;
    row.mask = LVIF_IMAGE | LVIF_PARAM;
    row.iItem = from;
    if (!plat::sendMessage(handle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&row))) return false;
    std::string text = itemText(from, 0);
    LvItem add;
    add.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    add.iItem = to;
    add.pszText = text.data();
    add.iImage = row.iImage;
    add.lParam = row.lParam;
    const int at = static_cast<int>(
        plat::sendMessage(handle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&add)));
    if (at < 0) return false;
    // An insertion above the source has moved it one row down: copying 3 to 1 reads the remaining
    // columns from row 4.
    const int source = from > at ? from + 1 : from;
    for (int c = 1; c < columnCount(); ++c) {
        std::string t = itemText(source, c);
        LvItem sub;
        sub.iSubItem = c;
        sub.pszText = t.data();
        plat::sendMessage(handle(), LVM_SETITEMTEXTA, static_cast<WPARAM>(at),
                          reinterpret_cast<LPARAM>(&sub));
    }
    return true;
}
