#pragma once
// Numbers and records of the tab control with the desktop's values.
#include <cstdint>

#include "platform/ui/Types.h"
#include "platform/ui/widgets/NotifyDefs.h"

namespace plat {

constexpr uint32_t TCM_GETITEMCOUNT = 0x1304;
constexpr uint32_t TCM_GETITEMA = 0x1305;
constexpr uint32_t TCM_SETITEMA = 0x1306;
constexpr uint32_t TCM_INSERTITEMA = 0x1307;
constexpr uint32_t TCM_DELETEITEM = 0x1308;
constexpr uint32_t TCM_DELETEALLITEMS = 0x1309;
constexpr uint32_t TCM_GETITEMRECT = 0x130A;
constexpr uint32_t TCM_GETCURSEL = 0x130B;
constexpr uint32_t TCM_SETCURSEL = 0x130C;
constexpr uint32_t TCM_HITTEST = 0x130D;
constexpr uint32_t TCM_ADJUSTRECT = 0x1328;

constexpr uint32_t TCIF_TEXT = 0x1;
constexpr uint32_t TCIF_PARAM = 0x8;
constexpr uint32_t TCHT_NOWHERE = 0x1;
constexpr uint32_t TCHT_ONITEM = 0x6;

constexpr uint32_t TCN_SELCHANGE = notifyCode(-551);
constexpr uint32_t TCN_SELCHANGING = notifyCode(-552);

struct TcItem {
    uint32_t mask = 0;
    uint32_t dwState = 0;
    uint32_t dwStateMask = 0;
    char* pszText = nullptr;
    int32_t cchTextMax = 0;
    int32_t iImage = -1;
    intptr_t lParam = 0;
};

struct TcHitTestInfo {
    Point pt;
    uint32_t flags = 0;
};

}  // namespace plat
