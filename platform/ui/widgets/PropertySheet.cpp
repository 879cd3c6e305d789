#include "platform/ui/widgets/PropertySheet.h"

#include <algorithm>

#include "platform/ui/UiTrace.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/TabControl.h"

namespace plat {
namespace {

// Dialog units around the tabs and of the button row.
constexpr int kMargin = 4;
constexpr int kTabRow = 14;
constexpr int kButtonW = 50;
constexpr int kButtonH = 14;
constexpr int kGap = 4;

}  // namespace

PropertyPage* PropertySheet::page(int index) const {
    return index >= 0 && index < pageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

DialogTemplate PropertySheet::sheetTemplate() const {
    const DialogTemplate& p = pages_.front()->pageTemplate();
    int cx = 0, cy = 0;
    for (const PropertyPage* pg : pages_) {
        cx = std::max<int>(cx, pg->pageTemplate().cx);
        cy = std::max<int>(cy, pg->pageTemplate().cy);
    }
    DialogTemplate t;
    t.style =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | (p.style & DS_SETFONT);
    t.pointSize = p.pointSize;
    t.weight = p.weight;
    t.face = p.face;
    t.charSet = p.charSet;
    t.title = caption_;
    const int tabW = cx + 2 * kMargin, tabH = cy + kTabRow + 2 * kMargin;
    t.cx = static_cast<int16_t>(tabW + 2 * kMargin);
    t.cy = static_cast<int16_t>(tabH + 3 * kMargin + kButtonH);
    const int by = kMargin + tabH + kMargin;
    auto button = [&](uint32_t style, uint32_t id, const char* text, int x) {
        DialogItemTemplate b;
        b.className = "BUTTON";
        b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
        b.id = id;
        b.text = text;
        b.x = static_cast<int16_t>(x);
        b.y = static_cast<int16_t>(by);
        b.cx = kButtonW;
        b.cy = kButtonH;
        return b;
    };
    DialogItemTemplate tab;
    tab.className = "SysTabControl32";
    tab.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    tab.id = kTabId;
    tab.x = kMargin;
    tab.y = kMargin;
    tab.cx = static_cast<int16_t>(tabW);
    tab.cy = static_cast<int16_t>(tabH);
    const int right = t.cx - kMargin;
    t.items = {tab, button(BS_DEFPUSHBUTTON, IDOK, "OK", right - 2 * kButtonW - kGap),
               button(BS_PUSHBUTTON, IDCANCEL, "キャンセル", right - kButtonW)};
    return t;
}

int32_t PropertySheet::doModal(HWND owner) {
    if (pages_.empty()) {
        uiTrace("failed property sheet. no pages");
        return -1;
    }
    active_ = -1;
    return runModal(owner, sheetTemplate());
}

Rect PropertySheet::pageArea() const {
    const HWND tab = item(kTabId);
    Rect r = getWindowRect(tab);  // in the sheet's client coordinates
    plat::sendMessage(tab, TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}

bool PropertySheet::onInitDialog(HWND, LPARAM) {
    const HWND tab = item(kTabId);
    for (int i = 0; i < pageCount(); ++i) {
        TcItem it;
        it.mask = TCIF_TEXT;
        it.pszText =
            const_cast<char*>(pages_[static_cast<size_t>(i)]->pageTemplate().title.c_str());
        plat::sendMessage(tab, TCM_INSERTITEMA, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(&it));
    }
    const int first = first_ >= 0 && first_ < pageCount() ? first_ : 0;
    plat::sendMessage(tab, TCM_SETCURSEL, static_cast<WPARAM>(first));
    setActivePage(first);
    return true;
}

bool PropertySheet::setActivePage(int index) {
    PropertyPage* next = page(index);
    if (!next || !exists()) return false;
    if (index == active_) return true;
    PropertyPage* shown = page(active_);
    if (shown && !shown->onKillActive()) return false;
    if (!next->isCreated()) {
        DialogTemplate t = next->pageTemplate();
        t.style = (t.style | WS_CHILD) & ~(WS_POPUP | WS_VISIBLE);
        t.x = t.y = 0;
        if (!next->createModeless(handle(), t)) {
            uiTrace("failed property page. index=%d", index);
            return false;
        }
        const Rect a = pageArea();
        setWindowPos(next->handle(), HWND_TOP, a.left, a.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (shown) shown->showWindow(SW_HIDE);
    active_ = index;
    plat::sendMessage(item(kTabId), TCM_SETCURSEL, static_cast<WPARAM>(index));
    next->onSetActive();
    next->showWindow(SW_SHOW);
    return true;
}

LRESULT PropertySheet::onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    if (msg == WM_NOTIFY && lp) {
        const auto* nm = reinterpret_cast<const NmHdr*>(lp);
        if (nm->idFrom == kTabId && nm->code == TCN_SELCHANGING) {
            handled = true;
            PropertyPage* shown = page(active_);
            return shown && !shown->onKillActive() ? 1 : 0;
        }
        if (nm->idFrom == kTabId && nm->code == TCN_SELCHANGE) {
            handled = true;
            const int want = static_cast<int>(plat::sendMessage(item(kTabId), TCM_GETCURSEL));
            // The shown page has agreed already; show the next one.
            PropertyPage* shown = page(active_);
            if (shown) shown->showWindow(SW_HIDE);
            active_ = -1;
            if (!setActivePage(want)) plat::sendMessage(item(kTabId), TCM_SETCURSEL, 0);
            return 0;
        }
    }
    return Dialog::onMessage(msg, wp, lp, handled);
}

void PropertySheet::onOK() {
    PropertyPage* shown = page(active_);
    if (shown && !shown->onKillActive()) return;
    for (PropertyPage* p : pages_)
        if (p->isCreated()) p->onOK();
    endDialog(IDOK);
}

void PropertySheet::onCancel() {
    for (PropertyPage* p : pages_)
        if (p->isCreated()) p->onCancel();
    endDialog(IDCANCEL);
}

}  // namespace plat
