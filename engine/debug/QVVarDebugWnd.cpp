/*
 * Lists the variables in scope with their types and values, and shows the content of a clicked
 * list or node variable as a tree. refresh() posts a message, whose handler calls refreshNow() to
 * read the scope into rows_; the list then draws from rows_ without going back to the variables. A
 * click looks the variable up afresh through entryOf(), because the table may have changed since
 * rows_ was filled. scope_ is asked again at each reading, and no scope gives an empty list.
 */
#include "engine/debug/QVVarDebugWnd.h"

#include <algorithm>

#include "datanode/QVDataNode.h"
#include "datanode/QVDataRoot.h"
#include "engine/debug/QVDbgList.h"
#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "engine/vars/QVVarValue.h"
#include "platform/text/Format.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ListViewDefs.h"

namespace {

constexpr plat::ColorRef kBlack = plat::rgb(0, 0, 0);
// Private to this window: the rows are to be read again.
constexpr plat::UINT kRefreshMessage = plat::WM_USER + 0x100;

plat::TreeItem insertItem(plat::TreeView& tree, plat::TreeItem parent, const std::string& text) {
    std::string copy = text;
    plat::TvInsertStruct in;
    in.hParent = parent;
    in.hInsertAfter = plat::TVI_LAST;
    in.item.mask = plat::TVIF_TEXT;
    in.item.pszText = copy.data();
    return static_cast<plat::TreeItem>(
        tree.sendMessage(plat::TVM_INSERTITEMA, 0, reinterpret_cast<plat::LPARAM>(&in)));
}

void expandItem(plat::TreeView& tree, plat::TreeItem item) {
    tree.sendMessage(plat::TVM_EXPAND, plat::TVE_EXPAND, static_cast<plat::LPARAM>(item));
}

// A node named hp with the value 10 reads "hp [10]"; a null or empty value leaves the name alone,
// and a null name counts as empty.
std::string nodeText(QVDataNode& node) {
    const char* name = node.getName();
    const char* value = node.getValue();
    if (!name) name = "";
    if (!value || !*value) return name;
    return plat::format("%s [%s]", name, value);
}

plat::Rect workArea() {
    plat::Backend* backend = plat::Ui::backend();
    if (backend) return backend->workArea();
    return {0, 0, QVVarDebugWnd::kWidth, QVVarDebugWnd::kHeight};
}

}  // namespace

QVVarDebugWnd::~QVVarDebugWnd() {
    destroyWindow();
}

bool QVVarDebugWnd::create(plat::HWND parent) {
    const plat::Rect area = workArea();
    const plat::Rect r{area.right - kWidth, 0, area.right, kHeight};
    const uint32_t style = plat::WS_CAPTION | plat::WS_VISIBLE | plat::WS_CLIPCHILDREN |
                           plat::MFS_SYNCACTIVE | plat::MFS_4THICKFRAME;
    if (!createFrame(parent, kTitle, style, r)) return false;
    updateWindow();
    return true;
}

int QVVarDebugWnd::onCreate(const plat::WindowParams& params) {
    if (plat::MiniFrame::onCreate(params) != 0) return -1;
    plat::WindowParams lp;
    lp.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_VSCROLL | plat::LVS_REPORT |
               plat::LVS_OWNERDATA | plat::LVS_SINGLESEL | plat::LVS_SHOWSELALWAYS |
               plat::LVS_NOSORTHEADER;
    lp.rect = {2, 2, 476, 318};
    lp.parent = handle();
    lp.id = kListId;
    if (!list_.create(lp)) return -1;
    list_.sendMessage(plat::LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                      plat::LVS_EX_GRIDLINES | plat::LVS_EX_FULLROWSELECT);
    QVDbgList::insertColumn(list_, 0, "変数名", 120);
    QVDbgList::insertColumn(list_, 1, "型", 80);
    QVDbgList::insertColumn(list_, 2, "値", 260);
    plat::WindowParams tp;
    tp.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_VSCROLL | plat::TVS_HASBUTTONS |
               plat::TVS_HASLINES | plat::TVS_LINESATROOT | plat::TVS_SHOWSELALWAYS;
    tp.rect = {2, 322, 476, 638};
    tp.parent = handle();
    tp.id = kTreeId;
    if (!tree_.create(tp)) return -1;
    return 0;
}

void QVVarDebugWnd::onPaint(plat::PaintContext& pc) {
    pc.fillRect(clientRect(), kBlack);
}

void QVVarDebugWnd::refresh() {
    // Nothing is read for a hidden window, and requests made while one is waiting are merged, so a
    // hundred calls before the message is handled cost one reading.
    if (!exists() || !isVisible() || refreshPosted_) return;
    refreshPosted_ = true;
    postMessage(kRefreshMessage);
}

void QVVarDebugWnd::refreshNow() {
    // Cleared before the reading, so a request made from here on posts a new message. A direct
    // call also makes a message still in the queue do nothing, as onMessage() tests the flag.
    refreshPosted_ = false;
    rows_.clear();
    std::vector<QVVarEntry*> entries;
    if (QVVarTable* scope = scope_ ? scope_() : nullptr) scope->collectScopes(entries);
    rows_.reserve(entries.size());
    for (const QVVarEntry* e : entries) rows_.push_back({e->name, e->typeName(), e->valueText()});
    if (!list_.exists()) return;
    list_.sendMessage(plat::LVM_SETITEMCOUNT, static_cast<plat::WPARAM>(rows_.size()), 0);
    list_.invalidate();
}

void QVVarDebugWnd::setShown(bool shown) {
    // Shown first, because refresh() does nothing while the window is invisible; what changed
    // while it was hidden is read now.
    showWindow(shown ? plat::SW_SHOW : plat::SW_HIDE);
    if (shown) refresh();
}

// The same position is tried first, because a name may occur in more than one scope: with rows x,
// y, x, a click on the third must not give the first. If the table has shifted, the first entry of
// that name is taken. Null means that the row is out of range, there is no scope, or the name is
// gone.
QVVarEntry* QVVarDebugWnd::entryOf(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return nullptr;
    QVVarTable* scope = scope_ ? scope_() : nullptr;
    if (!scope) return nullptr;
    std::vector<QVVarEntry*> entries;
    scope->collectScopes(entries);
    const std::string& name = rows_[static_cast<size_t>(row)].name;
    if (static_cast<size_t>(row) < entries.size() &&
        entries[static_cast<size_t>(row)]->name == name)
        return entries[static_cast<size_t>(row)];
    for (QVVarEntry* e : entries)
        if (e->name == name) return e;
    return nullptr;
}

// entry.value must not be null; showContent() checks it before the call.
void QVVarDebugWnd::addListItems(QVVarEntry& entry) {
    QVVarValue* value = entry.value;
    const plat::TreeItem root =
        insertItem(tree_, plat::TVI_ROOT, plat::format("<%s>", value->getValue().c_str()));
    std::vector<std::string> items;
    value->getItems(items);
    for (const std::string& item : items) insertItem(tree_, root, item);
    // Expanded after the items are in, since an item without children has nothing to open.
    expandItem(tree_, root);
}

void QVVarDebugWnd::showContent(int row) {
    // Cleared before the lookup, so a variable that no longer exists leaves an empty tree and not
    // the content of the last one.
    tree_.sendMessage(plat::TVM_DELETEITEM, 0, static_cast<plat::LPARAM>(plat::TVI_ROOT));
    QVVarEntry* entry = entryOf(row);
    if (!entry) return;
    selected_ = row;
    if (!entry->value) return;
    switch (entry->value->getKind()) {
        case QVVarValue::kKindList:
            addListItems(*entry);
            break;
        case QVVarValue::kKindNode:
            addNodeTree(tree_, plat::TVI_ROOT, static_cast<QVVarNode*>(entry->value)->tree());
            break;
        default:
            break;
    }
}

// Walks the tree with a stack of pending work in place of recursion, so deep data does not use up
// the call stack. A pending entry is a first child and the row it goes under; the inner loop
// inserts its whole chain of siblings in order. The last entry is taken first, which does not
// change the result, since each chain hangs under its own parent. A null node adds nothing and
// gives false.
bool QVVarDebugWnd::addNodeTree(plat::TreeView& tree, plat::TreeItem parent, QVDataNode* node) {
    if (!node) return false;
    struct Pending {
        QVDataNode* first;
        plat::TreeItem parent;
        int depth;
    };
    std::vector<Pending> pending{{node, parent, 0}};
    // Expanded last and deepest first: an item opens while its ancestors are
    // still closed, so no expansion walks the rows already shown.
    std::vector<std::pair<int, plat::TreeItem>> toExpand;
    while (!pending.empty()) {
        const Pending p = pending.back();
        pending.pop_back();
        for (QVDataNode* n = p.first; n; n = n->getNext()) {
            const plat::TreeItem item = insertItem(tree, p.parent, nodeText(*n));
            QVDataNode* child = n->getFirstChild();
            if (!child) continue;
            pending.push_back({child, item, p.depth + 1});
            if (p.depth <= kExpandedDepth) toExpand.emplace_back(p.depth, item);
        }
    }
    // For A holding B holding C, A has depth 0 and B depth 1; if both are within the limit, B is
    // expanded first, then A. C has no children and is not in the list.
    std::stable_sort(toExpand.begin(), toExpand.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& e : toExpand) expandItem(tree, e.second);
    return true;
}

plat::LRESULT QVVarDebugWnd::onNotify(plat::LPARAM lp) {
    auto* hdr = reinterpret_cast<plat::NmHdr*>(lp);
    if (!hdr || hdr->idFrom != kListId) return 0;
    if (hdr->code == plat::LVN_GETDISPINFOA) {
        auto* info = reinterpret_cast<plat::NmLvDispInfo*>(lp);
        const int i = info->item.iItem;
        if (!(info->item.mask & plat::LVIF_TEXT) || i < 0 || static_cast<size_t>(i) >= rows_.size())
            return 0;
        const Row& row = rows_[static_cast<size_t>(i)];
        QVDbgList::fillText(info->item, info->item.iSubItem == 0   ? row.name
                                        : info->item.iSubItem == 1 ? row.type
                                                                   : row.value);
    } else if (hdr->code == plat::NM_CLICK) {
        auto* item = reinterpret_cast<plat::NmItemActivate*>(lp);
        // A click below the last row carries the index -1; the sign is tested before the cast,
        // which would turn it into a huge number.
        if (item->iItem >= 0 && static_cast<size_t>(item->iItem) < rows_.size())
            showContent(item->iItem);
    }
    return 0;
}

plat::LRESULT QVVarDebugWnd::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                       bool& handled) {
    if (msg == kRefreshMessage) {
        handled = true;
        if (refreshPosted_) refreshNow();
        return 0;
    }
    if (msg == plat::WM_NOTIFY) {
        handled = true;
        return onNotify(lp);
    }
    return plat::MiniFrame::onMessage(msg, wp, lp, handled);
}
