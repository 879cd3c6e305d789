/*
 * Opens a multiple-choice list box over one cell, fills it from the owner's callback and gives it
 * the focus. Losing the focus drives the rest: the chosen texts are joined and reported, and a
 * posted close leads to the deletion of the object.
 */
#include "engine/controls/QVListListCtrl.h"

#include <vector>

#include "engine/controls/QVCellEditPlace.h"
#include "platform/ui/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"

namespace {

constexpr int kRows = 6;
// Stops the filling when the callback never answers false.
constexpr int kMaxChoices = 10000;

}  // namespace

QVListListCtrl* QVListListCtrl::create(plat::HWND list, int item, int subItem,
                                       const std::string& text, QVFillChoices fillChoices,
                                       void* context) {
    if (!plat::isWindow(list)) return nullptr;
    auto* box = new QVListListCtrl;
    box->list_ = list;
    box->item_ = item;
    box->subItem_ = subItem;
    box->initialText_ = text;
    const plat::Rect rect = QVCellEditPlace::cellRect(list, item, subItem, kRows, 0);
    if (!box->createChild(list, kId, rect, kStyle)) {
        delete box;
        return nullptr;
    }
    box->sendMessage(plat::WM_SETFONT,
                     static_cast<plat::WPARAM>(plat::sendMessage(list, plat::WM_GETFONT)), 0);
    std::string choice;
    for (int i = 0; fillChoices && i < kMaxChoices && fillChoices(i, choice, context); ++i) {
        box->sendMessage(plat::LB_ADDSTRING, 0, reinterpret_cast<plat::LPARAM>(choice.c_str()));
        choice.clear();
    }
    plat::setFocus(box->handle());
    return box;
}

// Asks for the number of chosen rows first, to size the index array, then fetches the texts one by
// one. Rows 1 and 3 of A, B, C, D give "B;D".
std::string QVListListCtrl::chosen() {
    const auto count = sendMessage(plat::LB_GETSELCOUNT);
    if (count <= 0) return {};
    std::vector<int32_t> selected(static_cast<size_t>(count));
    const auto got = sendMessage(plat::LB_GETSELITEMS, static_cast<plat::WPARAM>(count),
                                 reinterpret_cast<plat::LPARAM>(selected.data()));
    std::string out;
    for (plat::LRESULT i = 0; i < got; ++i) {
        const auto index = static_cast<plat::WPARAM>(selected[static_cast<size_t>(i)]);
        const auto len = sendMessage(plat::LB_GETTEXTLEN, index, 0);
        // One byte more than the length, for the terminating zero; a failed length query still
        // leaves a valid empty string.
        std::vector<char> buffer(static_cast<size_t>(len > 0 ? len : 0) + 1, '\0');
        sendMessage(plat::LB_GETTEXT, index, reinterpret_cast<plat::LPARAM>(buffer.data()));
        if (!out.empty()) out += ";";
        out += buffer.data();
    }
    return out;
}

void QVListListCtrl::onKillFocus(plat::HWND gaining) {
    ListBox::onKillFocus(gaining);
    // Closing the box can take the focus away again; the flag keeps that from sending a second
    // report.
    if (reported_) return;
    reported_ = true;
    const std::string result = chosen();
    // Nothing chosen is a cancelled edit, not the old text written back.
    QVCellEditPlace::reportEdit(list_, kId, item_, subItem_, result.empty() ? nullptr : &result);
    // Posted, not sent: the close destroys the window and with it this object, which is still
    // running this handler.
    postMessage(plat::WM_CLOSE);
}

plat::LRESULT QVListListCtrl::windowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) {
    if (msg == plat::WM_KEYDOWN && (wp == plat::VK_RETURN || wp == plat::VK_ESCAPE)) {
        // Nothing to do with them: the box ends only by losing the focus.
        return 0;
    }
    return plat::ListBox::windowProc(msg, wp, lp);
}

void QVListListCtrl::postNcDestroy() {
    delete this;
}
