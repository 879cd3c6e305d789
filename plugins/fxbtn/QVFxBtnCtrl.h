#pragma once
// A push button drawn from a strip of three cells (hover, pressed, normal)
// with centred caption lines. A click posts WM_QV_NOTIFY to the parent; at
// the game screen that fires the script trigger named by the control's id.
// Without a picture it draws a framed face of its own.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "pluginbase/QVDrawnCtrl.h"

class QVFxBtnCtrl : public QVDrawnCtrl {
public:
    static constexpr int kHover = 0;
    static constexpr int kPressed = 1;
    static constexpr int kNormal = 2;

    explicit QVFxBtnCtrl(const QVCustomCtrlInfo& info) : QVDrawnCtrl(info) {}

    // Always false.
    bool setData(QVParamSet* set) override;
    bool redraw() override;

    int state() const { return state_; }
    int cellWidth() const { return cellWidth_; }
    bool keyMode() const { return keyMode_; }
    plat::ColorRef keyColour() const { return keyColour_; }

protected:
    void onLButtonDown(uint32_t keys, plat::Point p) override;
    void onMouseMove(uint32_t keys, plat::Point p) override;
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    void onEnable(bool enabled) override;
    void onShowWindow(bool show) override;

private:
    bool inside(plat::Point p) const;
    void changeState(int state);
    void drawFace(QVDibDC& dc);
    void release();

    int cellWidth_ = 0;
    int state_ = kNormal;
    bool keyMode_ = false;
    plat::ColorRef keyColour_ = 0;
    std::vector<std::string> lines_;
    std::shared_ptr<plat::Font> font_;
    int fontHeight_ = 24;
    plat::ColorRef textColour_ = 0;
    int textX_ = 4;
    int textY_ = 4;
};
