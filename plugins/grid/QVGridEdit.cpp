#include "plugins/grid/QVGridEdit.h"

#include "foundation/QVTraceManager.h"
#include "platform/ui/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "plugins/grid/QVGridEditEnd.h"

QVGridEdit* QVGridEdit::create(plat::HWND grid, const plat::Rect& cell, int row, int column,
                               const std::string& text) {
    if (!plat::isWindow(grid)) return nullptr;
    if (!QVGridEditEnd::fits(row, column)) {
        traceOut("failed create grid edit. row=%d column=%d", row, column);
        return nullptr;
    }
    auto* edit = new QVGridEdit;
    edit->grid_ = grid;
    edit->row_ = row;
    edit->column_ = column;
    edit->initialText_ = text;
    if (!edit->createChild(grid, kId, cell, kStyle)) {
        delete edit;
        return nullptr;
    }
    edit->sendMessage(plat::WM_SETFONT,
                      static_cast<plat::WPARAM>(plat::sendMessage(grid, plat::WM_GETFONT)), 0);
    edit->setText(text);
    const auto end = static_cast<plat::WPARAM>(text.size());
    edit->sendMessage(plat::EM_SETSEL, end, static_cast<plat::LPARAM>(end));
    edit->sendMessage(plat::EM_SCROLLCARET);
    plat::setFocus(edit->handle());
    return edit;
}

void QVGridEdit::onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) {
    if (vk == plat::VK_RETURN || vk == plat::VK_ESCAPE) {
        // Escape leaves the cell as it was: nothing is reported.
        if (vk == plat::VK_ESCAPE) {
            cancelled_ = true;
            setText(initialText_);
        }
        plat::setFocus(grid_);
        return;
    }
    Edit::onKeyDown(vk, repeat, flags);
}

void QVGridEdit::onKillFocus(plat::HWND gaining) {
    Edit::onKillFocus(gaining);
    if (reported_) return;
    reported_ = true;
    const std::string result = text();
    QVGridEditEnd::report(grid_, row_, column_, cancelled_ ? nullptr : &result);
    postMessage(plat::WM_CLOSE);
}

plat::LRESULT QVGridEdit::windowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) {
    if (msg == plat::WM_KEYDOWN && (wp == plat::VK_RETURN || wp == plat::VK_ESCAPE)) {
        onKeyDown(static_cast<uint32_t>(wp), 1, 0);
        return 0;
    }
    return plat::Edit::windowProc(msg, wp, lp);
}

void QVGridEdit::postNcDestroy() {
    delete this;
}
