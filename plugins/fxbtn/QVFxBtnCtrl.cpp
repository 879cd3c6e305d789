/*
 * Turns mouse and window events into one of three states and paints that state's look into a back
 * buffer. setData() loads picture, caption, font and key colour from positional values, then calls
 * redraw(), which lays down background, picture cell or built-in face, and finally the caption.
 * The handlers go through changeState(), so state_ and the painted buffer stay in step. Capture is
 * taken on press and hover and given back on leaving, disabling or hiding.
 */
#include "plugins/fxbtn/QVFxBtnCtrl.h"

#include "foundation/QVDibDC.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/TextLines.h"

namespace {

// Colours have blue in the high byte: 0x94DEDE is red DE, green DE, blue 94.
struct FaceColours {
    plat::ColorRef face, light, dark;
};

// By state: hover, pressed, normal.
constexpr FaceColours kFaces[3] = {
    {0xACFFFF, 0x90FFFF, 0x56FFFF},
    {0xACFFFF, 0x308888, 0x188080},
    {0x94DEDE, 0x308888, 0x188080},
};

}  // namespace

// Values are read by position, and one that is absent or of another type leaves its field as it
// was, so a later call can change a single setting. An empty set changes nothing here and skips
// the redraw.
bool QVFxBtnCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    if (!set || set->empty()) return false;
    if (const auto* name = set->get<QVParamString>(0)) {
        loadNamed(picture_, name->value);
        // Integer division: a strip 300 wide gives cells of 100, one only 1 wide gives 0, and then
        // each state starts copying at x = 0.
        cellWidth_ = picture_.getWidth() / 3;
    }
    // Only the angle tag breaks a caption: "[BR]" stays text.
    if (const auto* caption = set->get<QVParamString>(1))
        lines_ = splitBreakLines(caption->value, false);
    bool fontGiven = false;
    if (const auto* height = set->get<QVParamInt>(2)) {
        if (validFontHeight(height->value)) {
            fontHeight_ = height->value;
            fontGiven = true;
        } else {
            traceOut("invalid font height=%d", height->value);
        }
    }
    if (const auto* colour = set->get<QVParamString>(3)) {
        textColour_ = parseColor(colour->value.c_str());
        fontGiven = true;
    }
    if (const auto* x = set->get<QVParamInt>(4)) {
        textX_ = x->value;
        fontGiven = true;
    }
    if (const auto* y = set->get<QVParamInt>(5)) {
        textY_ = y->value;
        fontGiven = true;
    }
    // Read untyped because the type decides: a string sets the colour and turns key mode on, an
    // integer only turns it on, whatever its value. No value turns it off again.
    if (const QVParamValue* key = set->at(6)) {
        if (const auto* colour = key->as<QVParamString>()) {
            keyColour_ = parseColor(colour->value.c_str());
            keyMode_ = true;
        } else if (key->as<QVParamInt>()) {
            keyMode_ = true;
        }
    }
    // The buffer is made once, at the control's size, and later calls reuse it. The font is remade
    // when one of values 2 to 5 was accepted.
    if (!back_.isValid()) makeBackBuffer(info_.rect.width(), info_.rect.height());
    if (!font_ || fontGiven) font_ = plat::Font::create(fontHeight_, plat::FW_NORMAL, kCaptionFace);
    redraw();
    return false;
}

bool QVFxBtnCtrl::redraw() {
    if (!back_.isValid()) return true;
    QVDibDC dc(&back_, nullptr, 0, plat::TRANSPARENT);
    // The background goes first, since in key mode it shows through wherever the picture or face
    // leaves pixels out.
    drawBackgroundInto(dc);
    if (picture_.isValid()) {
        const plat::Point from{state_ * cellWidth_, 0};
        const plat::Point to{0, 0};
        // The copied area is the control's size, not the cell's, so strips need cells as wide as
        // the control.
        const plat::Size size{info_.rect.width(), info_.rect.height()};
        if (keyMode_)
            back_.copyTransparent(&picture_, &from, &to, &size, keyColour_);
        else
            back_.copy(&picture_, &from, &to, &size);
    } else {
        drawFace(dc);
    }
    const plat::ColorRef oldColour = dc.setTextColor(textColour_);
    auto oldFont = dc.selectFont(font_);
    drawTextLines(dc, lines_, textX_, textY_, info_.rect.width(), fontHeight_,
                  plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    dc.selectFont(oldFont);
    dc.setTextColor(oldColour);
    invalidate(nullptr, false);
    return true;
}

// Draws two nested frames, for 100 by 40 at 0,0,100,40 and 1,1,99,39. state_ indexes kFaces
// directly and must stay within 0 to 2.
void QVFxBtnCtrl::drawFace(QVDibDC& dc) {
    const FaceColours& c = kFaces[state_];
    plat::Rect r{0, 0, info_.rect.width(), info_.rect.height()};
    if (!keyMode_) dc.fillSolidRect(r, c.face);
    dc.draw3dRect(r, c.light, c.dark);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    dc.draw3dRect(r, c.light, c.dark);
}

bool QVFxBtnCtrl::inside(plat::Point p) const {
    return clientRect().contains(p);
}

void QVFxBtnCtrl::changeState(int state) {
    state_ = state;
    redraw();
}

// Gives up the capture only if this control holds it, leaving another window's capture alone.
void QVFxBtnCtrl::release() {
    if (plat::getCapture() == handle()) plat::releaseCapture();
}

void QVFxBtnCtrl::onLButtonDown(uint32_t keys, plat::Point p) {
    if (inside(p)) {
        changeState(kPressed);
        plat::setCapture(handle());
    }
    QVDrawnCtrl::onLButtonDown(keys, p);
}

// Moves inside a pressed button keep it pressed. Leaving drops both the state and the capture,
// even with the mouse button still down.
void QVFxBtnCtrl::onMouseMove(uint32_t keys, plat::Point p) {
    if (!inside(p)) {
        if (state_ == kHover || state_ == kPressed) changeState(kNormal);
        release();
    } else if (state_ != kPressed) {
        changeState(kHover);
        // Kept while hovered, to see the mouse leave.
        plat::setCapture(handle());
    }
    QVDrawnCtrl::onMouseMove(keys, p);
}

void QVFxBtnCtrl::onLButtonUp(uint32_t keys, plat::Point p) {
    if (inside(p)) {
        // Posted, not sent, so the parent handles the click after this handler has returned.
        postMessage(parent(), WM_QV_NOTIFY, id(), 0);
        // Still hovered: the capture stays, so that leaving is seen and the
        // button does not keep its hover face after the mouse has gone.
        changeState(kHover);
        plat::setCapture(handle());
    } else {
        changeState(kNormal);
        release();
    }
    QVDrawnCtrl::onLButtonUp(keys, p);
}

// Only disabling resets the state and capture; enabling just goes on to the base class.
void QVFxBtnCtrl::onEnable(bool enabled) {
    if (!enabled) {
        changeState(kNormal);
        release();
    }
    QVDrawnCtrl::onEnable(enabled);
}

void QVFxBtnCtrl::onShowWindow(bool show) {
    if (!show) {
        changeState(kNormal);
        release();
    }
    QVDrawnCtrl::onShowWindow(show);
}
