/*
 * Places an edit box over one list cell and hands its outcome to the list's owner, with a null
 * text standing for a cancelled edit.
 */
#include "engine/controls/QVListEditCtrl.h"

#include "engine/controls/QVCellEditPlace.h"

QVListEditCtrl* QVListEditCtrl::create(plat::HWND list, int item, int subItem,
                                       const std::string& text) {
    if (!plat::isWindow(list)) return nullptr;
    auto* edit = new QVListEditCtrl;
    edit->list_ = list;
    edit->item_ = item;
    edit->subItem_ = subItem;
    const std::string initial =
        text.empty() ? QVCellEditPlace::cellText(list, item, subItem) : text;
    const plat::Rect rect = QVCellEditPlace::cellRect(list, item, subItem, 0, 0);
    // Without a window nothing would delete the box later, so it is freed here.
    if (!edit->open(list, rect, initial, true)) {
        delete edit;
        return nullptr;
    }
    return edit;
}

void QVListEditCtrl::reportCell(const std::string* text) {
    QVCellEditPlace::reportEdit(list_, kId, item_, subItem_, text);
}
