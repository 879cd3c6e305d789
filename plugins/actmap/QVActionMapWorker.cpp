// The worker: one thread per control that moves the player on every tick,
// animates the characters and builds the events of the triggers.
#include <algorithm>

#include "platform/sys/Clock.h"
#include "platform/sys/Timing.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "foundation/QVMessages.h"
#include "plugins/actmap/QVActionMapCtrl.h"

namespace {

constexpr uint8_t kHeld = 0x80;
constexpr uint8_t kSeen = 0x01;
// Pressed and let go between two rounds: the next round takes it as one press.
constexpr uint8_t kTapped = 0x02;
constexpr uint8_t kRepeating = 0x08;

}  // namespace

void QVActionMapCtrl::startWorker() {
    stopWorker();
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        runState_ |= kWorkerRuns;
    }
    workerRun_ = true;
    // No thread runs now: the counts start again for the new one, whose
    // first round draws its frame whatever the last one drew.
    sleeps_ = 0;
    rounds_ = 0;
    frames_ = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        viewDirty_ = true;
    }
    worker_ = std::thread([this] { threadLoop(); });
}

void QVActionMapCtrl::stopWorker() {
    {
        std::lock_guard<std::mutex> guard(stopMutex_);
        workerRun_ = false;
    }
    stopSignal_.notify_all();
    // Joined without the control's lock, which its last round may still need:
    // once this returns the old worker has ended and takes no further round.
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::recursive_mutex> guard(lock_);
    runState_ &= ~kWorkerRuns;
}

void QVActionMapCtrl::threadLoop() {
    ++liveWorkers_;
    // The interval changes only while no worker runs.
    const uint32_t interval = static_cast<uint32_t>(std::max(interval_, 1));
    // The first round comes at once, then one each interval: every round is
    // due an interval after the last one was due, however long a round
    // takes. A round that came later than that is not made up for: the next
    // one is due an interval after it.
    uint32_t due = plat::Clock::now() + 1;
    for (;;) {
        {
            std::unique_lock<std::mutex> wait(stopMutex_);
            const uint32_t until = due;
            wakeAt_ = until;
            ++sleeps_;
            // The deadline is fixed before the wait starts and is part of the
            // condition, so a clock that moved meanwhile ends the wait instead
            // of restarting it.
            auto isDue = [&] {
                return !workerRun_ || static_cast<int32_t>(until - plat::Clock::now()) <= 0;
            };
            while (!isDue()) plat::waitFor(wait, stopSignal_, until - plat::Clock::now(), isDue);
            if (!workerRun_) break;
        }
        runRound();
        const uint32_t now = plat::Clock::now();
        due += interval;
        if (static_cast<int32_t>(due - now) <= 0) due = now + interval;
    }
    --liveWorkers_;
}

bool QVActionMapCtrl::runRound() {
    bool scrolled = false;
    bool tell = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        // A map being cleared ends the run, as does a stop.
        if (runState_ & kWorkerRuns) {
            scrolled = step();
            const bool drew = drawFrame(scrolled);
            if (drew) frameDrawn_ = true;
            // The user-interface thread paints a new frame, hands the events
            // out and, while an arrow is held, reads the walls again for the
            // next round. A round that changed nothing costs it nothing.
            tell = drew || !outbox_.empty() || arrowHeld();
        }
    }
    ++rounds_;
    if (tell && !roundPosted_.exchange(true) && !postMessage(WM_QV_MAPROUND, 0, 0))
        roundPosted_ = false;
    return scrolled;
}

bool QVActionMapCtrl::step() {
    if (!enabled_ || !player_ || !info_) return false;
    bool scrolled = false;
    static constexpr struct {
        uint32_t vk;
        int direction;
    } arrows[] = {{plat::VK_DOWN, 0}, {plat::VK_UP, 3}, {plat::VK_LEFT, 1}, {plat::VK_RIGHT, 2}};
    int direction = -1;
    bool mayMove = false;
    for (const auto& a : arrows) {
        uint8_t& state = keys_[a.vk];
        if (!(state & (kHeld | kTapped))) continue;
        direction = a.direction;
        if (state & kRepeating) {
            mayMove = true;
        } else if (state & kSeen) {
            state |= kRepeating;
        } else {
            state |= kSeen;
            mayMove = true;
        }
        break;
    }
    QVMapChara& p = *player_;
    if (mayMove) {
        int nx = p.x;
        int ny = p.y;
        switch (direction) {
            case 0: ++ny; break;
            case 1: --nx; break;
            case 2: ++nx; break;
            default: --ny; break;
        }
        if (!isBlocked(nx, ny, &p)) {
            int col = scrollColumn_;
            int row = scrollRow_;
            if (direction == 0 && viewRows_ + row < cy_ && viewRows_ / 2 < p.y) ++row;
            if (direction == 3 && row > 0 && p.y < cy_ - viewRows_ / 2) --row;
            if (direction == 1 && col > 0 && p.x < cx_ - viewColumns_ / 2) --col;
            if (direction == 2 && viewColumns_ + col < cx_ && viewColumns_ / 2 < p.x) ++col;
            scrolled = col != scrollColumn_ || row != scrollRow_;
            scrollColumn_ = col;
            scrollRow_ = row;
            if (scrolled) viewDirty_ = true;
        }
    }
    for (uint32_t key : triggerKeys_) {
        uint8_t& state = keys_[key & 0xFF];
        if (!(state & (kHeld | kTapped)) || (state & kRepeating)) continue;
        queueEvent(events_.keyEvent(key));
        state |= kRepeating;
    }
    // A tap counts at one round only.
    for (uint8_t& state : keys_)
        if (state & kTapped) state = 0;
    if (mayMove && moveChara(p, direction)) queueEvent(events_.stepEvent(p.x, p.y));
    return scrolled;
}

void QVActionMapCtrl::keyReleased(uint32_t vk) {
    uint8_t& state = keys_[vk & 0xFF];
    state = (state & kHeld) && !(state & (kSeen | kRepeating)) ? kTapped : 0;
}

bool QVActionMapCtrl::arrowHeld() const {
    for (uint32_t vk : {plat::VK_DOWN, plat::VK_UP, plat::VK_LEFT, plat::VK_RIGHT})
        if (keys_[vk] & kHeld) return true;
    return false;
}

bool QVActionMapCtrl::isBlocked(int x, int y, const QVMapChara* moving) const {
    if (x < 0 || y < 0 || x >= cx_ || y >= cy_) return true;
    if (options_ & kThrowWall) return false;
    if (cellWallAt(x, y)) return true;
    for (const QVMapChara* c : actives_)
        if (c != moving && c->x == x && c->y == y) return true;
    return false;
}

bool QVActionMapCtrl::cellWallAt(int x, int y) const {
    if (options_ & kBinaryMap) return cells_.isWall(x, y);
    if (y < 0 || y >= static_cast<int>(nodeRows_.size())) return false;
    const auto& row = nodeRows_[static_cast<size_t>(y)];
    return x >= 0 && x < static_cast<int>(row.size()) && row[static_cast<size_t>(x)].wall;
}

bool QVActionMapCtrl::moveChara(QVMapChara& chara, int direction) {
    chara.direction = static_cast<int16_t>(direction);
    int x = chara.x;
    int y = chara.y;
    switch (direction) {
        case 0: ++y; break;
        case 1: --x; break;
        case 2: ++x; break;
        default: --y; break;
    }
    if (isBlocked(x, y, &chara)) return false;
    chara.x = static_cast<int16_t>(x);
    chara.y = static_cast<int16_t>(y);
    return true;
}

bool QVActionMapCtrl::drawFrame(bool scrolled) {
    if (!info_ || !back_.isValid()) return false;
    // The characters after the player in list order, then the player.
    std::vector<QVMapChara*> order(actives_.size() > 1 ? actives_.begin() + 1 : actives_.end(),
                                   actives_.end());
    if (player_) order.push_back(player_);
    std::vector<Drawn> shown;
    for (const QVMapChara* c : order)
        if (inView(*c)) shown.push_back({c, c->x, c->y, c->direction, c->action, c->frame});
    const bool draw = viewDirty_ || shown != drawn_;
    if (draw) {
        drawView();
        for (const Drawn& d : shown) drawChara(*d.chara);
        drawn_ = std::move(shown);
        viewDirty_ = false;
        ++frames_;
    }
    // Characters outside the view keep their frame and tick.
    for (QVMapChara* c : order)
        if (inView(*c)) animate(*c, scrolled && c == player_);
    return draw;
}

bool QVActionMapCtrl::inView(const QVMapChara& c) const {
    // Only cells inside the view: the column or row just past it has no room.
    return c.x >= scrollColumn_ && c.x < scrollColumn_ + viewColumns_ && c.y >= scrollRow_ &&
           c.y < scrollRow_ + viewRows_;
}

void QVActionMapCtrl::drawChara(const QVMapChara& c) {
    const auto sheet = sprites_.find(c.bmpId);
    if (sheet == sprites_.end()) return;
    const QVDib& pic = *sheet->second;
    const int tw = info_->cx;
    const int th = info_->cy;
    const int spriteRow = (c.flags & QVMapChara::kFixed) ? c.action : c.direction + 4 * c.action;
    int sx = c.frame * c.cx;
    int sy = spriteRow * c.cy;
    int width = c.cx;
    int height = c.cy;
    int dx = tw * (c.x - scrollColumn_);
    int dy = th * (c.y - scrollRow_);
    if (c.cx != tw) {
        dx += tw / 2 - c.cx / 2;
        if (dx < 0) {
            sx += -dx;
            width -= -dx;
            dx = 0;
        }
        if (dx + width > viewWidth_) width = viewWidth_ - dx;
    }
    if (c.cy != th) {
        dy = th * (c.y - scrollRow_ + 1) - c.cy;
        if (dy < 0) {
            sy += -dy;
            height -= -dy;
            dy = 0;
        }
        if (dy + height > viewHeight_) height = viewHeight_ - dy;
    }
    if (width > 0 && height > 0 && sx >= 0 && sy >= 0 && sx + width <= pic.getWidth() &&
        sy + height <= pic.getHeight()) {
        const plat::Point from{sx, sy};
        const plat::Point to{marginX_ + dx, marginY_ + dy};
        const plat::Size size{width, height};
        back_.copyTransparent(&pic, &from, &to, &size, pic.getPixelColor(0, 0));
    }
}

void QVActionMapCtrl::animate(QVMapChara& c, bool scrolled) {
    ++c.tick;
    if (c.tick >= c.ticksPerFrame || scrolled) {
        ++c.frame;
        c.tick = 0;
    }
    if (c.frame >= c.frameCount) {
        queueEvent(events_.animationComplete(&c));
        c.frame = 0;
        c.tick = 0;
        c.action = 0;
    }
}

void QVActionMapCtrl::queueEvent(std::unique_ptr<QVParamSet> set) {
    if (set) outbox_.push_back(std::move(set));
}

void QVActionMapCtrl::deliverEvents() {
    roundPosted_ = false;
    std::vector<std::unique_ptr<QVParamSet>> out;
    bool enabled = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        out.swap(outbox_);
        enabled = enabled_;
        readNodeWalls();
    }
    if (enabled)
        for (auto& set : out) postCtrlEvent(parent(), WM_QV_NOTIFY, id(), std::move(set));
    if (frameDrawn_.exchange(false)) invalidate(nullptr, false);
}
