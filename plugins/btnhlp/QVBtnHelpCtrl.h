#pragma once
// A panel that explains the selection button under the mouse: the buttons
// post their state changes to every control, and the panel shows the help of
// the button the mouse entered and hides when it leaves. Mode 1 draws a few
// lines of text over an optional picture, mode 2 one picture per button, cut
// from a strip built of the pictures named.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "pluginbase/QVDrawnCtrl.h"

class QVBtnHelpCtrl : public QVDrawnCtrl {
public:
    static constexpr int kFirstButtonId = 1101;
    static constexpr int kFirstCtrlId = 1201;

    // Starts hidden: clears the visible style in the record.
    explicit QVBtnHelpCtrl(QVCustomCtrlInfo& info);

    // Always false: the panel never makes the script wait.
    bool setData(QVParamSet* set) override;
    bool redraw() override;

    int mode() const { return mode_; }
    int currentItem() const { return item_; }
    const plat::Font* font() const { return font_.get(); }

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    void readTextMode(const QVParamSet& set);
    void readPictureMode(const QVParamSet& set);
    void buildStrip(const std::vector<std::string>& names);
    void drawText(QVDibDC& dc);
    void drawCell();

    int mode_ = 1;
    int item_ = 0;
    std::vector<std::vector<std::string>> texts_;
    bool shadow_ = false;
    plat::ColorRef shadowColour_ = 0;
    std::shared_ptr<plat::Font> font_;
    int fontHeight_ = 10;
    plat::ColorRef textColour_ = 0;
    int textX_ = 20;
    int textY_ = 20;
    int cellWidth_ = 128;
    int cellHeight_ = 128;
    std::vector<std::string> names_;
    // Mode 2's strip; mode 1 draws picture_.
    QVDib strip_;
};
