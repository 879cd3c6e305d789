#pragma once
// Numbers and records of the list view (report view) with the desktop's
// values.
#include <cstdint>

#include "platform/ui/Types.h"
#include "platform/ui/widgets/NotifyDefs.h"

namespace plat {

constexpr uint32_t LVS_REPORT = 0x1;
constexpr uint32_t LVS_TYPEMASK = 0x3;
constexpr uint32_t LVS_SINGLESEL = 0x4;
constexpr uint32_t LVS_SHOWSELALWAYS = 0x8;
constexpr uint32_t LVS_EDITLABELS = 0x200;
constexpr uint32_t LVS_OWNERDATA = 0x1000;
constexpr uint32_t LVS_NOCOLUMNHEADER = 0x4000;
constexpr uint32_t LVS_NOSORTHEADER = 0x8000;

constexpr uint32_t LVS_EX_GRIDLINES = 0x1;
constexpr uint32_t LVS_EX_FULLROWSELECT = 0x20;

constexpr uint32_t LVM_SETIMAGELIST = 0x1003;
constexpr uint32_t LVM_GETITEMCOUNT = 0x1004;
constexpr uint32_t LVM_GETITEMA = 0x1005;
constexpr uint32_t LVM_SETITEMA = 0x1006;
constexpr uint32_t LVM_INSERTITEMA = 0x1007;
constexpr uint32_t LVM_DELETEITEM = 0x1008;
constexpr uint32_t LVM_DELETEALLITEMS = 0x1009;
constexpr uint32_t LVM_GETNEXTITEM = 0x100C;
constexpr uint32_t LVM_GETITEMRECT = 0x100E;
constexpr uint32_t LVM_HITTEST = 0x1012;
constexpr uint32_t LVM_ENSUREVISIBLE = 0x1013;
constexpr uint32_t LVM_SCROLL = 0x1014;
constexpr uint32_t LVM_REDRAWITEMS = 0x1015;
constexpr uint32_t LVM_GETCOLUMNA = 0x1019;
constexpr uint32_t LVM_SETCOLUMNA = 0x101A;
constexpr uint32_t LVM_INSERTCOLUMNA = 0x101B;
constexpr uint32_t LVM_DELETECOLUMN = 0x101C;
constexpr uint32_t LVM_GETCOLUMNWIDTH = 0x101D;
constexpr uint32_t LVM_SETCOLUMNWIDTH = 0x101E;
constexpr uint32_t LVM_GETHEADER = 0x101F;
constexpr uint32_t LVM_CREATEDRAGIMAGE = 0x1021;
constexpr uint32_t LVM_GETTOPINDEX = 0x1027;
constexpr uint32_t LVM_GETCOUNTPERPAGE = 0x1028;
constexpr uint32_t LVM_SETITEMSTATE = 0x102B;
constexpr uint32_t LVM_GETITEMSTATE = 0x102C;
constexpr uint32_t LVM_GETITEMTEXTA = 0x102D;
constexpr uint32_t LVM_SETITEMTEXTA = 0x102E;
constexpr uint32_t LVM_SETITEMCOUNT = 0x102F;
constexpr uint32_t LVM_GETSELECTEDCOUNT = 0x1032;
constexpr uint32_t LVM_SETEXTENDEDLISTVIEWSTYLE = 0x1036;
constexpr uint32_t LVM_GETEXTENDEDLISTVIEWSTYLE = 0x1037;
constexpr uint32_t LVM_GETSUBITEMRECT = 0x1038;
constexpr uint32_t LVM_SUBITEMHITTEST = 0x1039;
constexpr uint32_t LVM_SETCOLUMNORDERARRAY = 0x103A;
constexpr uint32_t LVM_GETCOLUMNORDERARRAY = 0x103B;

constexpr uint32_t LVIF_TEXT = 0x1;
constexpr uint32_t LVIF_IMAGE = 0x2;
constexpr uint32_t LVIF_PARAM = 0x4;
constexpr uint32_t LVIF_STATE = 0x8;
constexpr uint32_t LVIS_FOCUSED = 0x1;
constexpr uint32_t LVIS_SELECTED = 0x2;
constexpr uint32_t LVNI_ALL = 0x0;
constexpr uint32_t LVNI_FOCUSED = 0x1;
constexpr uint32_t LVNI_SELECTED = 0x2;
constexpr int32_t LVIR_BOUNDS = 0;
constexpr int32_t LVIR_ICON = 1;
constexpr int32_t LVIR_LABEL = 2;
constexpr uint32_t LVSIL_SMALL = 1;
constexpr uint32_t LVSICF_NOINVALIDATEALL = 0x1;
constexpr uint32_t LVSICF_NOSCROLL = 0x2;

constexpr uint32_t LVHT_NOWHERE = 0x1;
constexpr uint32_t LVHT_ONITEMICON = 0x2;
constexpr uint32_t LVHT_ONITEMLABEL = 0x4;
constexpr uint32_t LVHT_ONITEM = 0xE;
constexpr uint32_t LVHT_ABOVE = 0x8;
constexpr uint32_t LVHT_BELOW = 0x10;
constexpr uint32_t LVHT_TORIGHT = 0x20;
constexpr uint32_t LVHT_TOLEFT = 0x40;

constexpr uint32_t LVCF_FMT = 0x1;
constexpr uint32_t LVCF_WIDTH = 0x2;
constexpr uint32_t LVCF_TEXT = 0x4;
constexpr uint32_t LVCF_SUBITEM = 0x8;
constexpr uint32_t LVCF_ORDER = 0x20;
constexpr int32_t LVCFMT_LEFT = 0x0;
constexpr int32_t LVCFMT_RIGHT = 0x1;
constexpr int32_t LVCFMT_CENTER = 0x2;

constexpr uint32_t LVN_ITEMCHANGING = notifyCode(-100);
constexpr uint32_t LVN_ITEMCHANGED = notifyCode(-101);
constexpr uint32_t LVN_ENDLABELEDITA = notifyCode(-106);
constexpr uint32_t LVN_COLUMNCLICK = notifyCode(-108);
constexpr uint32_t LVN_BEGINDRAG = notifyCode(-109);
constexpr uint32_t LVN_GETDISPINFOA = notifyCode(-150);

// The text a display-info request may fill: LVN_GETDISPINFO buffers hold
// this many bytes.
constexpr int kListViewTextMax = 260;

struct LvItem {
    uint32_t mask = 0;
    int32_t iItem = 0;
    int32_t iSubItem = 0;
    uint32_t state = 0;
    uint32_t stateMask = 0;
    char* pszText = nullptr;
    int32_t cchTextMax = 0;
    int32_t iImage = 0;
    intptr_t lParam = 0;
};

struct LvColumn {
    uint32_t mask = 0;
    int32_t fmt = 0;
    int32_t cx = 0;
    char* pszText = nullptr;
    int32_t cchTextMax = 0;
    int32_t iSubItem = 0;
    int32_t iImage = 0;
    int32_t iOrder = 0;
};

struct LvHitTestInfo {
    Point pt;
    uint32_t flags = 0;
    int32_t iItem = -1;
    int32_t iSubItem = 0;
};

struct NmListView {
    NmHdr hdr;
    int32_t iItem = -1;
    int32_t iSubItem = 0;
    uint32_t uNewState = 0;
    uint32_t uOldState = 0;
    uint32_t uChanged = 0;
    Point ptAction;
    intptr_t lParam = 0;
};

// A click's record: the list-view record and the modifier keys held.
struct NmItemActivate : NmListView {
    uint32_t uKeyFlags = 0;
};

struct NmLvDispInfo {
    NmHdr hdr;
    LvItem item;
};

struct NmLvCustomDraw {
    NmCustomDraw nmcd;
    ColorRef clrText = 0;
    ColorRef clrTextBk = 0;
    int32_t iSubItem = 0;
};

}  // namespace plat
