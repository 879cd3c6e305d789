/*
 * Keeps help for a row of selection buttons and shows the entry that belongs to the button last
 * reported. setData picks the mode and stores either text lines or a strip of equal cells, then
 * hides the panel. From there onMessage drives everything: a button's notice sets item_, and
 * entering redraws the back buffer before the window is shown. item_ is not tied to the amount of
 * help stored, so drawText and drawCell each check it before they index.
 */
#include "plugins/btnhlp/QVBtnHelpCtrl.h"

#include "foundation/QVDibDC.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/Styles.h"
#include "pluginbase/DibExtras.h"
#include "pluginbase/TextLines.h"

namespace {

// Button states the selection buttons post.
constexpr plat::LPARAM kEntered = 0;
constexpr plat::LPARAM kLeft = 2;

}  // namespace

QVBtnHelpCtrl::QVBtnHelpCtrl(QVCustomCtrlInfo& info) : QVDrawnCtrl(info) {
    // Cleared in the caller's record as well as in the copy the base class already took, so both
    // agree that the window starts hidden.
    info.style &= ~static_cast<uint32_t>(plat::WS_VISIBLE);
    info_.style = info.style;
}

bool QVBtnHelpCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    const QVParamInt* mode = set ? set->get<QVParamInt>(0) : nullptr;
    // Checked before anything is stored, so a refused set leaves mode, texts and strip as they
    // were.
    if (!set || set->size() < 2 || !mode || (mode->value != 1 && mode->value != 2)) {
        traceOut("invalid button help data. mode=%d", mode ? mode->value : 0);
        return false;
    }
    mode_ = mode->value;
    if (mode_ == 1)
        readTextMode(*set);
    else
        readPictureMode(*set);
    if (!back_.isValid()) makeBackBuffer(info_.rect.width(), info_.rect.height());
    // New contents stay out of sight until the next entered notice, even if the panel was showing.
    // item_ keeps its value.
    showWindow(plat::SW_HIDE);
    return false;
}

void QVBtnHelpCtrl::readTextMode(const QVParamSet& set) {
    if (const auto* list = set.get<QVParamList>(1)) {
        texts_.clear();
        for (const std::string& text : list->values) texts_.push_back(splitBreakLines(text, true));
    }
    if (const auto* name = set.get<QVParamString>(2)) loadNamed(picture_, name->value);
    // Read through at, because the type matters here: a value that is not a string turns the
    // shadow off, while a null result keeps the earlier setting.
    if (const QVParamValue* shadow = set.at(3)) {
        const auto* colour = shadow->as<QVParamString>();
        shadow_ = colour != nullptr;
        if (colour) shadowColour_ = parseColor(colour->value.c_str());
    }
    if (const auto* height = set.get<QVParamInt>(4)) {
        if (validFontHeight(height->value))
            fontHeight_ = height->value;
        else
            traceOut("invalid font height=%d", height->value);
    }
    if (const auto* colour = set.get<QVParamString>(5))
        textColour_ = parseColor(colour->value.c_str());
    if (const auto* x = set.get<QVParamInt>(6)) textX_ = x->value;
    if (const auto* y = set.get<QVParamInt>(7)) textY_ = y->value;
    // Made once: later heights space the lines but keep the face.
    if (!font_) font_ = plat::Font::create(fontHeight_, plat::FW_NORMAL, kCaptionFace);
}

void QVBtnHelpCtrl::readPictureMode(const QVParamSet& set) {
    const auto* names = set.get<QVParamList>(1);
    // Starts from the current cell size, so a missing width or height keeps its value. Both are
    // checked before either is stored.
    int width = cellWidth_, height = cellHeight_;
    if (const auto* w = set.get<QVParamInt>(2)) width = w->value;
    if (const auto* h = set.get<QVParamInt>(3)) height = h->value;
    if (width < 0 || height < 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        traceOut("invalid cell size(%d,%d)", width, height);
        return;
    }
    cellWidth_ = width;
    cellHeight_ = height;
    // With both sides 0 the old strip stays. With just one side 0 buildStrip runs, drops the strip
    // and traces the failure.
    if (names && (cellWidth_ != 0 || cellHeight_ != 0)) buildStrip(names->values);
}

void QVBtnHelpCtrl::buildStrip(const std::vector<std::string>& names) {
    names_ = names;
    strip_.destroy();
    // Multiplied in 64 bits and held against the limit before the cast to int. Two cells of width
    // 100 make a strip 200 wide.
    const int64_t width = int64_t{cellWidth_} * static_cast<int64_t>(names.size());
    if (names.empty() || cellWidth_ == 0 || cellHeight_ == 0 || width > kMaxPictureSide ||
        !strip_.create({static_cast<int>(width), cellHeight_}, 24)) {
        traceOut("failed create strip. count=%d, cell(%d,%d)", static_cast<int>(names.size()),
                 cellWidth_, cellHeight_);
        return;
    }
    for (size_t k = 0; k < names.size(); ++k) {
        QVDib cell;
        // A picture that fails to load leaves its cell undrawn but still takes up its place, so
        // later pictures keep the index of their button.
        if (!loadNamed(cell, names[k])) continue;
        // Each picture at the cell size, which the copy cuts to that picture:
        // one smaller than a cell leaves the cells after it whole.
        const plat::Point from{0, 0};
        const plat::Point to{static_cast<int>(k) * cellWidth_, 0};
        const plat::Size size{cellWidth_, cellHeight_};
        strip_.copy(&cell, &from, &to, &size);
    }
}

bool QVBtnHelpCtrl::redraw() {
    if (!back_.isValid()) return true;
    {
        // The inner block ends the DC's life before drawCell works on back_ directly. Mode 1 needs
        // the DC for its text, which goes on after the picture so that it lies on top.
        QVDibDC dc(&back_, nullptr, 0, plat::TRANSPARENT);
        drawBackgroundInto(dc);
        if (mode_ == 1) {
            if (picture_.isValid()) {
                const plat::Point origin{0, 0};
                const plat::Size size{info_.rect.width(), info_.rect.height()};
                const plat::ColorRef key = picture_.getPixelColor(0, 0);
                if (shadow_)
                    copyTransparentShaded(&back_, &origin, &picture_, &origin, &size, key,
                                          shadowColour_);
                else
                    back_.copyTransparent(&picture_, &origin, &origin, &size, key);
            }
            drawText(dc);
        }
    }
    if (mode_ == 2) drawCell();
    invalidate(nullptr, false);
    return true;
}

void QVBtnHelpCtrl::drawText(QVDibDC& dc) {
    // A button without a text is normal: with two texts, item 2 ends here and the panel shows just
    // background and picture.
    if (item_ < 0 || static_cast<size_t>(item_) >= texts_.size()) return;
    auto oldFont = dc.selectFont(font_);
    const plat::ColorRef oldColour = dc.setTextColor(textColour_);
    drawTextLines(dc, texts_[static_cast<size_t>(item_)], textX_, textY_, info_.rect.width(),
                  fontHeight_, plat::DT_VCENTER);
    dc.setTextColor(oldColour);
    dc.selectFont(oldFont);
}

void QVBtnHelpCtrl::drawCell() {
    if (!strip_.isValid() || item_ < 0 || static_cast<size_t>(item_) >= names_.size()) return;
    const plat::Point from{item_ * cellWidth_, 0};
    const plat::Point to{0, 0};
    plat::Size size{cellWidth_, cellHeight_};
    // clipRects adjusts both points and the size, and its result says whether anything is left to
    // copy. The key colour comes from the strip's own corner, so the first cell's top-left pixel
    // decides it for every cell. Item 1 with cells 100 wide is read from x = 100.
    if (back_.clipRects(&strip_, &from, &to, &size))
        back_.copyTransparent(&strip_, &from, &to, &size, strip_.getPixelColor(0, 0));
}

plat::LRESULT QVBtnHelpCtrl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                       bool& handled) {
    if (msg != WM_QV_NOTIFY) return 0;
    handled = true;
    // Only the selection buttons' notices: their ids lie below the controls'.
    if (wp < static_cast<plat::WPARAM>(kFirstButtonId) || wp >= static_cast<plat::WPARAM>(kFirstCtrlId))
        return 0;
    item_ = static_cast<int>(wp - kFirstButtonId);
    if (lp == kEntered) {
        // Drawn before it is shown, so the panel does not appear with the previous button's help.
        // States other than entered and left change item_ but neither draw nor hide.
        redraw();
        showWindow(plat::SW_SHOW);
    } else if (lp == kLeft) {
        showWindow(plat::SW_HIDE);
    }
    return 0;
}
