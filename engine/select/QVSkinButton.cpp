/*
 * Shows a picture button as a child window with a hover, a pressed and a normal state. image_ is a
 * strip of the three faces side by side, and surface_ holds the current face with the caption
 * drawn on it, so painting is a plain copy. Mouse events are hit-tested, reported to the listening
 * windows and turned into a state change, which composes surface_ again and asks for a repaint.
 * createButton is the way to get a button that deletes itself with its window; create must succeed
 * before a caption or a group is set.
 */
#include "engine/select/QVSkinButton.h"

#include "foundation/QVDibDC.h"
#include "foundation/QVMessages.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/WindowApi.h"

namespace {

// The smallest width and height for a drawn face, and for a skin whose states are to be built.
constexpr int kMinFace = 16;

plat::ColorRef halve(plat::ColorRef c) {
    return plat::rgb(plat::redOf(c) / 2, plat::greenOf(c) / 2, plat::blueOf(c) / 2);
}

// The colours of one state of a drawn face: its area, its upper left edges and its lower right
// edges.
struct DrawnState {
    plat::ColorRef fill, topLeft, bottomRight;
};

// Hover, pressed, normal.
constexpr DrawnState kDrawn[3] = {
    {plat::rgb(246, 240, 138), plat::rgb(250, 168, 88), plat::rgb(254, 114, 38)},
    {plat::rgb(246, 240, 138), plat::rgb(254, 114, 38), plat::rgb(250, 168, 88)},
    {plat::rgb(132, 62, 46), plat::rgb(74, 55, 43), plat::rgb(74, 55, 43)},
};

std::unique_ptr<QVDib> drawnFace(const plat::Rect* rect) {
    // A missing rectangle counts as size 0 and so gives no face.
    const int w = rect ? rect->width() : 0, h = rect ? rect->height() : 0;
    if (w < kMinFace || h < kMinFace) return nullptr;
    auto face = std::make_unique<QVDib>();
    // A button of 300 by 32 gets a strip of 900 by 32, with its states starting at x 0, 300 and
    // 600.
    if (!face->create({3 * w, h}, 24)) return nullptr;
    QVDibDC dc(face.get(), nullptr, 0, plat::TRANSPARENT);
    for (int s = 0; s < 3; ++s) {
        plat::Rect r{s * w, 0, (s + 1) * w, h};
        dc.fillSolidRect(r, kDrawn[s].fill);
        // The rectangle shrinks by one pixel after the first pass, so the edge is two pixels
        // thick. Pressed has the two edge colours of hover swapped, which makes it look sunken.
        for (int frame = 0; frame < 2; ++frame) {
            dc.draw3dRect(r, kDrawn[s].topLeft, kDrawn[s].bottomRight);
            r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
    }
    return face;
}

// Makes the strip from a single picture. The skin is only read and still belongs to the caller.
std::unique_ptr<QVDib> skinFace(const QVDib* skin, const QVSkinStyle* style) {
    const int w = skin->getWidth(), h = skin->getHeight();
    auto face = std::make_unique<QVDib>();
    // A palette skin gets a direct-colour face: the three states copy by colour.
    const int bpp = skin->getBitCount() > 8 ? skin->getBitCount() : 24;
    if (!face->create({3 * w, h}, bpp)) return nullptr;
    const plat::Point origin{0, 0};
    const plat::Size size{w, h};
    for (int s = 0; s < 3; ++s) {
        const plat::Point at{s * w, 0};
        face->copy(skin, &origin, &at, &size);
    }
    // The top left pixel gives the key colour, read before any darkening.
    const plat::ColorRef key = face->getPixelColor(0, 0);
    // The last third is the normal state, so the button looks dimmer until the mouse is over it.
    const plat::Rect third2{2 * w, 0, 3 * w, h};
    face->darken(&third2, key);
    if (!style) return face;
    QVDibDC dc(face.get(), nullptr, 0, plat::TRANSPARENT);
    for (int s = 0; s < 3; ++s) {
        const plat::Rect r{s * w, 0, (s + 1) * w, h};
        if (style->flags & QVSkinStyle::kDoubleFrame) {
            dc.draw3dRect({r.left, r.top, r.right - 3, r.bottom - 3}, style->frameColour,
                          style->frameColour);
            // The second frame has half the brightness in each channel: (200, 100, 50) becomes
            // (100, 50, 25).
            const plat::ColorRef dim = halve(style->frameColour);
            dc.draw3dRect({r.left + 3, r.top - 3, r.right, r.bottom}, dim, dim);
        } else if (!(style->flags & QVSkinStyle::kKeyRegion)) {
            // A one-pixel shade: pressed lit from below, the others from above.
            plat::Rect col, row;
            if (s == 1) {
                col = {r.left, r.top, r.left + 1, r.bottom};
                row = {r.left, r.top, r.right, r.top + 1};
            } else {
                col = {r.right - 1, r.top, r.right, r.bottom};
                row = {r.left, r.bottom - 1, r.right, r.bottom};
            }
            face->darken(&col, key);
            face->darken(&row, key);
        }
    }
    return face;
}

}  // namespace

QVSkinButton::~QVSkinButton() = default;

std::unique_ptr<QVDib> QVSkinButton::buildImage(const plat::Rect* rect, QVDib* skin,
                                                const QVSkinStyle* style) {
    if (skin) return skinFace(skin, style);
    return drawnFace(rect);
}

// Once rect and style are present, the picture in style->skin belongs to this button, even if a
// later step fails. On success style->skin points at image_, which the button still owns, so the
// caller must not delete it.
bool QVSkinButton::create(plat::HWND parent, const plat::Rect* rect, int id, QVSkinStyle* style) {
    if (!rect || !style) return false;
    QVDib* skin = style->skin;
    // Cleared at once, so that the style does not keep a pointer to a picture that is deleted
    // below.
    style->skin = nullptr;
    if (skin && (style->flags & QVSkinStyle::kBuildStates)) {
        // A skin that is invalid or under 16 pixels either way leaves image_ empty, and the drawn
        // face takes its place. The skin is deleted in both cases, because buildImage copies what
        // it needs.
        if (skin->isValid() && skin->getWidth() >= kMinFace && skin->getHeight() >= kMinFace)
            image_ = buildImage(rect, skin, style);
        delete skin;
    } else if (skin) {
        // Without kBuildStates the picture is taken as a finished strip of three states and kept
        // as it is.
        image_.reset(skin);
        if (!image_->isValid()) image_.reset();
    }
    std::unique_ptr<plat::Region> region;
    if (!image_) {
        image_ = buildImage(rect, nullptr, nullptr);
        if (!image_) return false;
    } else if (style->flags & QVSkinStyle::kKeyRegion) {
        // The window is later cut to this shape, with the top left pixel of the strip giving the
        // colour to leave out.
        region = QVDib::createRegion(image_.get(), image_->getPixelColor(0, 0));
    }
    style->skin = image_.get();

    // One state is a third of the strip, rounded down: a strip of 360 by 40 gives a button of 120
    // by 40.
    stateRect_ = {0, 0, image_->getWidth() / 3, image_->getHeight()};
    activeTextColour_ = style->activeTextColour;
    normalTextColour_ = style->normalTextColour;

    plat::WindowParams params;
    // A style of 0 selects the default, which is visible at once.
    params.style =
        style->style ? style->style : plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS;
    // Only the upper left corner comes from rect; the size follows the face, so a picture can make
    // the button larger or smaller than asked.
    params.rect = {rect->left, rect->top, rect->left + stateRect_.right,
                   rect->top + stateRect_.bottom};
    params.parent = parent;
    params.id = static_cast<uint32_t>(id);
    if (!Window::create(params)) return false;

    font_ = plat::Font::create(style->height, style->weight, style->faceName);
    if (!surface_.create({stateRect_.right, stateRect_.bottom}, 24)) {
        // A face too narrow for three states leaves no button behind.
        destroyWindow();
        return false;
    }
    drawCaption();
    if (region) {
        hasRegion_ = true;
        plat::setWindowRgn(handle(), *region, true);
    }
    return true;
}

QVSkinButton* QVSkinButton::createButton(plat::HWND parent, const plat::Rect* rect, int id,
                                         QVSkinStyle* style) {
    auto* button = new QVSkinButton;
    if (!button->create(parent, rect, id, style)) {
        // The style must not point at the picture that goes with the button.
        if (style && style->skin == button->image_.get()) style->skin = nullptr;
        delete button;
        return nullptr;
    }
    // Set only after create has succeeded. If it were set earlier, a window destroyed inside a
    // failing create would delete the button, and the delete above would free it a second time.
    button->ownership_ |= 1;
    return button;
}

// Adds to the listeners already there, so a window passed twice is notified twice. The button's
// own handle is left out.
void QVSkinButton::setGroup(const std::vector<plat::HWND>& windows) {
    for (plat::HWND w : windows)
        if (w != handle()) listeners_.push_back(w);
}

bool QVSkinButton::setCaption(const char* text) {
    caption_ = text ? text : "";
    if (caption_.empty()) return true;
    QVDibDC dc(&surface_, nullptr, 0, plat::TRANSPARENT);
    // Measured in the caption's own font, so that what fits is what shows.
    auto old = dc.selectFont(font_);
    const int width = dc.getTextExtent(caption_).cx;
    dc.selectFont(old);
    // A caption exactly as wide as the face still fits; a wider one returns false without a
    // redraw.
    if (width > stateRect_.right) return false;
    drawCaption();
    invalidate(nullptr, false);
    return true;
}

// Must follow each change of state_ or caption_, since onPaint shows only what is composed here.
// Needs surface_ and image_, and does nothing without them.
void QVSkinButton::drawCaption() {
    if (!surface_.isValid() || !image_) return;
    // With faces 300 wide, state 2 is copied from x 600. The copy covers the whole surface and so
    // also wipes out the previous caption.
    const plat::Point src{stateRect_.right * state_, 0};
    const plat::Point dst{0, 0};
    const plat::Size size{stateRect_.right, stateRect_.bottom};
    surface_.copy(image_.get(), &src, &dst, &size);
    if (caption_.empty()) return;
    QVDibDC dc(&surface_, nullptr, 0, plat::TRANSPARENT);
    auto oldFont = dc.selectFont(font_);
    const plat::ColorRef oldColour =
        dc.setTextColor(state_ == kNormal ? normalTextColour_ : activeTextColour_);
    plat::Rect r = stateRect_;
    dc.drawText(caption_, r, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    // The old colour and font are put back before the drawing context goes away, so font_ is not
    // left selected in it.
    dc.setTextColor(oldColour);
    dc.selectFont(oldFont);
}

bool QVSkinButton::hitTest(plat::Point p) const {
    if (!clientRect().contains(p)) return false;
    // Client coordinates fall into the first third of the strip, so the hover face decides the
    // shape. Its key-coloured pixels do not count as part of the button.
    if (hasRegion_ && image_ && image_->getPixelColor(p.x, p.y) == image_->getPixelColor(0, 0))
        return false;
    return true;
}

void QVSkinButton::onPaint(plat::PaintContext& pc) {
    if (!surface_.isValid() || !pc.surface()) return;
    plat::DeviceContext dc(pc);
    QVDibDC src(&surface_, nullptr, 0, plat::TRANSPARENT);
    dc.bitBlt(0, 0, stateRect_.right, stateRect_.bottom, &src, 0, 0, plat::SRCCOPY);
}

bool QVSkinButton::onEraseBackground(plat::PaintContext&) {
    // Reports the background as erased, which avoids flicker; onPaint covers the whole face
    // anyway.
    return true;
}

void QVSkinButton::notify(int code) {
    // Posted, so a slow listener does not hold up the mouse handling.
    for (plat::HWND w : listeners_) plat::postMessage(w, WM_QV_NOTIFY, id(), code);
}

void QVSkinButton::changeState(int state) {
    // Must be set first, because drawCaption picks the face and the text colour by it.
    state_ = state;
    drawCaption();
    invalidate(nullptr, false);
}

void QVSkinButton::release() {
    // Checked first, so that a capture held by another window is not taken away.
    if (plat::getCapture() == handle()) plat::releaseCapture();
}

void QVSkinButton::onLButtonDown(uint32_t keys, plat::Point p) {
    if (hitTest(p)) {
        notify(kPressed);
        changeState(kPressed);
        // With the capture, this button also sees the mouse move or the button go up outside its
        // window.
        plat::setCapture(handle());
    }
    Window::onLButtonDown(keys, p);
}

void QVSkinButton::onMouseMove(uint32_t keys, plat::Point p) {
    if (hitTest(p)) {
        // A pressed button keeps its pressed face while the mouse moves within it.
        if (state_ != kPressed) {
            notify(kHover);
            changeState(kHover);
            // Captured so that leaving is seen.
            plat::setCapture(handle());
        }
    } else {
        // Dragging off the button also ends the pressed state, and the capture is given back so
        // that other windows get the mouse again.
        notify(kNormal);
        changeState(kNormal);
        release();
    }
    Window::onMouseMove(keys, p);
}

void QVSkinButton::onLButtonUp(uint32_t keys, plat::Point p) {
    if (hitTest(p)) {
        notify(kClicked);
        // The parent may answer a click by closing this button, which deletes the object. Posting
        // lets this handler finish first, so the calls below still have a live button.
        plat::postMessage(parent(), WM_QV_NOTIFY, id(), kClicked);
        changeState(kHover);
    } else {
        notify(kNormal);
        release();
        changeState(kNormal);
    }
    Window::onLButtonUp(keys, p);
}

void QVSkinButton::onEnable(bool enabled) {
    if (!enabled) {
        // A disabled button must not keep the hover or pressed face or hold the mouse. The
        // listeners are not told of this change.
        changeState(kNormal);
        release();
    }
    Window::onEnable(enabled);
}

void QVSkinButton::postNcDestroy() {
    // Only buttons from createButton have this bit; others belong to whoever made them. No member
    // may be used after the delete.
    if (ownership_ & 1) delete this;
}
