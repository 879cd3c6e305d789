/*
 * Keeps the message page in an off-screen surface and copies it to the window, so painting never
 * lays out text. Two timers drive it: the reveal timer counts ticks and posts a message, whose
 * handler draws and steps the layout, while the blink timer only redraws a finished page. Both
 * stop on window destruction and again in the destructor.
 */
#include "engine/screen/QVMsgWnd.h"

#include "foundation/QVDibDC.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MultimediaTimers.h"
#include "platform/ui/WindowApi.h"

QVMsgWnd::~QVMsgWnd() { killTimers(); }

// Clears both ids, so a second call, as from the destructor after onDestroy, does nothing.
void QVMsgWnd::killTimers() {
    if (revealTimer_) plat::timeKillEvent(revealTimer_);
    revealTimer_ = 0;
    if (blinkTimer_ && exists()) killTimer(kBlinkTimer);
    blinkTimer_ = 0;
}

bool QVMsgWnd::createBox(plat::HWND parent, const plat::Rect& rect, uint32_t id, uint32_t wndStyle) {
    plat::WindowParams p;
    p.style = wndStyle;
    p.rect = rect;
    p.parent = parent;
    p.id = id;
    if (!plat::Window::create(p)) return false;
    blinkTimer_ = setTimer(kBlinkTimer, kBlinkMs);
    return true;
}

bool QVMsgWnd::create(plat::HWND parent, const plat::Rect& rect, uint32_t id, const QVMsgStyle& style,
                      uint32_t wndStyle) {
    if (exists()) destroyWindow();
    if (!createBox(parent, rect, id, wndStyle)) return false;
    return setup(&rect, style);
}

bool QVMsgWnd::createWithLimits(plat::HWND parent, const QVMsgLimits& limits, uint32_t id, const QVMsgStyle& style,
                                plat::Rect* rect, uint32_t wndStyle) {
    if (exists()) destroyWindow();
    plat::Rect box;
    // The window is created even when this check fails; the result is true only if both succeed.
    bool ok = setupCheck(limits, style, &box);
    if (rect) *rect = box;
    return createBox(parent, box, id, wndStyle) && ok;
}

bool QVMsgWnd::setText(const char* text, int32_t a, int32_t b) {
    (void)a;
    const bool accepted = QVMsgLayout::setText(text, nullptr, b);
    // A text that is refused while revealing leaves the page as it was.
    if (accepted || isRevealDone()) pageComplete_ = false;
    if (!accepted) return false;
    redraw();
    return true;
}

void QVMsgWnd::redraw() {
    {
        // Drawn even while the window is hidden, so a later paint finds the current page. The
        // block closes this context before copyToWindow opens another on the same surface.
        QVDibDC dc(&surface(), nullptr, 0, plat::TRANSPARENT);
        draw(&dc);
    }
    if (!exists() || !isVisible()) return;
    plat::PaintContext pc = plat::getClientContext(handle());
    copyToWindow(pc);
}

void QVMsgWnd::copyToWindow(plat::PaintContext& pc) {
    if (!surface().isValid() || !pc.surface()) return;
    plat::DeviceContext dc(pc);
    QVDibDC src(&surface(), nullptr, 0, plat::TRANSPARENT);
    dc.bitBlt(0, 0, boxWidth(), boxHeight(), &src, 0, 0, plat::SRCCOPY);
}

void QVMsgWnd::msgTimerProc(uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    auto* self = reinterpret_cast<QVMsgWnd*>(user);
    // Only the tick that raises the count from 0 posts. If three ticks pass before the message is
    // handled, one message is queued and the count is 3.
    if (self->pendingTicks_.fetch_add(1) == 0) plat::postMessage(self->handle(), WM_QV_MSGTICK, 0, 0);
}

void QVMsgWnd::startAnimation(bool on) {
    if (on) {
        // A running timer is kept, along with the ticks it has already counted.
        if (revealTimer_) return;
        // A tick message lost with the old window must not keep the count up.
        pendingTicks_ = 0;
        revealTimer_ = plat::timeSetEvent(kRevealMs, 1, &QVMsgWnd::msgTimerProc, reinterpret_cast<uintptr_t>(this),
                                              plat::TIME_PERIODIC);
    } else if (revealTimer_) {
        plat::timeKillEvent(revealTimer_);
        revealTimer_ = 0;
    }
}

// Starting a reveal marks the page incomplete and stopping one marks it complete, which lets
// onTimer blink the mark.
bool QVMsgWnd::setRevealing(bool on) {
    startAnimation(on);
    pageComplete_ = !on;
    return QVMsgLayout::setRevealing(on);
}

void QVMsgWnd::onPaint(plat::PaintContext& pc) { copyToWindow(pc); }

bool QVMsgWnd::onEraseBackground(plat::PaintContext&) { return true; }

void QVMsgWnd::onLButtonUp(uint32_t keys, plat::Point p) {
    plat::postMessage(parent(), plat::WM_LBUTTONUP, keys, plat::makeLParam(p.x, p.y));
}

void QVMsgWnd::onTimer(uintptr_t id) {
    // The mark blinks only on a page that is fully shown: one whose reveal
    // ran to its end, or a message just shown without a reveal.
    if (id == kBlinkTimer && isRevealDone() && (messageCommandLast_ || pageComplete_)) redraw();
}

void QVMsgWnd::onDestroy() { killTimers(); }

plat::LRESULT QVMsgWnd::onMessage(plat::UINT msg, plat::WPARAM, plat::LPARAM, bool& handled) {
    if (msg != WM_QV_MSGTICK) return 0;
    // Taking the count and zeroing it in one exchange loses no tick: one arriving later finds 0
    // and posts anew. A count of 3 runs three redraw and step pairs, so a late message catches up.
    handled = true;
    // One message stands for every tick counted since the last one.
    int32_t ticks = pendingTicks_.exchange(0);
    for (int32_t i = 0; i < ticks; ++i) {
        redraw();
        step();
    }
    return 0;
}
