#include "engine/controls/QVListEditCtrl.h"

#include "engine/controls/QVCellEditPlace.h"
#include "platform/ui/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"

QVListEditCtrl* QVListEditCtrl::create(plat::HWND list, int item, int subItem,
                                       const std::string& text) {
    if (!plat::isWindow(list)) return nullptr;
    auto* edit = new QVListEditCtrl;
    edit->list_ = list;
    edit->item_ = item;
    edit->subItem_ = subItem;
    edit->initialText_ = text.empty() ? QVCellEditPlace::cellText(list, item, subItem) : text;
    const plat::Rect rect = QVCellEditPlace::cellRect(list, item, subItem, 0, 0);
    if (!edit->createChild(list, kId, rect, kStyle)) {
        delete edit;
        return nullptr;
    }
    edit->sendMessage(plat::WM_SETFONT,
                      static_cast<plat::WPARAM>(plat::sendMessage(list, plat::WM_GETFONT)), 0);
    edit->setText(edit->initialText_);
    edit->sendMessage(plat::EM_SETSEL, 0, -1);
    plat::setFocus(edit->handle());
    return edit;
}

void QVListEditCtrl::onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) {
    if (vk == plat::VK_RETURN || vk == plat::VK_ESCAPE) {
        // Escape leaves the cell as it was: the report says nothing changed.
        if (vk == plat::VK_ESCAPE) {
            cancelled_ = true;
            setText(initialText_);
        }
        plat::setFocus(list_);
        return;
    }
    Edit::onKeyDown(vk, repeat, flags);
}

void QVListEditCtrl::onKillFocus(plat::HWND gaining) {
    Edit::onKillFocus(gaining);
    if (reported_) return;
    reported_ = true;
    const std::string result = text();
    QVCellEditPlace::reportEdit(list_, kId, item_, subItem_, cancelled_ ? nullptr : &result);
    postMessage(plat::WM_CLOSE);
}

plat::LRESULT QVListEditCtrl::windowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) {
    if (msg == plat::WM_KEYDOWN && (wp == plat::VK_RETURN || wp == plat::VK_ESCAPE)) {
        onKeyDown(static_cast<uint32_t>(wp), 1, 0);
        return 0;
    }
    return plat::Edit::windowProc(msg, wp, lp);
}

void QVListEditCtrl::postNcDestroy() {
    delete this;
}
