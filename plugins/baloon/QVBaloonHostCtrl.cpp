/*
 * Feeds a balloon popup from a parameter set and reports the popup's click to the parent window.
 * setData creates the popup at the first text that is not empty and reuses it afterwards; its
 * result tells the caller whether to wait. The click message later reaches onMessage, which posts
 * the event that answers that wait.
 */
#include "plugins/baloon/QVBaloonHostCtrl.h"

#include <algorithm>

#include "foundation/QVDibDC.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "pluginbase/CtrlMessages.h"
#include "pluginbase/TextLines.h"
#include "plugins/baloon/BalloonPicture.h"

namespace {

constexpr int64_t kFarAway = 1 << 20;

// The text with its break tags made line feeds.
std::string breakText(const std::string& text) {
    std::string out;
    // A flag rather than a test for an empty out, so that an empty first line still gets its line
    // feed before the second.
    bool first = true;
    for (const std::string& line : splitBreakLines(text, true)) {
        if (!first) out += '\n';
        out += line;
        first = false;
    }
    return out;
}

}  // namespace

bool QVBaloonHostCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    if (!set) return false;
    // Each configuration stands alone: what it leaves out has its default.
    std::string text;
    int time = kDefaultTime;
    int x = 0;
    int y = 0;
    if (const auto* v = set->get<QVParamString>(0)) text = v->value;
    if (const auto* v = set->get<QVParamInt>(1)) {
        if (v->value >= 0)
            time = v->value;
        else
            traceOut("invalid display time=%d", v->value);
    }
    if (const auto* v = set->get<QVParamInt>(2)) x = v->value;
    if (const auto* v = set->get<QVParamInt>(3)) y = v->value;
    if (!back_.isValid() && makeBackBuffer(info_.rect.width(), info_.rect.height())) redraw();
    if (text.empty()) {
        // No balloon, so no click could ever end a wait.
        if (time == 0) traceOut("balloon text empty. no wait.");
        return false;
    }
    if (!balloon_) {
        // Held in a local until create succeeds: after a failure balloon_ stays null and the next
        // configuration tries again.
        auto balloon = std::make_unique<QVBaloonCtrl>();
        if (!balloon->create(handle(), kBalloonBitmapId, nullptr, balloonResources())) return false;
        balloon_ = std::move(balloon);
    }
    // Far beyond any screen, a point only has to stay clear of overflow.
    auto place = [](int v, int offset) {
        // Subtracts in 64 bits, since v may lie near the lowest int. A point of (200, 150) gives
        // 200 - 135 = 65 and 150 - 100 = 50.
        return static_cast<int>(std::clamp<int64_t>(int64_t{v} - offset, -kFarAway, kFarAway));
    };
    balloon_->show(breakText(text), time, {place(x, kTipOffset.x), place(y, kTipOffset.y)});
    return time == 0;
}

bool QVBaloonHostCtrl::redraw() {
    if (!back_.isValid()) return true;
    QVDibDC dc(&back_, nullptr, 0, plat::TRANSPARENT);
    drawBackgroundInto(dc);
    invalidate(nullptr, false);
    return true;
}

plat::LRESULT QVBaloonHostCtrl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                          bool& handled) {
    if (msg != WM_QV_BALLOONCLICK) return 0;
    handled = true;
    auto set = std::make_unique<QVParamSet>();
    set->append(std::make_unique<QVParamInt>("Status", static_cast<int32_t>(lp)));
    postCtrlEvent(parent(), WM_QV_CTRLEVENT, id(), std::move(set));
    return 0;
}

void QVBaloonHostCtrl::onDestroy() {
    // The popup's window goes while its object still exists, and both go before the base class
    // handles the destruction.
    if (balloon_) balloon_->destroyWindow();
    balloon_.reset();
    QVDrawnCtrl::onDestroy();
}
