#pragma once
// The message box of the game screen: a child window that is also the message
// layout. It reveals the text on a 33 ms multimedia timer, blinks the page
// mark on an 800 ms window timer and hands its clicks to its parent.
#include <atomic>
#include <cstdint>

#include "foundation/QVMsgLayout.h"
#include "platform/ui/Window.h"

constexpr uint32_t WM_QV_MSGTICK = 0x8AF;

class QVMsgWnd : public plat::Window, public QVMsgLayout {
public:
    static constexpr uint32_t kRevealMs = 33;
    static constexpr uintptr_t kBlinkTimer = 2;
    static constexpr uint32_t kBlinkMs = 800;

    QVMsgWnd() = default;
    ~QVMsgWnd() override;

    bool create(plat::HWND parent, const plat::Rect& rect, uint32_t id, const QVMsgStyle& style, uint32_t wndStyle);
    bool createWithLimits(plat::HWND parent, const QVMsgLimits& limits, uint32_t id, const QVMsgStyle& style,
                          plat::Rect* rect, uint32_t wndStyle);
    // False, and nothing redrawn, when the layout refused the text.
    bool setText(const char* text, int32_t a, int32_t b);
    void redraw();
    void startAnimation(bool on);
    bool setRevealing(bool on) override;
    // The game screen tells the box whether its last command was the one
    // that shows a message.
    void setMessageCommandLast(bool on) { messageCommandLast_ = on; }

protected:
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext& pc) override;
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    void onTimer(uintptr_t id) override;
    void onDestroy() override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp, bool& handled) override;

private:
    static void msgTimerProc(uint32_t id, uint32_t msg, uintptr_t user, uintptr_t, uintptr_t);
    void killTimers();
    bool createBox(plat::HWND parent, const plat::Rect& rect, uint32_t id, uint32_t wndStyle);
    void copyToWindow(plat::PaintContext& pc);

    uint32_t revealTimer_ = 0;
    std::atomic<int32_t> pendingTicks_{0};
    uintptr_t blinkTimer_ = 0;
    // A reveal ran to the end of the page since the last text was set.
    bool pageComplete_ = false;
    bool messageCommandLast_ = false;
};
