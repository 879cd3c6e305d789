#pragma once
// A picture with transparent key colour and a few lines of text over the part
// of the screen behind it. It reports nothing and never makes the script wait.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "pluginbase/QVDrawnCtrl.h"

class QVBmpCtrl : public QVDrawnCtrl {
public:
    explicit QVBmpCtrl(const QVCustomCtrlInfo& info) : QVDrawnCtrl(info) {}

    // Always false.
    bool setData(QVParamSet* set) override;
    bool redraw() override;

    const std::vector<std::string>& lines() const { return lines_; }
    // Changes with every font the control makes.
    const plat::Font* font() const { return font_.get(); }

private:
    std::vector<std::string> lines_;
    int fontHeight_ = 24;
    plat::ColorRef textColour_ = 0;
    int textX_ = 4;
    int textY_ = 4;
    std::shared_ptr<plat::Font> font_;
};
