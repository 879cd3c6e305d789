/*
 * Applies a parameter set to the picture, text and font, then composes them in a back buffer and
 * invalidates the window. setData writes only the members whose values it finds, so a later set
 * may change one thing and keep the rest. redraw works from the bottom up, background, picture,
 * text, and does nothing until the buffer is valid.
 */
#include "plugins/bmp/QVBmpCtrl.h"

#include "foundation/QVDibDC.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/gfx/TextFlags.h"
#include "pluginbase/TextLines.h"

bool QVBmpCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    if (!set || set->empty()) return false;
    if (const auto* name = set->get<QVParamString>(0)) loadNamed(picture_, name->value);
    if (const auto* text = set->get<QVParamString>(1)) lines_ = splitBreakLines(text->value, true);
    bool changed = false;
    if (const auto* height = set->get<QVParamInt>(2)) {
        if (!validFontHeight(height->value)) {
            traceOut("invalid font height=%d", height->value);
        } else if (height->value != fontHeight_) {
            fontHeight_ = height->value;
            changed = true;
        }
    }
    if (const auto* colour = set->get<QVParamString>(3)) {
        const plat::ColorRef c = parseColor(colour->value.c_str());
        changed = changed || c != textColour_;
        textColour_ = c;
    }
    if (const auto* x = set->get<QVParamInt>(4)) {
        changed = changed || x->value != textX_;
        textX_ = x->value;
    }
    if (const auto* y = set->get<QVParamInt>(5)) {
        changed = changed || y->value != textY_;
        textY_ = y->value;
    }
    if (!back_.isValid()) makeBackBuffer(info_.rect.width(), info_.rect.height());
    // One flag covers height, colour and position, so a change to any of them makes a new font,
    // while repeated values keep the old one. A refused height does not set it.
    if (!font_ || changed) font_ = plat::Font::create(fontHeight_, plat::FW_NORMAL, kCaptionFace);
    redraw();
    return false;
}

bool QVBmpCtrl::redraw() {
    if (!back_.isValid()) return true;
    QVDibDC dc(&back_, nullptr, 0, plat::TRANSPARENT);
    drawBackgroundInto(dc);
    if (picture_.isValid()) {
        const plat::Point origin{0, 0};
        const plat::Size size = picture_.getSize();
        // The top-left pixel gives the colour left out. The size is the picture's own; a picture
        // larger than the control is cut to the buffer.
        back_.copyTransparent(&picture_, &origin, &origin, &size, picture_.getPixelColor(0, 0));
    }
    const plat::ColorRef oldColour = dc.setTextColor(textColour_);
    auto oldFont = dc.selectFont(font_);
    drawTextLines(dc, lines_, textX_, textY_, info_.rect.width(), fontHeight_, plat::DT_VCENTER);
    dc.selectFont(oldFont);
    dc.setTextColor(oldColour);
    invalidate(nullptr, false);
    return true;
}
