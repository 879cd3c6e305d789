#pragma once
// Numbers and records of the tree view with the desktop's values. An item
// handle (HTREEITEM) is an opaque number; 0 is no item.
#include <cstdint>

#include "platform/ui/Types.h"
#include "platform/ui/widgets/NotifyDefs.h"

namespace plat {

using TreeItem = uintptr_t;
constexpr TreeItem TVI_ROOT = static_cast<TreeItem>(-0x10000);
constexpr TreeItem TVI_FIRST = static_cast<TreeItem>(-0x0FFFF);
constexpr TreeItem TVI_LAST = static_cast<TreeItem>(-0x0FFFE);

constexpr uint32_t TVS_HASBUTTONS = 0x1;
constexpr uint32_t TVS_HASLINES = 0x2;
constexpr uint32_t TVS_LINESATROOT = 0x4;
constexpr uint32_t TVS_SHOWSELALWAYS = 0x20;

constexpr uint32_t TVM_INSERTITEMA = 0x1100;
constexpr uint32_t TVM_DELETEITEM = 0x1101;
constexpr uint32_t TVM_EXPAND = 0x1102;
constexpr uint32_t TVM_GETITEMRECT = 0x1104;
constexpr uint32_t TVM_GETCOUNT = 0x1105;
constexpr uint32_t TVM_GETNEXTITEM = 0x110A;
constexpr uint32_t TVM_SELECTITEM = 0x110B;
constexpr uint32_t TVM_GETITEMA = 0x110C;
constexpr uint32_t TVM_HITTEST = 0x1111;
constexpr uint32_t TVM_ENSUREVISIBLE = 0x1114;

constexpr uint32_t TVIF_TEXT = 0x1;
constexpr uint32_t TVIF_PARAM = 0x4;
constexpr uint32_t TVIF_STATE = 0x8;
constexpr uint32_t TVIF_CHILDREN = 0x40;
constexpr uint32_t TVIS_SELECTED = 0x2;
constexpr uint32_t TVIS_EXPANDED = 0x20;
constexpr uint32_t TVE_COLLAPSE = 0x1;
constexpr uint32_t TVE_EXPAND = 0x2;
constexpr uint32_t TVE_TOGGLE = 0x3;

constexpr uint32_t TVGN_ROOT = 0x0;
constexpr uint32_t TVGN_NEXT = 0x1;
constexpr uint32_t TVGN_PREVIOUS = 0x2;
constexpr uint32_t TVGN_PARENT = 0x3;
constexpr uint32_t TVGN_CHILD = 0x4;
constexpr uint32_t TVGN_FIRSTVISIBLE = 0x5;
constexpr uint32_t TVGN_NEXTVISIBLE = 0x6;
constexpr uint32_t TVGN_CARET = 0x9;

constexpr uint32_t TVHT_NOWHERE = 0x1;
constexpr uint32_t TVHT_ONITEMLABEL = 0x4;
constexpr uint32_t TVHT_ONITEMINDENT = 0x8;
constexpr uint32_t TVHT_ONITEMBUTTON = 0x10;

constexpr uint32_t TVN_SELCHANGEDA = notifyCode(-402);
constexpr uint32_t TVN_ITEMEXPANDEDA = notifyCode(-406);

struct TvItem {
    uint32_t mask = 0;
    TreeItem hItem = 0;
    uint32_t state = 0;
    uint32_t stateMask = 0;
    char* pszText = nullptr;
    int32_t cchTextMax = 0;
    int32_t iImage = 0;
    int32_t iSelectedImage = 0;
    int32_t cChildren = 0;
    intptr_t lParam = 0;
};

struct TvInsertStruct {
    TreeItem hParent = TVI_ROOT;
    TreeItem hInsertAfter = TVI_LAST;
    TvItem item;
};

struct TvHitTestInfo {
    Point pt;
    uint32_t flags = 0;
    TreeItem hItem = 0;
};

struct NmTreeView {
    NmHdr hdr;
    uint32_t action = 0;
    TvItem itemOld;
    TvItem itemNew;
    Point ptDrag;
};

}  // namespace plat
