#include "plugins/baloon/QVBaloonCtrl.h"

#include "foundation/QVDibDC.h"
#include "foundation/QVTraceManager.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/SysColor.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/DibExtras.h"
#include "plugins/baloon/BalloonPicture.h"

namespace {

// Popup, with the frame bits that keep a system menu and activation away.
constexpr uint32_t kStyle = 0x80001100;
constexpr int kMarkerSide = 14;
const char* const kFace = "ＭＳ 明朝";
const char* const kMarker = "▼";

// The built-in balloon and its shape, made once: every balloon of the game
// shows the same picture, and finding the shape reads each of its pixels.
struct BuiltInBalloon {
    QVDib picture;
    std::unique_ptr<plat::Region> shape;
    BuiltInBalloon() {
        if (loadResourceId(&picture, kBalloonBitmapId, balloonResources()))
            shape = QVDib::createRegion(&picture, picture.getPixelColor(0, 0));
    }
};

// Kept until the library is unloaded.
const BuiltInBalloon& builtInBalloon() {
    static const BuiltInBalloon made;
    return made;
}

}  // namespace

bool QVBaloonCtrl::create(plat::HWND host, uint16_t bitmapId, const plat::Rect* textRect,
                          const plat::ResourceSource* module) {
    host_ = host;
    const bool builtIn = module == balloonResources() && bitmapId == kBalloonBitmapId;
    bool loaded = false;
    if (builtIn) {
        const QVDib& shared = builtInBalloon().picture;
        const plat::Rect whole{0, 0, shared.getWidth(), shared.getHeight()};
        loaded = picture_.createFrom(&shared, &whole);
    } else {
        loaded = loadResourceId(&picture_, bitmapId, module);
    }
    if (!loaded) {
        traceOut("failed load balloon bitmap. id=%u", static_cast<unsigned>(bitmapId));
        return false;
    }
    plat::WindowParams params;
    params.style = kStyle;
    params.rect = {0, 0, picture_.getWidth(), picture_.getHeight()};
    params.parent = host;
    if (!Window::create(params)) {
        traceOut("failed create balloon window.");
        return false;
    }
    std::unique_ptr<plat::Region> region;
    if (!builtIn)
        region = QVDib::createRegion(&picture_, picture_.getPixelColor(0, 0));
    else if (builtInBalloon().shape)
        region = std::make_unique<plat::Region>(*builtInBalloon().shape);
    if (region) plat::setWindowRgn(handle(), std::move(*region), false);
    textRect_ = textRect ? *textRect
                         : plat::Rect{8, 8, picture_.getWidth() - 8, picture_.getHeight() - 28};
    markerRect_ = {textRect_.right - kMarkerSide, textRect_.bottom - kMarkerSide, textRect_.right,
                   textRect_.bottom};
    font_ = plat::Font::create(12, plat::FW_BOLD, kFace);
    return true;
}

bool QVBaloonCtrl::show(const std::string& text, int time, plat::Point point) {
    text_ = text;
    point_ = point;
    marker_ = false;
    clickMode_ = time == 0;
    if (clickMode_) time = static_cast<int>(kBlinkMs);
    stopTimer();
    timer_ = setTimer(kTimerId, static_cast<uint32_t>(time)) != 0;
    multiLine_ = text_.find('\n') != std::string::npos;
    // Placed here, before painting: a paint handler that moves its own
    // window would ask for another paint while it runs.
    const plat::Rect client = clientRect();
    const plat::Point screen = plat::clientToScreen(host_, point_);
    plat::setWindowPos(handle(), plat::HWND_TOP, screen.x + 1, screen.y + 1, client.width(),
                       client.height(), plat::SWP_SHOWWINDOW | plat::SWP_NOACTIVATE);
    invalidate(nullptr, false);
    updateWindow();
    return true;
}

void QVBaloonCtrl::onPaint(plat::PaintContext& pc) {
    if (!picture_.isValid()) return;
    plat::DeviceContext dc(pc);
    QVDibDC source(&picture_, &dc, 0, plat::OPAQUE);
    auto oldFont = dc.selectFont(font_);
    const int oldMode = dc.setBkMode(plat::TRANSPARENT);
    const plat::Rect client = clientRect();
    dc.bitBlt(0, 0, client.width(), client.height(), &source, 0, 0, plat::SRCCOPY);
    const plat::ColorRef oldColour = dc.setTextColor(plat::getSysColor(plat::COLOR_INFOTEXT));
    plat::Rect r = textRect_;
    dc.drawText(text_, r, multiLine_ ? plat::DT_WORDBREAK
                                     : plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    if (marker_) {
        r = markerRect_;
        dc.drawText(kMarker, r, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    }
    dc.setTextColor(oldColour);
    dc.setBkMode(oldMode);
    dc.selectFont(oldFont);
}

bool QVBaloonCtrl::onEraseBackground(plat::PaintContext&) {
    return true;
}

void QVBaloonCtrl::onTimer(uintptr_t id) {
    if (clickMode_) {
        marker_ = !marker_;
        invalidate(nullptr, false);
        updateWindow();
    } else if (id == kTimerId) {
        showWindow(plat::SW_HIDE);
        stopTimer();
    }
}

void QVBaloonCtrl::onLButtonUp(uint32_t keys, plat::Point p) {
    if (clickMode_) {
        stopTimer();
        clickMode_ = false;
        showWindow(plat::SW_HIDE);
        postMessage(host_, WM_QV_BALLOONCLICK, 0, 1);
    }
    Window::onLButtonUp(keys, p);
}

void QVBaloonCtrl::onDestroy() {
    stopTimer();
    Window::onDestroy();
}

void QVBaloonCtrl::stopTimer() {
    if (timer_) killTimer(kTimerId);
    timer_ = false;
}
