/*
 * Spins three reels of symbols cut from one row of a picture and tells the script when they have
 * come to rest. setData() reads the configuration, sizes the back buffer, and calls start() and
 * the timer when the reels can turn. From then on timer messages drive tick(), which moves and
 * slows each reel and repaints through redraw(), drawReel() and copyPiece(). A nonzero timer id is
 * what counts as running, so the tick that finds every reel stopped ends the timer before it posts
 * the event.
 */
#include "plugins/slot/QVSlotCtrl.h"

#include <algorithm>

#include "foundation/QVDibDC.h"
#include "foundation/QVMessages.h"
#include "foundation/QVRandPool.h"
#include "foundation/QVTraceManager.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"

namespace {

constexpr int kDefaultCell = 128;

// A cell size from the configuration: 0 stands for the default, and the
// back buffer of three cells a side must be possible.
bool validCell(int size) {
    return size >= 0 && size <= kMaxPictureSide / 3;
}

}  // namespace

QVSlotCtrl::QVSlotCtrl(QVCustomCtrlInfo& info) : QVDrawnCtrl(info) {
    // The base was constructed from info before this body runs, so the flag is put in both records
    // to keep them in step.
    info.style |= plat::WS_DISABLED;
    info_.style = info.style;
}

// The % operator keeps the sign of its left side: -1 % 36 is -1, which becomes 35. Neighbours of
// position 0 can therefore be asked for without a check.
int QVSlotCtrl::wrap(int position) {
    const int p = position % kSymbols;
    return p < 0 ? p + kSymbols : p;
}

int QVSlotCtrl::symbolAt(int reel, int position) const {
    if (symbols_.empty() || reel < 0 || reel >= kReels) return -1;
    return symbols_[static_cast<size_t>(reel)][static_cast<size_t>(wrap(position))];
}

bool QVSlotCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    // tick() disables the window when the reels stop, so each configuration enables it again, even
    // a null one.
    enableWindow(true);
    if (!set) return running();
    bool resize = !back_.isValid();
    if (const auto* name = set->get<QVParamString>(0)) {
        loadNamed(picture_, name->value);
        resize = true;
    }
    // A parameter left out keeps its earlier value. The run flag is cleared when the reels stop,
    // so a later restart has to pass it again.
    if (const auto* run = set->get<QVParamInt>(1)) runFlag_ = run->value != 0;
    for (int i : {2, 3}) {
        const auto* size = set->get<QVParamInt>(static_cast<size_t>(i));
        if (!size) continue;
        if (!validCell(size->value)) {
            traceOut("invalid cell size=%d", size->value);
            continue;
        }
        (i == 2 ? cellWidth_ : cellHeight_) = size->value ? size->value : kDefaultCell;
        resize = true;
    }
    if (const auto* mode = set->get<QVParamInt>(4))
        if (mode->value >= 0 && mode->value <= 2) mode_ = mode->value;
    if (const auto* row = set->get<QVParamInt>(5)) row_ = row->value;
    if (const auto* key = set->get<QVParamInt>(6)) key_ = key->value != 0;

    if (resize) {
        makeBackBuffer(3 * cellWidth_, 3 * cellHeight_);
        // Whole cells only: a picture 50 wide with cells of 128 gives 0 symbols, which bars the
        // start.
        perRow_ = picture_.isValid() ? picture_.getWidth() / cellWidth_ : 0;
        rows_ = picture_.isValid() ? picture_.getHeight() / cellHeight_ : 0;
    }
    // perRow_ must be above 0 here because drawSymbols() takes a remainder by it. The timer asks
    // for more, kMinSymbolsPerRow, and is left alone when it already runs.
    const bool startable = runFlag_ && row_ >= 0 && row_ < rows_ && perRow_ > 0;
    if (startable) start();
    if (startable && !running() && perRow_ >= kMinSymbolsPerRow)
        timer_.start(handle(), kTickMs, QVCtrlTimer::resolutionFor(id()));
    // Told, because the script is not held: no event could end its wait.
    if (runFlag_ && !running())
        traceOut("slot not started. row=%d, rows=%d, symbols=%d", row_, rows_, perRow_);
    // Reset only after the trace has reported the refused row, so that redraw() cuts from the
    // first row.
    if (!startable) row_ = 0;
    redraw();
    return running();
}

void QVSlotCtrl::start() {
    for (Reel& e : reels_) {
        e.offset = 0;
        e.ticks = 0;
        e.slowStep = 0;
        e.speed = cellHeight_;
        e.state = mode_ == 0 ? kStopping : kSpinning;
    }
    stopLength_ = mode_ == 2 ? 4 : 64;
    // The head start staggers the stops: with a stop length of 64 the counts pass it after 47, 65
    // and 83 ticks, and each reel then runs on to its next cell boundary.
    if (mode_ == 0) {
        reels_[0].ticks = 18;
        reels_[2].ticks = -18;
    }
    // Speed halves at each threshold: at counts 32 and 48 for length 64, at 2 and 3 for length 4.
    // A cell 128 high thus goes from 128 to 64 to 32 a tick.
    thresholds_[0] = stopLength_ / 2;
    thresholds_[1] = stopLength_ * 3 / 4;
    drawSymbols();
}

void QVSlotCtrl::drawSymbols() {
    auto draw = [&] { return theRandPool.next() % perRow_; };
    if (symbols_.empty()) {
        symbols_.assign(kReels, std::vector<int>(kSymbols, 0));
        for (auto& reel : symbols_)
            for (int& s : reel) s = draw();
        return;
    }
    // The three symbols in view stay where they are.
    for (int r = 0; r < kReels; ++r) {
        const int at = reels_[static_cast<size_t>(r)].position;
        for (int p = 0; p < kSymbols; ++p) {
            // The distance from the reel's position, wrapped: 0 and 1 are the symbol there and the
            // one after it, 35 the one before.
            const int d = wrap(p - at);
            if (d <= 1 || d == kSymbols - 1) continue;
            symbols_[static_cast<size_t>(r)][static_cast<size_t>(p)] = draw();
        }
    }
}

void QVSlotCtrl::tick() {
    for (Reel& e : reels_) {
        // A spinning reel's count stays at 0, so it keeps moving. A stopping one goes on past the
        // stop length until its offset is 0, and is marked stopped in the tick after that.
        if (e.ticks <= stopLength_ || e.offset != 0) {
            e.offset += std::min(cellHeight_, e.speed);
            if (e.offset >= cellHeight_) {
                e.position = wrap(e.position + 1);
                e.offset = 0;
            }
        } else {
            e.state = kStopped;
        }
        if (e.state == kStopping) {
            ++e.ticks;
            if (e.slowStep < 2 && e.ticks >= thresholds_[e.slowStep]) {
                ++e.slowStep;
                // Never 0: a reel between two cells must still reach the next.
                e.speed = std::max(1, e.speed / 2);
            }
        }
    }
    redraw();
    const bool allStopped =
        std::all_of(reels_.begin(), reels_.end(), [](const Reel& e) { return e.state == kStopped; });
    // running() is false once the timer is stopped, so a further tick posts no second event.
    if (allStopped && running()) {
        timer_.stop();
        runFlag_ = false;
        enableWindow(false);
        postCtrlEvent(parent(), WM_QV_CTRLEVENT, id(), nullptr);
    }
}

bool QVSlotCtrl::redraw() {
    if (!back_.isValid()) return true;
    {
        QVDibDC dc(&back_, nullptr, 0, plat::TRANSPARENT);
        drawBackgroundInto(dc);
    }
    if (picture_.isValid() && !symbols_.empty())
        for (int r = 0; r < kReels; ++r) drawReel(r);
    invalidate(nullptr, false);
    return true;
}

void QVSlotCtrl::drawReel(int r) {
    const Reel& e = reels_[static_cast<size_t>(r)];
    const int x = r * cellWidth_;
    int y = 0;
    // Between two cells four pieces fill the height of three: at offset 16 with cells 32 high they
    // are 16, 32, 32 and 16.
    if (e.offset > 0) {
        copyPiece(symbolAt(r, e.position - 2), e.offset, cellHeight_ - e.offset, x, y);
        y += cellHeight_ - e.offset;
    }
    for (int d : {-1, 0}) {
        copyPiece(symbolAt(r, e.position + d), 0, cellHeight_, x, y);
        y += cellHeight_;
    }
    copyPiece(symbolAt(r, e.position + 1), 0, e.offset > 0 ? e.offset : cellHeight_, x, y);
}

void QVSlotCtrl::copyPiece(int symbol, int srcTop, int height, int x, int y) {
    // Symbol 3 of row 1 with cells of 32 and srcTop 16 is cut from (96, 48). The key colour is the
    // picture's top left pixel, whichever row is in use.
    const plat::Point from{symbol * cellWidth_, row_ * cellHeight_ + srcTop};
    const plat::Point to{x, y};
    const plat::Size size{cellWidth_, height};
    if (key_)
        back_.copyTransparent(&picture_, &from, &to, &size, picture_.getPixelColor(0, 0));
    else
        back_.copy(&picture_, &from, &to, &size);
}

plat::LRESULT QVSlotCtrl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                    bool& handled) {
    if (msg != WM_QV_TIMERTICK) return 0;
    handled = true;
    timer_.drain([this] { tick(); });
    return 0;
}

// One click slows the first reel still spinning. In mode 0 none is, so a click changes nothing
// there.
void QVSlotCtrl::onLButtonUp(uint32_t keys, plat::Point p) {
    for (Reel& e : reels_)
        if (e.state == kSpinning) {
            e.state = kStopping;
            break;
        }
    QVDrawnCtrl::onLButtonUp(keys, p);
}

void QVSlotCtrl::onDestroy() {
    timer_.stop();
    QVDrawnCtrl::onDestroy();
}
