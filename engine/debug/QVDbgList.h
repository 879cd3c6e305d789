#pragma once
// What the debugger's two report lists share: their columns, and the texts
// they give an owner-data request.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/ui/widgets/ListView.h"
#include "platform/ui/widgets/ListViewDefs.h"

namespace QVDbgList {

inline void insertColumn(plat::ListView& list, int index, const char* title, int width) {
    std::string text = title;
    plat::LvColumn c;
    c.mask = plat::LVCF_TEXT | plat::LVCF_WIDTH | plat::LVCF_SUBITEM;
    c.pszText = text.data();
    c.cx = width;
    c.iSubItem = index;
    list.sendMessage(plat::LVM_INSERTCOLUMNA, static_cast<plat::WPARAM>(index),
                     reinterpret_cast<plat::LPARAM>(&c));
}

// Copies text into a display-info request's buffer, cut to its size.
inline void fillText(plat::LvItem& item, const std::string& text) {
    if (!item.pszText || item.cchTextMax <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::memcpy(item.pszText, text.data(), n);
    item.pszText[n] = '\0';
}

}  // namespace QVDbgList
