#include "engine/controls/QVListComboCtrl.h"

#include "engine/controls/QVCellEditPlace.h"
#include "platform/text/Cp932.h"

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
    const plat::Rect rect = QVCellEditPlace::cellRect(list, item, subItem, kDropRows, kDropExtra);
    if (!combo->open(list, rect)) {
        delete combo;
        return nullptr;
    }
    // Without an initial text the cell's own stands for it, as in the edit box.
    const std::string current =
        text.empty() ? QVCellEditPlace::cellText(list, item, subItem) : text;
    int match = -1;
    std::string choice;
    for (int i = 0; fillChoices && i < kMaxChoices && fillChoices(i, choice, context); ++i) {
        combo->sendMessage(plat::CB_ADDSTRING, 0, reinterpret_cast<plat::LPARAM>(choice.c_str()));
        if (match < 0 && plat::text::equalsNoCase(choice, current)) match = i;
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
    if (gaining && (gaining == handle() || plat::isChild(handle(), gaining) ||
                    plat::getOwner(gaining) == handle()))
        return;
    reportChoice();
}

void QVListComboCtrl::reportCell(const std::string* text) {
    QVCellEditPlace::reportEdit(list_, kId, item_, subItem_, text);
}
