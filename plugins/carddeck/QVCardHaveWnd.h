#pragma once
// The held-cards window: a small captioned popup beside its deck control that
// shows the deck's Have cards, lets the player select and drag them, and
// reports clicks through the deck control. Everything but its picture lives
// in the deck control.
#include "foundation/QVDib.h"
#include "platform/ui/widgets/MiniFrame.h"

class QVCardDeckCtrl;

class QVCardHaveWnd : public plat::MiniFrame {
public:
    explicit QVCardHaveWnd(QVCardDeckCtrl& deck) : deck_(deck) {}
    ~QVCardHaveWnd() override;

    // Below and a little to the right of the deck when that fits on the
    // screen, else over it; the caption is title.
    bool create(const std::string& title);
    // Shows the window and paints the Have cards anew.
    void refresh();

    QVDib& backBuffer() { return back_; }

protected:
    int onCreate(const plat::WindowParams& params) override;
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext&) override { return true; }
    void onLButtonDown(uint32_t keys, plat::Point p) override;
    void onMouseMove(uint32_t keys, plat::Point p) override;
    void onLButtonUp(uint32_t keys, plat::Point p) override;

private:
    QVCardDeckCtrl& deck_;
    QVDib back_;
};
