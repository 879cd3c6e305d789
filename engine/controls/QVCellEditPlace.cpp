#include "engine/controls/QVCellEditPlace.h"

#include <vector>

#include "platform/ui/Messages.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ListViewDefs.h"

namespace QVCellEditPlace {

plat::Rect cellRect(plat::HWND list, int item, int subItem, int extraRows, int extraPixels) {
    int offset = 0;
    for (int c = 0; c < subItem; ++c)
        offset += static_cast<int>(plat::sendMessage(list, plat::LVM_GETCOLUMNWIDTH, c, 0));
    plat::Rect bounds;
    bounds.left = plat::LVIR_BOUNDS;
    plat::sendMessage(list, plat::LVM_GETITEMRECT, static_cast<plat::WPARAM>(item),
                      reinterpret_cast<plat::LPARAM>(&bounds));
    const plat::Rect client = plat::getClientRect(list);
    const int start = bounds.left + offset;
    if (start < 0 || start > client.right) {
        plat::sendMessage(list, plat::LVM_SCROLL, static_cast<plat::WPARAM>(start), 0);
        bounds.left -= start;
    }
    plat::Rect r;
    r.left = bounds.left + offset;
    r.right =
        r.left + static_cast<int>(plat::sendMessage(list, plat::LVM_GETCOLUMNWIDTH, subItem, 0));
    if (r.right > client.right) r.right = client.right;
    r.top = bounds.top;
    const int rowHeight = bounds.bottom - bounds.top;
    r.bottom = extraRows ? r.top + extraRows * rowHeight + extraPixels : bounds.bottom;
    return r;
}

std::string cellText(plat::HWND list, int item, int subItem) {
    std::vector<char> buffer(plat::kListViewTextMax + 1, '\0');
    plat::LvItem lv;
    lv.mask = plat::LVIF_TEXT;
    lv.iItem = item;
    lv.iSubItem = subItem;
    lv.pszText = buffer.data();
    lv.cchTextMax = static_cast<int32_t>(buffer.size());
    plat::sendMessage(list, plat::LVM_GETITEMTEXTA, static_cast<plat::WPARAM>(item),
                      reinterpret_cast<plat::LPARAM>(&lv));
    return std::string(buffer.data());
}

void reportEdit(plat::HWND list, uint32_t editorId, int item, int subItem,
                const std::string* text) {
    std::string copy = text ? *text : std::string();
    plat::NmLvDispInfo info;
    info.hdr.hwndFrom = list;
    info.hdr.idFrom = editorId;
    info.hdr.code = plat::LVN_ENDLABELEDITA;
    info.item.mask = plat::LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = subItem;
    info.item.pszText = text ? copy.data() : nullptr;
    info.item.cchTextMax = static_cast<int32_t>(copy.size());
    plat::sendMessage(plat::getParent(list), plat::WM_NOTIFY, plat::getDlgCtrlId(list),
                      reinterpret_cast<plat::LPARAM>(&info));
}

}  // namespace QVCellEditPlace
