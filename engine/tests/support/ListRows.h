#pragma once
// Fills a report list through its messages, as an owner would: columns of
// given widths, and rows "r<i>" whose sub-items read "r<i>.<s>".
#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/widgets/ListViewDefs.h"

inline void insertListColumns(plat::Window& list, const int* widths, int count) {
    for (int c = 0; c < count; ++c) {
        plat::LvColumn col;
        col.mask = plat::LVCF_WIDTH;
        col.cx = widths[c];
        list.sendMessage(plat::LVM_INSERTCOLUMNA, static_cast<plat::WPARAM>(c),
                         reinterpret_cast<plat::LPARAM>(&col));
    }
}

// paramBase >= 0 gives row i the item data paramBase + i.
inline void insertListRows(plat::Window& list, int rows, int columns, int paramBase = -1) {
    for (int i = 0; i < rows; ++i) {
        std::string t = "r" + std::to_string(i);
        plat::LvItem it;
        it.mask = plat::LVIF_TEXT;
        it.iItem = i;
        it.pszText = t.data();
        if (paramBase >= 0) {
            it.mask |= plat::LVIF_PARAM;
            it.lParam = paramBase + i;
        }
        list.sendMessage(plat::LVM_INSERTITEMA, 0, reinterpret_cast<plat::LPARAM>(&it));
        for (int s = 1; s < columns; ++s) {
            std::string st = t + "." + std::to_string(s);
            plat::LvItem sub;
            sub.iSubItem = s;
            sub.pszText = st.data();
            list.sendMessage(plat::LVM_SETITEMTEXTA, static_cast<plat::WPARAM>(i),
                             reinterpret_cast<plat::LPARAM>(&sub));
        }
    }
}
