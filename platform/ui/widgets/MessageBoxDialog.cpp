#include "platform/ui/widgets/MessageBoxDialog.h"

#include <algorithm>
#include <vector>

#include "platform/text/Cp932.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"

namespace plat {
namespace {

constexpr int kMargin = 12;
constexpr int kIcon = 32;
constexpr int kButtonW = 75;
constexpr int kButtonH = 23;
constexpr int kButtonGap = 6;
constexpr int kMaxTextWidth = 420;
constexpr uint32_t kTextId = 0xFFFF;

struct ButtonSpec {
    int32_t id;
    const char* label;
};

std::vector<ButtonSpec> buttonsFor(uint32_t flags) {
    const ButtonSpec ok{IDOK, "OK"}, cancel{IDCANCEL, "キャンセル"}, yes{IDYES, "はい(&Y)"},
        no{IDNO, "いいえ(&N)"};
    const ButtonSpec abort{IDABORT, "中止(&A)"}, retry{IDRETRY, "再試行(&R)"},
        ignore{IDIGNORE, "無視(&I)"};
    switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {ok, cancel};
        case MB_ABORTRETRYIGNORE:
            return {abort, retry, ignore};
        case MB_YESNOCANCEL:
            return {yes, no, cancel};
        case MB_YESNO:
            return {yes, no};
        case MB_RETRYCANCEL:
            return {retry, cancel};
        default:
            return {ok};
    }
}

size_t defaultIndex(uint32_t flags, size_t buttons) {
    const size_t index = (flags & MB_DEFMASK) >> 8;
    return index < buttons ? index : 0;
}

int textWidth(DeviceContext& dc, const std::string& s) {
    Rect r{0, 0, 100000, 1};
    dc.drawText(s, r, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
    return r.width();
}

// Word wrapping never breaks a word, so a word wider than the box (a long
// path) is cut into pieces that fit, each on a line of its own.
std::string breakLongWords(DeviceContext& dc, const std::string& text, int limit) {
    std::string out, word;
    auto flush = [&] {
        if (textWidth(dc, word) <= limit) {
            out += word;
        } else {
            std::string piece;
            for (size_t i = 0; i < word.size();) {
                const size_t n = text::charLength(word, i);
                if (!piece.empty() && textWidth(dc, piece + word.substr(i, n)) > limit) {
                    out += piece + "\n";
                    piece.clear();
                }
                piece += word.substr(i, n);
                i += n;
            }
            out += piece;
        }
        word.clear();
    };
    for (size_t i = 0; i < text.size();) {
        const size_t n = text::charLength(text, i);
        if (n == 1 && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) {
            flush();
            out += text[i];
        } else {
            word.append(text, i, n);
        }
        i += n;
    }
    flush();
    return out;
}

}  // namespace

int32_t MessageBoxDialog::defaultAnswer(uint32_t flags) {
    const std::vector<ButtonSpec> buttons = buttonsFor(flags);
    return buttons[defaultIndex(flags, buttons.size())].id;
}

bool MessageBoxDialog::hasCancel() const {
    for (const ButtonSpec& b : buttonsFor(flags_))
        if (b.id == IDCANCEL) return true;
    return (flags_ & MB_TYPEMASK) == MB_OK;
}

int32_t MessageBoxDialog::closeAnswer() const {
    const std::vector<ButtonSpec> buttons = buttonsFor(flags_);
    for (const ButtonSpec& b : buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    if ((flags_ & MB_TYPEMASK) == MB_YESNO) return IDNO;
    return buttons.front().id;
}

BoxIcon MessageBoxDialog::icon() const {
    switch (flags_ & MB_ICONMASK) {
        case MB_ICONERROR:
            return BoxIcon::Error;
        case MB_ICONQUESTION:
            return BoxIcon::Question;
        case MB_ICONWARNING:
            return BoxIcon::Warning;
        case MB_ICONINFORMATION:
            return BoxIcon::Information;
        default:
            return BoxIcon::None;
    }
}

DialogTemplate MessageBoxDialog::buildTemplate(const std::string& caption) const {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.pointSize = 9;
    t.face = "ＭＳ Ｐゴシック";
    t.title = caption;
    t.cx = 100;
    t.cy = 50;
    DialogItemTemplate text;
    text.className = "STATIC";
    text.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    text.id = kTextId;
    text.text = text_;
    t.items.push_back(text);
    const std::vector<ButtonSpec> buttons = buttonsFor(flags_);
    const size_t def = defaultIndex(flags_, buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        DialogItemTemplate b;
        b.className = "BUTTON";
        b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                  (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0u);
        b.id = static_cast<uint32_t>(buttons[i].id);
        b.text = buttons[i].label;
        t.items.push_back(b);
    }
    return t;
}

bool MessageBoxDialog::onInitDialog(HWND, LPARAM) {
    DeviceContext dc;
    dc.selectFont(font());
    const std::string shown = breakLongWords(dc, text_, kMaxTextWidth);
    if (shown != text_) setWindowText(item(kTextId), shown);
    Rect measure{0, 0, kMaxTextWidth, 1};
    dc.drawText(shown, measure, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
    // The box stays on the screen: a text too tall for it is cut, the
    // buttons stay reachable.
    const Backend* backend = Ui::backend();
    const Rect area = backend ? backend->workArea() : Rect{0, 0, 640, 480};
    const int maxTextH = area.height() - 3 * kMargin - kButtonH;
    if (measure.height() > maxTextH) measure.bottom = measure.top + maxTextH;
    const bool withIcon = icon() != BoxIcon::None;
    const int textLeft = kMargin + (withIcon ? kIcon + kMargin : 0);
    const int textH = measure.height() > kIcon || !withIcon ? measure.height() : kIcon;
    const int textTop =
        kMargin + (withIcon && measure.height() < kIcon ? (kIcon - measure.height()) / 2 : 0);
    const std::vector<ButtonSpec> buttons = buttonsFor(flags_);
    const int n = static_cast<int>(buttons.size());
    const int buttonsW = n * kButtonW + (n - 1) * kButtonGap;
    int width = textLeft + measure.width() + kMargin;
    if (width < buttonsW + 2 * kMargin) width = buttonsW + 2 * kMargin;
    const int buttonsTop = kMargin + textH + kMargin;
    const int height = buttonsTop + kButtonH + kMargin;
    if (HWND t = item(kTextId))
        plat::moveWindow(
            t, {textLeft, textTop, textLeft + measure.width() + 1, textTop + measure.height()});
    int x = (width - buttonsW) / 2;
    for (const ButtonSpec& b : buttons) {
        if (HWND h = item(static_cast<uint32_t>(b.id)))
            plat::moveWindow(h, {x, buttonsTop, x + kButtonW, buttonsTop + kButtonH});
        x += kButtonW + kButtonGap;
    }
    const Point at = centredPlace(getOwner(handle()), width, height);
    moveWindow({at.x, at.y, at.x + width, at.y + height});
    // The default button takes the focus.
    const LRESULT def = sendMessage(DM_GETDEFID, 0, 0);
    if (HWND d = item(loWord(static_cast<uintptr_t>(def)))) setFocus(d);
    return false;
}

void MessageBoxDialog::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    dc.selectFont(font());
    StylePainter::drawIcon(dc, {kMargin, kMargin, kMargin + kIcon, kMargin + kIcon}, icon());
}

void MessageBoxDialog::onCancel() {
    // Escape and the close box do something only for boxes that can be cancelled.
    if (hasCancel()) endDialog(closeAnswer());
}

LRESULT MessageBoxDialog::onCommand(WPARAM wp, LPARAM lp, bool& handled) {
    const int32_t id = loWord(wp);
    if (hiWord(wp) == BN_CLICKED && id >= IDOK && id <= IDNO && id != IDCANCEL) {
        for (const ButtonSpec& b : buttonsFor(flags_))
            if (b.id == id) {
                handled = true;
                endDialog(id);
                return 0;
            }
    }
    return Dialog::onCommand(wp, lp, handled);
}

}  // namespace plat
