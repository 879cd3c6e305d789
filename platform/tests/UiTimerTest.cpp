// Window timers, multimedia timers, sleeps and timed waits on the virtual clock.
#include <atomic>
#include <thread>

#include "platform/sys/Timing.h"
#include "platform/ui/MultimediaTimers.h"
#include "platform/ui/Styles.h"
#include "support/UiFixture.h"

namespace plat::test {
namespace {

// Window timers, multimedia timers, sleeps and timed waits are driven here by moving a virtual
// clock by hand, so each expectation can be exact to the millisecond. For window timers a test
// advances the clock, then pumps, and reads the WM_TIMER ids from the shared log; the advance
// moves time and the pump delivers. Multimedia callbacks run inside the advance itself and are
// recorded through a global pointer into the running fixture. Tests with a worker thread must see
// it waiting on the clock before they advance.
class UiTimerTest : public UiTest {
protected:
    // Keeps delivery order but not the receiving window, so tests with several windows must clear
    // the log or destroy the old ones.
    std::vector<WPARAM> timerIds() const {
        std::vector<WPARAM> ids;
        for (const LoggedMessage& m : log)
            if (m.msg == WM_TIMER) ids.push_back(m.wp);
        return ids;
    }
};

TEST_F(UiTimerTest, WindowTimerFiresWhenDueAndOncePerPumpHoweverLate) {
    RecordingWindow* w = top("w", {0, 0, 10, 10}, WS_POPUP);
    EXPECT_EQ(w->setTimer(3, 100), 3u);
    log.clear();
    advance(99);
    pump();
    EXPECT_TRUE(timerIds().empty());
    advance(1);
    pump();
    EXPECT_EQ(timerIds(), (std::vector<WPARAM>{3}));
    // Far behind: one WM_TIMER, and the next one is a full period after it fired.
    log.clear();
    // With the first firing at t+100, this reaches t+1100. The first pump fires once and sets the
    // next due time to t+1200, so the second finds nothing due; t+1199 is still silent and t+1200
    // fires.
    advance(1000);
    pump();
    pump();
    EXPECT_EQ(timerIds().size(), 1u);
    advance(99);
    pump();
    EXPECT_EQ(timerIds().size(), 1u);
    advance(1);
    pump();
    EXPECT_EQ(timerIds().size(), 2u);
}

TEST_F(UiTimerTest, DueTimersFireByDueTimeThenCreation) {
    struct Case {
        const char* what;
        std::vector<std::pair<uintptr_t, uint32_t>> timers;  // id, period, in creation order
        uint32_t advanceBy;
        std::vector<WPARAM> order;
    };
    // In the first case both timers are due at 30, but id 2 was due at 20 and goes first although
    // created later. The ids 5, 4, 6 are out of numeric order so that sorting by id would fail.
    const Case cases[] = {
        {"earlier due first", {{1, 30}, {2, 20}}, 30, {2, 1}},
        {"same due: creation order", {{5, 20}, {4, 20}, {6, 20}}, 20, {5, 4, 6}},
        {"only the due ones", {{1, 50}, {2, 20}}, 20, {2}},
    };
    for (const Case& k : cases) {
        RecordingWindow* w = top("w", {0, 0, 10, 10}, WS_POPUP);
        for (auto [id, ms] : k.timers) w->setTimer(id, ms);
        log.clear();
        advance(k.advanceBy);
        pump();
        EXPECT_EQ(timerIds(), k.order) << k.what;
        // Takes the window's periodic timers with it; otherwise they would also fire in the next
        // case.
        destroyWindow(w->handle());
    }
}

TEST_F(UiTimerTest, ResetKillShortPeriodAndDestroyedWindows) {
    RecordingWindow* w = top("w", {0, 0, 10, 10}, WS_POPUP);
    w->setTimer(1, 100);
    advance(60);
    // The same id replaces the running timer: due at t+100 before, at t+160 now. Nothing fires at
    // t+120, and the single message at t+160 shows that the old timer is not kept beside it.
    w->setTimer(1, 100);  // restarts from now
    log.clear();
    advance(60);
    pump();
    EXPECT_TRUE(timerIds().empty());
    advance(40);
    pump();
    EXPECT_EQ(timerIds().size(), 1u);

    EXPECT_TRUE(w->killTimer(1));
    EXPECT_FALSE(w->killTimer(1));
    log.clear();
    advance(500);
    pump();
    EXPECT_TRUE(timerIds().empty());

    // Periods below the desktop's minimum run at the minimum.
    w->setTimer(2, 1);
    // The 1 ms period is raised to 10, so 9 ms bring nothing and the tenth brings one message.
    advance(9);
    pump();
    EXPECT_TRUE(timerIds().empty());
    advance(1);
    pump();
    EXPECT_EQ(timerIds().size(), 1u);

    // A destroyed window's timers go with it; dead handles get no timer.
    const HWND h = w->handle();
    destroyWindow(h);
    EXPECT_EQ(setTimer(h, 1, 10), 0u);
    // Timer 2 was still running when its window was destroyed, so this fails if destruction leaves
    // it behind.
    EXPECT_FALSE(Ui::hasTimers());
}

TEST_F(UiTimerTest, TimerKilledByAnEarlierHandlerInTheSameRoundDoesNotFire) {
    RecordingWindow* w = top("w", {0, 0, 10, 10}, WS_POPUP);
    w->setTimer(1, 20);
    w->setTimer(2, 20);
    // Both timers are due at 20 and timer 1 was created first, so its handler runs while timer 2
    // is due but not yet delivered. The pump must therefore not deliver from a list of due timers
    // fixed beforehand.
    w->hook = [&](UINT msg, WPARAM wp, LPARAM, bool&) -> LRESULT {
        if (msg == WM_TIMER && wp == 1) w->killTimer(2);
        return 0;
    };
    log.clear();
    advance(20);
    pump();
    EXPECT_EQ(timerIds(), (std::vector<WPARAM>{1}));
}

TEST_F(UiTimerTest, TimersWorkAcrossTheClockWrap) {
    // Starts 16 ms before the 32-bit clock overflows: 0xFFFFFFF0 + 32 wraps to 0x10. A plain
    // less-than comparison would take that due time as long past and fire at once.
    Clock::setVirtual(true, 0xFFFFFFF0u);
    RecordingWindow* w = top("w", {0, 0, 10, 10}, WS_POPUP);
    w->setTimer(1, 32);
    log.clear();
    advance(31);
    pump();
    EXPECT_TRUE(timerIds().empty());
    advance(1);
    pump();
    EXPECT_EQ(timerIds().size(), 1u);
    EXPECT_EQ(Clock::now(), 0x10u);
}

std::vector<std::pair<uint32_t, uint32_t>>* g_fired;  // (user, clock) per callback

// Reads the clock inside the callback, which gives the moment of firing and not the end of the
// advance. It uses g_fired unchecked, so SetUp must have pointed it at a live vector.
void recordTick(uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    g_fired->push_back({static_cast<uint32_t>(user), Clock::now()});
}

class MultimediaTimerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_fired = &fired;
    }
    // Kills the timers before the fixture and its vector go away, since a later callback would
    // write into them. Ids that are already gone just answer an error, which is ignored.
    void TearDown() override {
        for (uint32_t id : started) timeKillEvent(id);
        UiTest::TearDown();
    }
    uint32_t start(uint32_t delay, uintptr_t user, uint32_t flags = TIME_PERIODIC) {
        uint32_t id = timeSetEvent(delay, 1, recordTick, user, flags);
        started.push_back(id);
        return id;
    }
    std::vector<std::pair<uint32_t, uint32_t>> fired;
    std::vector<uint32_t> started;
};

TEST_F(MultimediaTimerTest, PeriodicTimerFiresAtEveryDueMomentTheAdvancePasses) {
    const uint32_t t0 = Clock::now();
    ASSERT_NE(start(33, 7), 0u);
    // The advance stops at each due moment, 33, 66 and so on; the tenth, at 330, falls on its end
    // and still counts.
    advance(330);
    ASSERT_EQ(fired.size(), 10u);
    for (size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i].first, 7u);
        EXPECT_EQ(fired[i].second, t0 + 33 * (i + 1)) << i;
    }
    EXPECT_EQ(Clock::now(), t0 + 330);
}

TEST_F(MultimediaTimerTest, TimerThatFellBehindFiresOnceAndKeepsItsCadenceFromThen) {
    // The timer thread woke 10 periods late: one callback, not ten.
    const uint32_t t0 = Clock::now();
    start(33, 1);
    // Calling fireDue directly skips the moments between, as an advance would not. The late firing
    // at 330 moves the next due time to 363, so 362 is silent.
    MultimediaTimers::instance().fireDue(t0 + 330);
    EXPECT_EQ(fired.size(), 1u);
    MultimediaTimers::instance().fireDue(t0 + 362);
    EXPECT_EQ(fired.size(), 1u);
    MultimediaTimers::instance().fireDue(t0 + 363);
    EXPECT_EQ(fired.size(), 2u);
    // Slightly late (less than a period): the cadence stays on the original grid.
    MultimediaTimers::instance().fireDue(t0 + 400);
    uint32_t offset = 0;
    // After 363 the next due time was 396. Firing at 400 is 4 ms late, so the following one is 396
    // + 33 = 429, which is 29 away.
    ASSERT_TRUE(MultimediaTimers::instance().nextDue(t0 + 400, 1000, offset));
    EXPECT_EQ(offset, 29u);  // due at t0 + 429, not t0 + 433
}

TEST_F(MultimediaTimerTest, OneShotFiresOnceAndKilledTimersNeverFire) {
    const uint32_t once = start(50, 1, TIME_ONESHOT);
    const uint32_t killed = start(10, 2);
    EXPECT_EQ(timeKillEvent(killed), TIMERR_NOERROR);
    EXPECT_EQ(timeKillEvent(killed), MMSYSERR_INVALPARAM);
    advance(200);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, 1u);
    EXPECT_EQ(timeKillEvent(once), MMSYSERR_INVALPARAM);  // gone after firing
    EXPECT_EQ(timeSetEvent(0, 1, recordTick, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_PERIODIC), 0u);
}

TEST_F(MultimediaTimerTest, TimersDueTogetherFireInCreationOrder) {
    start(20, 1);
    start(10, 2);
    start(20, 3);
    advance(20);
    std::vector<uint32_t> users;
    for (auto& f : fired) users.push_back(f.first);
    // Timer 2 fires alone at 10. At 20 it is due again with the others, and takes its place by
    // creation, between 1 and 3.
    EXPECT_EQ(users, (std::vector<uint32_t>{2, 1, 2, 3}));
}

// The plug-ins' pattern: the callback counts and posts one tick message only
// when the count was 0; the window performs one step per counted tick.
constexpr UINT WM_QV_TIMERTICK = 0x8B0;

class TickingControl : public Window {
public:
    std::atomic<int32_t> pending{0};
    int steps = 0;
    int tickMessages = 0;
    uint32_t timer = 0;

    static void callback(uint32_t id, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
        auto* self = reinterpret_cast<TickingControl*>(user);
        // fetch_add returns the old count, so only the step from 0 to 1 posts; later ticks are
        // left to the message already under way.
        if (self->pending.fetch_add(1) == 0) postMessage(self->handle(), WM_QV_TIMERTICK, id, 0);
    }

protected:
    LRESULT onMessage(UINT msg, WPARAM, LPARAM, bool& handled) override {
        if (msg != WM_QV_TIMERTICK) return 0;
        handled = true;
        ++tickMessages;
        // fetch_sub also returns the old value, hence the - 1. Testing after the subtraction loses
        // no tick: one that comes before the count reaches 0 is stepped here, one that comes after
        // posts a new message.
        do ++steps;
        while (pending.fetch_sub(1) - 1 > 0);
        return 0;
    }
    // The timer holds a raw pointer to this object, so it must be killed before the object dies.
    void onDestroy() override { timeKillEvent(timer); }
};

TEST_F(MultimediaTimerTest, TenTicksWhileTheUiThreadIsBusyGiveOneMessageAndTenSteps) {
    RecordingWindow* host = top("host", {0, 0, 100, 100});
    TickingControl control;
    ASSERT_TRUE(control.createChild(host->handle(), 1205, {0, 0, 10, 10}));
    control.timer = timeSetEvent(66, 1205 - 1199, TickingControl::callback,
                                 reinterpret_cast<uintptr_t>(&control), TIME_PERIODIC);
    advance(660);  // the user-interface thread pumps nothing meanwhile
    pump();
    EXPECT_EQ(control.tickMessages, 1);
    EXPECT_EQ(control.steps, 10);
    advance(66);
    pump();
    EXPECT_EQ(control.tickMessages, 2);
    EXPECT_EQ(control.steps, 11);
    control.destroyWindow();
    advance(660);
    pump();
    EXPECT_EQ(control.steps, 11);
}

TEST_F(MultimediaTimerTest, CallbackMayKillItsOwnTimer) {
    // Static because a lambda that converts to a plain callback pointer cannot capture; runs is
    // reset below in case the test is repeated in one process.
    static uint32_t selfId = 0;
    static int runs = 0;
    runs = 0;
    selfId = timeSetEvent(
        10, 1,
        [](uint32_t id, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
            ++runs;
            timeKillEvent(id);
        },
        0, TIME_PERIODIC);
    advance(100);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(timeKillEvent(selfId), MMSYSERR_INVALPARAM);
}

TEST_F(UiTimerTest, WorkerSleepEndsOnlyWhenTheVirtualClockHasMovedFarEnough) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        sleepFor(100);
        done = true;
    });
    while (Clock::waiterCount() == 0) std::this_thread::yield();
    // The loop above must see the sleeper registered first. If the clock moved earlier, the 100 ms
    // would count from a later start and the join could hang.
    advance(99);
    EXPECT_FALSE(done.load());  // cannot have ended: its time has not come
    advance(1);
    worker.join();
    EXPECT_TRUE(done.load());
}

TEST_F(UiTimerTest, WorkerTimedWaitEndsByConditionOrByClock) {
    std::mutex m;
    std::condition_variable cv;
    bool flag = false;
    std::atomic<int> result{-1};
    std::thread byFlag([&] {
        std::unique_lock<std::mutex> lock(m);
        result = waitFor(lock, cv, INFINITE, [&] { return flag; }) ? 1 : 0;
    });
    {
        // Setting the flag under the lock means the worker either sees it on its check or is
        // already waiting when notified, so the wake-up is not lost.
        std::lock_guard<std::mutex> lock(m);
        flag = true;
    }
    cv.notify_all();
    byFlag.join();
    EXPECT_EQ(result.load(), 1);

    std::atomic<int> timedOut{-1};
    std::thread byClock([&] {
        std::mutex m2;
        std::condition_variable cv2;
        std::unique_lock<std::mutex> lock(m2);
        // Nobody notifies cv2 and the condition stays false, so only the clock can end this wait.
        timedOut = waitFor(lock, cv2, 3000, [] { return false; }) ? 1 : 0;
    });
    while (Clock::waiterCount() == 0) std::this_thread::yield();
    advance(2999);
    EXPECT_EQ(timedOut.load(), -1);
    advance(1);
    byClock.join();
    EXPECT_EQ(timedOut.load(), 0);
}

TEST_F(UiTimerTest, SleepAndWaitOnTheDrivingThreadMoveTheClockThemselves) {
    const uint32_t t0 = Clock::now();
    int ticks = 0;
    RecordingWindow* w = top("w", {0, 0, 10, 10}, WS_POPUP);
    (void)w;
    sleepFor(100);
    EXPECT_EQ(Clock::now(), t0 + 100);
    std::mutex m;
    std::condition_variable cv;
    std::unique_lock<std::mutex> lock(m);
    EXPECT_TRUE(waitFor(lock, cv, 500, [] { return true; }));
    EXPECT_EQ(Clock::now(), t0 + 100);
    // ticks never changes, so the wait runs out and moves the clock by its full 500; the wait
    // before it was already satisfied and cost no time.
    EXPECT_FALSE(waitFor(lock, cv, 500, [&] { return ticks > 0; }));
    EXPECT_EQ(Clock::now(), t0 + 600);
}

// The timer thread sleeps until the next timer is due and, with none, until
// one is started: an idle game costs it no wake-up. On the virtual clock the
// advances fire the timers, so it never needs to look.
TEST_F(MultimediaTimerTest, TheTimerThreadSleepsUntilTheNextTimerIsDue) {
    MultimediaTimers& timers = MultimediaTimers::instance();
    const uint32_t virtualNow = Clock::now();
    const uint32_t pending = start(40, 1);
    EXPECT_EQ(timers.sleepFor(Clock::now()), MultimediaTimers::kForever);
    // Must go before the real clock takes over, or this 40 ms timer could fire on the real timer
    // thread and fired would not stay empty.
    timeKillEvent(pending);

    Clock::setVirtual(false);
    const uint32_t now = Clock::now();
    EXPECT_EQ(timers.sleepFor(now), MultimediaTimers::kForever) << "nothing is due";
    // An hour away, so that the real timer thread never fires it here.
    constexpr uint32_t kHour = 3600 * 1000;
    const uint32_t later = start(kHour, 2, TIME_ONESHOT);
    const uint32_t sooner = start(kHour / 2, 3);
    const uint32_t sleep = timers.sleepFor(now);
    // A lower bound, not an exact value: now was read before the timers were started, so their due
    // times may lie slightly further away.
    EXPECT_GE(sleep, kHour / 2);
    EXPECT_LT(sleep, kHour);
    timeKillEvent(sooner);
    EXPECT_GE(timers.sleepFor(now), kHour);
    timeKillEvent(later);
    EXPECT_EQ(timers.sleepFor(now), MultimediaTimers::kForever);
    Clock::setVirtual(true, virtualNow);
    EXPECT_TRUE(fired.empty());
}

}  // namespace
}  // namespace plat::test
