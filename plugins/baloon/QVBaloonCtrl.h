#pragma once
// The speech balloon itself: a popup shaped by its picture's pixels, with a
// short text, placed near a point of its host control. Shown for a display
// time, or until clicked while a marker blinks; a click in that mode is
// posted to the host as WM_QV_BALLOONCLICK.
#include <memory>
#include <string>

#include "foundation/QVDib.h"
#include "platform/gfx/Font.h"
#include "platform/sys/Resource.h"
#include "platform/ui/Window.h"

constexpr uint32_t WM_QV_BALLOONCLICK = 0x44B;

class QVBaloonCtrl : public plat::Window {
public:
    static constexpr uintptr_t kTimerId = 1;
    // The marker's blink period in click mode.
    static constexpr uint32_t kBlinkMs = 800;

    // Loads the picture (a bitmap resource of module by number), creates the
    // popup owned by host and shaped by the picture, and sets the text and
    // marker rectangles (textRect, or the default one) and the font. False,
    // traced, when the picture or the window cannot be made.
    bool create(plat::HWND host, uint16_t bitmapId, const plat::Rect* textRect,
                const plat::ResourceSource* module);
    // Places the balloon with its top-left at point (host client
    // coordinates), shows it with text and starts its timer: time 0 means
    // until clicked. True.
    bool show(const std::string& text, int time, plat::Point point);

    bool clickMode() const { return clickMode_; }
    bool markerShown() const { return marker_; }
    const plat::Rect& textRect() const { return textRect_; }
    const plat::Rect& markerRect() const { return markerRect_; }

protected:
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext& pc) override;
    void onTimer(uintptr_t id) override;
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    void onDestroy() override;

private:
    void stopTimer();

    plat::HWND host_ = 0;
    QVDib picture_;
    std::shared_ptr<plat::Font> font_;
    plat::Rect textRect_;
    plat::Rect markerRect_;
    std::string text_;
    plat::Point point_;
    bool timer_ = false;
    bool multiLine_ = false;
    bool marker_ = false;
    bool clickMode_ = false;
};
