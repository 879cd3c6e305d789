#pragma once
// Numbers and records of the header control with the desktop's values.
#include <cstdint>

#include "platform/ui/Types.h"
#include "platform/ui/widgets/NotifyDefs.h"

namespace plat {

constexpr uint32_t HDS_BUTTONS = 0x2;
constexpr uint32_t HDS_HIDDEN = 0x8;

constexpr uint32_t HDM_GETITEMCOUNT = 0x1200;
constexpr uint32_t HDM_INSERTITEMA = 0x1201;
constexpr uint32_t HDM_DELETEITEM = 0x1202;
constexpr uint32_t HDM_GETITEMA = 0x1203;
constexpr uint32_t HDM_SETITEMA = 0x1204;
constexpr uint32_t HDM_HITTEST = 0x1206;
constexpr uint32_t HDM_GETITEMRECT = 0x1207;
constexpr uint32_t HDM_ORDERTOINDEX = 0x120F;
constexpr uint32_t HDM_GETORDERARRAY = 0x1211;
constexpr uint32_t HDM_SETORDERARRAY = 0x1212;

constexpr uint32_t HDI_WIDTH = 0x1;
constexpr uint32_t HDI_TEXT = 0x2;
constexpr uint32_t HDI_FORMAT = 0x4;
constexpr uint32_t HDI_LPARAM = 0x8;
constexpr uint32_t HDI_ORDER = 0x80;

constexpr int32_t HDF_LEFT = 0x0;
constexpr int32_t HDF_RIGHT = 0x1;
constexpr int32_t HDF_CENTER = 0x2;
constexpr int32_t HDF_JUSTIFYMASK = 0x3;
constexpr int32_t HDF_STRING = 0x4000;
constexpr int32_t HDF_OWNERDRAW = 0x8000;

constexpr uint32_t HHT_NOWHERE = 0x1;
constexpr uint32_t HHT_ONHEADER = 0x2;
constexpr uint32_t HHT_ONDIVIDER = 0x4;
constexpr uint32_t HHT_ABOVE = 0x100;
constexpr uint32_t HHT_BELOW = 0x200;
constexpr uint32_t HHT_TORIGHT = 0x400;
constexpr uint32_t HHT_TOLEFT = 0x800;

constexpr uint32_t HDN_ITEMCHANGINGA = notifyCode(-300);
constexpr uint32_t HDN_ITEMCHANGEDA = notifyCode(-301);
constexpr uint32_t HDN_ITEMCLICKA = notifyCode(-302);
constexpr uint32_t HDN_DIVIDERDBLCLICKA = notifyCode(-305);
constexpr uint32_t HDN_BEGINTRACKA = notifyCode(-306);
constexpr uint32_t HDN_ENDTRACKA = notifyCode(-307);
constexpr uint32_t HDN_TRACKA = notifyCode(-308);

struct HdItem {
    uint32_t mask = 0;
    int32_t cxy = 0;
    char* pszText = nullptr;
    void* hbm = nullptr;
    int32_t cchTextMax = 0;
    int32_t fmt = 0;
    intptr_t lParam = 0;
    int32_t iImage = 0;
    int32_t iOrder = 0;
};

struct HdHitTestInfo {
    Point pt;
    uint32_t flags = 0;
    int32_t iItem = -1;
};

struct NmHeader {
    NmHdr hdr;
    int32_t iItem = -1;
    int32_t iButton = 0;
    HdItem* pitem = nullptr;
};

}  // namespace plat
