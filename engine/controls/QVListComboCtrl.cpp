#include "engine/controls/QVListComboCtrl.h"

#include <vector>

#include "engine/controls/QVCellEditPlace.h"
#include "platform/text/Cp932.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"

namespace {

constexpr int kDropRows = 6;
constexpr int kDropExtra = 10;
// A list that keeps offering choices is cut here.
constexpr int kMaxChoices = 10000;

}  // namespace

QVListComboCtrl* QVListComboCtrl::create(plat::HWND list, int item, int subItem,
                                         const std::string& text, QVFillChoices fillChoices,
                                         void* context) {
    if (!plat::isWindow(list)) return nullptr;
    auto* combo = new QVListComboCtrl;
    combo->list_ = list;
    combo->item_ = item;
    combo->subItem_ = subItem;
    combo->initialText_ = text;
    combo->fillChoices_ = fillChoices;
    combo->context_ = context;
    const plat::Rect rect = QVCellEditPlace::cellRect(list, item, subItem, kDropRows, kDropExtra);
    if (!combo->createChild(list, kId, rect, kStyle)) {
        delete combo;
        return nullptr;
    }
    combo->sendMessage(plat::WM_SETFONT,
                       static_cast<plat::WPARAM>(plat::sendMessage(list, plat::WM_GETFONT)), 0);
    int match = -1;
    std::string choice;
    for (int i = 0; fillChoices && i < kMaxChoices && fillChoices(i, choice, context); ++i) {
        combo->sendMessage(plat::CB_ADDSTRING, 0, reinterpret_cast<plat::LPARAM>(choice.c_str()));
        if (match < 0 && plat::text::equalsNoCase(choice, text)) match = i;
        choice.clear();
    }
    // Only the choice the cell already holds starts selected: leaving without
    // choosing must not put a value nobody picked into the cell.
    combo->sendMessage(plat::CB_SETCURSEL, static_cast<plat::WPARAM>(match), 0);
    plat::setFocus(combo->handle());
    return combo;
}

void QVListComboCtrl::onKillFocus(plat::HWND gaining) {
    ComboBox::onKillFocus(gaining);
    // The drop-down list and the field are parts of the box.
    if (reported_ || (gaining && (gaining == handle() || plat::isChild(handle(), gaining) ||
                                  plat::getOwner(gaining) == handle())))
        return;
    reported_ = true;
    const int sel = static_cast<int>(sendMessage(plat::CB_GETCURSEL));
    if (sel < 0) {
        QVCellEditPlace::reportEdit(list_, kId, item_, subItem_, nullptr);
    } else {
        const auto len = sendMessage(plat::CB_GETLBTEXTLEN, static_cast<plat::WPARAM>(sel), 0);
        std::vector<char> buffer(static_cast<size_t>(len > 0 ? len : 0) + 1, '\0');
        sendMessage(plat::CB_GETLBTEXT, static_cast<plat::WPARAM>(sel),
                    reinterpret_cast<plat::LPARAM>(buffer.data()));
        const std::string result(buffer.data());
        QVCellEditPlace::reportEdit(list_, kId, item_, subItem_, &result);
    }
    postMessage(plat::WM_CLOSE);
}

void QVListComboCtrl::postNcDestroy() {
    delete this;
}
