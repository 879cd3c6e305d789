/*
 * Draws the lines a subclass supplies, from topLine_ downwards, and turns scrolling and clicks
 * into line indexes. The scroll bar and the wheel go through setTopLine(), which limits the
 * position and calls draw(); draw() sets the scroll bar and asks for a repaint, and paint() does
 * the drawing. rowTop() decides which lines are in view for both painting and clicks, so the two
 * agree. create() has to come first, since the fonts are made there.
 */
#include "engine/debug/QVTextView.h"

#include <algorithm>

#include "foundation/QVMessages.h"
#include "platform/gfx/TextFlags.h"
#include "platform/text/Format.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "platform/ui/widgets/ScrollModel.h"
#include "platform/ui/widgets/WindowScrollBars.h"

namespace {

constexpr plat::ColorRef kWhite = plat::rgb(255, 255, 255);
constexpr plat::ColorRef kGrey = plat::rgb(222, 222, 222);
constexpr plat::ColorRef kBlack = plat::rgb(0, 0, 0);

}  // namespace

QVTextView::~QVTextView() {
    destroyWindow();
}

bool QVTextView::create(plat::HWND parent, const plat::Rect& rect, uint32_t id,
                        const FontSpec& font) {
    showNumbers_ = font.showNumbers;
    fontSize_ = font.size > 0 ? font.size : 10;
    font_ = plat::Font::create(fontSize_, 400, font.face);
    // Glyphs drawn without smoothing in a cell below 12 pixels make "," of
    // "." and "{" of "["; the script's text gets a cell of 12 at least, and
    // the lines keep the layout of the size asked, whose spacing leaves room
    // for it. Numbers and marks keep the size asked.
    textFont_ = plat::Font::create(std::max(fontSize_, kLeastGlyphCell), 400, font.face);
    plat::WindowParams p;
    p.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPCHILDREN | plat::WS_BORDER |
              plat::WS_VSCROLL | plat::WS_TABSTOP;
    p.exStyle = plat::WS_EX_CLIENTEDGE;
    p.rect = rect;
    p.parent = parent;
    p.id = id;
    if (!plat::Window::create(p)) return false;
    topLine_ = 0;
    draw();
    return true;
}

plat::Rect QVTextView::textRect() const {
    const int left = showNumbers_ ? kTextLeftWithNumbers : 2;
    const plat::Rect client = clientRect();
    return {left, 2, client.width() - 4 + left, 2 + fontSize_ + 2};
}

// Whole pixels, rounded down: a size of 10 gives 12, and 11 gives 13.
int QVTextView::lineSpacing() const {
    return fontSize_ * 12 / 10;
}

// A row must start above this limit, which leaves room for its full height and 4 pixels more: with
// a client height of 400 and a spacing of 12 the limit is 384.
int QVTextView::visibleBottom() const {
    return clientRect().height() - lineSpacing() - 4;
}

// Counts two font sizes for a line, more than the spacing takes, so the last page ends with blank
// room under the final line. At height 400 and size 10 this counts 20 lines where 32 rows fit, and
// 50 lines scroll to a top line of 30. A listing that fits by this count gives 0.
int QVTextView::maxTopLine() const {
    const int shown = clientRect().height() / (2 * fontSize_);
    return std::max(0, lineCount() - shown);
}

void QVTextView::setTopLine(int line) {
    topLine_ = std::clamp(line, 0, maxTopLine());
    draw();
}

// With topLine_ at 5 and a spacing of 12, index 8 is three rows down and gets 2 + 36 = 38.
int QVTextView::rowTop(int index) const {
    if (index < topLine_) return -1;
    const int y = textRect().top + (index - topLine_) * lineSpacing();
    return y < visibleBottom() && index < lineCount() ? y : -1;
}

void QVTextView::draw() {
    if (!exists()) return;
    const int last = maxTopLine();
    // The number of lines may have shrunk since the last scroll, so the position is limited again
    // before it goes to the scroll bar.
    topLine_ = std::clamp(topLine_, 0, last);
    plat::ScrollInfo si;
    si.fMask = plat::SIF_RANGE | plat::SIF_PAGE | plat::SIF_POS;
    si.nMin = 0;
    si.nMax = last > 0 ? last : 0;
    si.nPage = static_cast<uint32_t>(std::max(1, last / 120));
    si.nPos = topLine_;
    plat::setScrollInfo(handle(), plat::SB_VERT, si);
    plat::showScrollBar(handle(), plat::SB_VERT, last > 0);
    invalidate(nullptr, false);
}

void QVTextView::paintLine(plat::DeviceContext& dc, int index, int y, plat::ColorRef colour,
                           bool clearRow) {
    const int spacing = lineSpacing();
    plat::Rect text = textRect();
    text.top = y;
    text.bottom = y + spacing;
    if (clearRow) dc.fillSolidRect(text, kWhite);
    dc.setTextColor(colour);
    if (showNumbers_) {
        plat::Rect number{2, y, kNumberRight, y + spacing};
        dc.drawText(plat::format("%d", index + 1), number, plat::DT_RIGHT | plat::DT_SINGLELINE);
    }
    // The number is drawn in font_, which the caller has selected; the text needs its own font,
    // and font_ is put back for the next line's number. lineText() may return a view into room_,
    // so the text is drawn before another call can overwrite it.
    dc.selectFont(textFont_);
    dc.drawText(lineText(index, room_), text,
                plat::DT_LEFT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    dc.selectFont(font_);
}

void QVTextView::paint(plat::DeviceContext& dc) {
    const plat::Rect client = clientRect();
    dc.fillSolidRect(client, kWhite);
    dc.fillSolidRect({0, 0, kGreyColumn, client.bottom}, kGrey);
    dc.selectFont(font_);
    dc.setBkMode(plat::TRANSPARENT);
    for (int i = topLine_; i < lineCount(); ++i) {
        const int y = rowTop(i);
        if (y < 0) break;
        paintLine(dc, i, y, kBlack, false);
    }
}

void QVTextView::onPaint(plat::PaintContext& pc) {
    plat::DeviceContext dc(pc);
    paint(dc);
}

// area and index are written only when the answer is true. With numbers shown, x from 40 to 47
// lies between the two areas and hits neither.
bool QVTextView::lineAt(plat::Point p, int& area, int& index) const {
    const int spacing = lineSpacing();
    const plat::Rect first = textRect();
    if (p.y < first.top || spacing <= 0) return false;
    const int i = topLine_ + (p.y - first.top) / spacing;
    const int y = rowTop(i);
    if (y < 0) return false;
    if (showNumbers_ && p.x >= 2 && p.x < kNumberRight) {
        area = kNumberArea;
    } else if (p.x >= first.left && p.x < first.right) {
        area = kTextArea;
    } else {
        return false;
    }
    index = i;
    return true;
}

void QVTextView::onLButtonUp(uint32_t keys, plat::Point p) {
    plat::setFocus(handle());
    int area = 0;
    int index = 0;
    if (lineAt(p, area, index))
        postMessage(parent(), WM_QV_LINECLICK, static_cast<plat::WPARAM>(area),
                    static_cast<plat::LPARAM>(index));
}

bool QVTextView::onMouseWheel(uint32_t keys, int32_t delta, plat::Point screen) {
    // A forward turn gives a positive delta and moves towards the start; the usual notch of 120
    // moves 30 lines.
    setTopLine(topLine_ - delta / 4);
    return true;
}

plat::LRESULT QVTextView::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                    bool& handled) {
    if (msg != plat::WM_VSCROLL) return 0;
    handled = true;
    const int last = maxTopLine();
    int top = topLine_;
    switch (plat::loWord(static_cast<uint32_t>(wp))) {
        case plat::SB_LINEUP:
            top -= 1;
            break;
        case plat::SB_LINEDOWN:
            top += 1;
            break;
        case plat::SB_PAGEUP:
            top -= 4;
            break;
        case plat::SB_PAGEDOWN:
            top += 4;
            break;
        case plat::SB_THUMBPOSITION:
        case plat::SB_THUMBTRACK:
            top = static_cast<int16_t>(plat::hiWord(static_cast<uint32_t>(wp)));
            break;
        case plat::SB_TOP:
            top = 0;
            break;
        case plat::SB_BOTTOM:
            top = last;
            break;
        default:
            return 0;
    }
    // Steps beyond either end need no check above, because setTopLine() limits them.
    setTopLine(top);
    return 0;
}
