// Sending and posting, the queue's priorities, other threads, the message loop.
#include <atomic>
#include <functional>
#include <thread>

#include "platform/ui/Styles.h"
#include "support/UiFixture.h"

namespace plat::test {
namespace {

// Checks how messages travel through the UI layer on the headless backend. Sends are answered
// directly, while posts, input, paints, due timers and idle tasks wait until pump() or
// Ui::runMessageLoop() dispatches them. Recording windows write what they receive into the
// fixture's shared log, which tests clear just before the step they measure. Hooks act from inside
// dispatch, to post again, quit or check an order. Tests with worker threads keep window creation
// and pumping on the test's own thread, and workers only send or post.
constexpr UINT WM_QV_PING = WM_USER + 0x71;

class UiMessageTest : public UiTest {};

// A window class of the system's own, answering its message through the hook.
class Answering : public Window {
public:
    int seen = 0;

    bool createPopup() {
        WindowParams p;
        p.style = WS_POPUP;
        p.rect = {0, 0, 10, 10};
        return create(p);
    }

protected:
    // Leaving handled false passes the message to default processing, whose result then replaces
    // the 0 returned here. The sum shows that both parameters and the result got through: 40 and 2
    // give 42.
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
        if (msg != WM_QV_PING) return 0;
        handled = true;
        ++seen;
        return static_cast<LRESULT>(wp + static_cast<WPARAM>(lp));
    }
};

TEST_F(UiMessageTest, OwnMessagesReachTheHookAndOthersGetDefaultProcessing) {
    Answering w;
    ASSERT_TRUE(w.createPopup());
    EXPECT_EQ(sendMessage(w.handle(), WM_QV_PING, 40, 2), 42);
    EXPECT_EQ(sendMessage(w.handle(), WM_USER + 1, 40, 2), 0);
    // HTCLIENT is not 0, so this answer can only come from default processing, not from the hook's
    // own return value.
    EXPECT_EQ(sendMessage(w.handle(), WM_NCHITTEST), HTCLIENT);
    EXPECT_EQ(w.seen, 1);
}

TEST_F(UiMessageTest, PostedMessagesArriveInOrderOnlyWhenPumped) {
    RecordingWindow* a = top("a", {0, 0, 10, 10}, WS_POPUP);
    // Drops whatever creating the window logged, so that log[0] is the first posted message.
    log.clear();
    for (WPARAM i = 0; i < 5; ++i) EXPECT_TRUE(postMessage(a->handle(), WM_USER, i, 0));
    EXPECT_TRUE(log.empty());
    pump();
    ASSERT_EQ(log.size(), 5u);
    for (WPARAM i = 0; i < 5; ++i) EXPECT_EQ(log[i].wp, i);
}

TEST_F(UiMessageTest, PostsToDeadOrNullHandlesFailAndQueuedOnesAreDropped) {
    RecordingWindow* a = top("a", {0, 0, 10, 10}, WS_POPUP);
    EXPECT_FALSE(postMessage(0, WM_USER));
    EXPECT_TRUE(postMessage(a->handle(), WM_USER));
    destroyWindow(a->handle());
    // Cleared after the destruction, so its own messages don't count and only a wrongly delivered
    // WM_USER could fill the log.
    log.clear();
    pump();
    EXPECT_TRUE(log.empty());
}

// What a window's owner takes out of the queue never reaches the window;
// the rest, its own and other windows', arrives in order.
TEST_F(UiMessageTest, PostedMessagesTakenOutOfTheQueueAreThePickedOnesOfThatWindowInOrder) {
    RecordingWindow* a = top("a", {0, 0, 10, 10}, WS_POPUP);
    RecordingWindow* b = top("b", {0, 0, 10, 10}, WS_POPUP);
    log.clear();
    for (WPARAM i = 0; i < 6; ++i) {
        // Window a gets WM_USER for 0, 2, 4 and WM_USER + 1 for 1, 3, 5. Window b gets WM_USER + 1
        // every time, so a filter that ignored the window would take b's messages too.
        postMessage(a->handle(), i % 2 ? WM_USER + 1 : WM_USER, i, static_cast<LPARAM>(10 + i));
        postMessage(b->handle(), WM_USER + 1, i, 0);
    }
    // The predicate matches a's 1 and 3; a's 5 has the right message but fails wp < 5 and stays
    // queued. The lParam travels along: 10 + 1 = 11 for the first.
    const std::vector<PostedMessage> taken = takePostedMessages(
        a->handle(), [](UINT msg, WPARAM wp) { return msg == WM_USER + 1 && wp < 5; });
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].wp, 1u);
    EXPECT_EQ(taken[0].lp, 11);
    EXPECT_EQ(taken[1].wp, 3u);
    EXPECT_TRUE(log.empty()) << "taking handles nothing";
    pump();
    std::vector<std::pair<std::string, WPARAM>> arrived;
    for (const auto& m : log)
        if (m.msg == WM_USER || m.msg == WM_USER + 1) arrived.emplace_back(m.who, m.wp);
    const std::vector<std::pair<std::string, WPARAM>> expected = {
        {"a", 0}, {"b", 0}, {"b", 1}, {"a", 2}, {"b", 2},
        {"b", 3}, {"a", 4}, {"b", 4}, {"a", 5}, {"b", 5}};
    EXPECT_EQ(arrived, expected);
}

TEST_F(UiMessageTest, QueuePrioritiesArePostedThenInputThenPaintThenTimers) {
    RecordingWindow* a = top("a", {0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    // Gets the first paint out of the way, so the WM_PAINT seen later comes from the invalidation
    // below.
    pump();
    // The work is set up in the reverse of the expected order, timer first and post last, so order
    // of arrival alone could not pass the test.
    a->setTimer(1, 10);
    advance(10);
    invalidateRect(a->handle());
    headless::click(a->handle(), {5, 5});
    postMessage(a->handle(), WM_USER);
    log.clear();
    pump();
    EXPECT_EQ(received("a", {WM_USER, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_PAINT, WM_TIMER}),
              (std::vector<UINT>{WM_USER, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_PAINT, WM_TIMER}));
}

TEST_F(UiMessageTest, SendsFromOtherThreadsWaitForTheUiThreadAndComeFirst) {
    Answering w;
    ASSERT_TRUE(w.createPopup());
    const HWND h = w.handle();
    RecordingWindow* rec = top("rec", {0, 0, 10, 10}, WS_POPUP);
    postMessage(rec->handle(), WM_USER);

    std::atomic<LRESULT> answer{-1};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        answer = sendMessage(h, WM_QV_PING, 1, 2);
        returned = true;
    });
    // The worker blocks until this thread pumps; it handled nothing meanwhile.
    while (Ui::waitingSenders() == 0) std::this_thread::yield();
    // The send is known to be queued by now, so a count of 0 means it is waiting, not that the
    // worker has yet to start.
    EXPECT_EQ(w.seen, 0);
    EXPECT_FALSE(returned.load());
    log.clear();
    // The send is handled before the posted message that was queued first.
    rec->hook = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        if (msg == WM_USER) {
            EXPECT_EQ(w.seen, 1);
        }
        return 0;
    };
    pump();
    // Joining before the pump would deadlock: the worker can't return from its send until this
    // thread handles it.
    worker.join();
    EXPECT_EQ(answer.load(), 3);
    // Proves the hook saw the posted message; without it the order check inside the hook could be
    // skipped unnoticed.
    EXPECT_EQ(received("rec", {WM_USER}).size(), 1u);
}

TEST_F(UiMessageTest, OtherThreadsSendingToDeadWindowsOrAfterShutdownGetZero) {
    RecordingWindow* a = top("a", {0, 0, 10, 10}, WS_POPUP);
    const HWND h = a->handle();
    destroyWindow(h);
    LRESULT dead = -1;
    // Joined without pumping, so a send to a dead handle has to return at once; if it waited for
    // this thread, the test would hang.
    std::thread([&] { dead = sendMessage(h, WM_USER); }).join();
    EXPECT_EQ(dead, 0);

    // A window that goes while the send waits in the queue answers 0 too.
    RecordingWindow* b = top("b", {0, 0, 10, 10}, WS_POPUP);
    // 77 would be the answer if the window were still called, which tells delivery apart from the
    // 0 expected below.
    b->hook = [](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
        handled = msg == WM_USER;
        return 77;
    };
    std::atomic<LRESULT> late{-1};
    std::thread sender([&, hb = b->handle()] { late = sendMessage(hb, WM_USER); });
    while (Ui::waitingSenders() == 0) std::this_thread::yield();
    destroyWindow(b->handle());
    pump();
    sender.join();
    EXPECT_EQ(late.load(), 0);

    // A sender still waiting when the layer shuts down is released with 0.
    Answering w;
    ASSERT_TRUE(w.createPopup());
    const HWND live = w.handle();
    std::atomic<LRESULT> pending{-1};
    std::thread waiter([&] { pending = sendMessage(live, WM_QV_PING, 1, 1); });
    while (Ui::waitingSenders() == 0) std::this_thread::yield();
    Ui::shutdown();
    waiter.join();
    EXPECT_EQ(pending.load(), 0);
    EXPECT_EQ(w.seen, 0);
    // Brings the layer back up before w is destroyed at the end of the test.
    ASSERT_TRUE(Ui::init(BackendKind::Headless));
}

TEST_F(UiMessageTest, PostsFromManyThreadsAllArrive) {
    RecordingWindow* a = top("a", {0, 0, 10, 10}, WS_POPUP);
    log.clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([h = a->handle(), t] {
            // wParam names the thread and lParam counts its posts, which lets the check below
            // follow each thread separately.
            for (int i = 0; i < 250; ++i) postMessage(h, WM_USER, static_cast<WPARAM>(t), i);
        });
    for (auto& t : threads) t.join();
    pump();
    ASSERT_EQ(log.size(), 1000u);
    // Each thread's posts keep their own order.
    LPARAM last[4] = {-1, -1, -1, -1};
    for (const LoggedMessage& m : log) {
        // Starting from -1 lets post 0 pass, and the strict comparison rejects duplicates as well
        // as reordering.
        EXPECT_GT(m.lp, last[m.wp]);
        last[m.wp] = m.lp;
    }
}

TEST_F(UiMessageTest, AWindowPostingToItselfForeverDoesNotHoldThePump) {
    RecordingWindow* a = top("a", {0, 0, 10, 10}, WS_POPUP);
    int handled = 0;
    a->hook = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        if (msg == WM_USER) {
            ++handled;
            postMessage(a->handle(), WM_USER);
        }
        return 0;
    };
    postMessage(a->handle(), WM_USER);
    EXPECT_EQ(Ui::pump(), Ui::kMaxPerPump);
    EXPECT_EQ(handled, Ui::kMaxPerPump);
    // The last message handled posted one more, which is left for a later pump.
    EXPECT_TRUE(Ui::hasWork());
}

// An idle task runs last in its pump, after what is waiting (posted,
// input, paint, timers), and what it causes is handled in the same pump.
TEST_F(UiMessageTest, IdleTasksRunAfterEverythingElseInThePump) {
    RecordingWindow* a = top("a", {0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    pump();
    a->setTimer(1, 10);
    advance(10);
    invalidateRect(a->handle());
    headless::click(a->handle(), {5, 5});
    postMessage(a->handle(), WM_USER);
    // The task writes its own marker into the log, so its place among the window messages can be
    // compared.
    EXPECT_NE(Ui::postIdle([&] {
                  log.push_back({"idle", 0, 0, 0});
                  postMessage(a->handle(), WM_USER + 1);
              }),
              0u);
    log.clear();
    EXPECT_TRUE(Ui::hasWork());
    pump();
    std::vector<std::string> order;
    // The button press and other messages are skipped, so the click counts once, by its release.
    for (const LoggedMessage& m : log) {
        if (m.who == "idle")
            order.push_back("idle");
        else if (m.msg == WM_USER)
            order.push_back("posted");
        else if (m.msg == WM_LBUTTONUP)
            order.push_back("input");
        else if (m.msg == WM_PAINT)
            order.push_back("paint");
        else if (m.msg == WM_TIMER)
            order.push_back("timer");
        else if (m.msg == WM_USER + 1)
            order.push_back("posted by idle");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "input", "paint", "timer", "idle",
                                               "posted by idle"}));
    EXPECT_FALSE(Ui::hasWork());
}

// A task that posts its next slice runs once per pump, so input and a quit
// request are still seen between its slices.
TEST_F(UiMessageTest, AnIdleTaskPostingItselfRunsOncePerPumpAndTheLoopStillQuits) {
    RecordingWindow* a = top("a", {0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    pump();
    int slices = 0;
    // The lambda reaches itself through the captured reference, so slice must outlive every pump
    // that may run it.
    std::function<void()> slice = [&] {
        ++slices;
        Ui::postIdle(slice);
    };
    Ui::postIdle(slice);
    pump();
    pump();
    EXPECT_EQ(slices, 2);
    log.clear();
    headless::click(a->handle(), {5, 5});
    pump();
    EXPECT_EQ(received("a", {WM_LBUTTONUP}).size(), 1u);
    EXPECT_EQ(slices, 3);
    a->hook = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        if (msg == WM_USER) postQuitMessage(4);
        return 0;
    };
    postMessage(a->handle(), WM_USER);
    EXPECT_EQ(Ui::runMessageLoop(), 4);
    // The loop ran one more slice, 3 + 1, before the quit ended it, although another slice is
    // always waiting.
    EXPECT_EQ(slices, 4);
}

TEST_F(UiMessageTest, ACancelledIdleTaskNeverRuns) {
    // The tasks add different amounts, so the total tells which ran: 10 means only the second, 11
    // would mean both.
    int ran = 0;
    const uint64_t first = Ui::postIdle([&] { ran += 1; });
    const uint64_t second = Ui::postIdle([&] { ran += 10; });
    EXPECT_NE(first, second);
    EXPECT_TRUE(Ui::cancelIdle(first));
    EXPECT_FALSE(Ui::cancelIdle(first));
    pump();
    EXPECT_EQ(ran, 10);
    EXPECT_FALSE(Ui::cancelIdle(second)) << "it has run";
    EXPECT_EQ(Ui::postIdle(nullptr), 0u);
}

TEST_F(UiMessageTest, MessageLoopRunsUntilQuitAfterEarlierPosts) {
    RecordingWindow* a = top("a", {0, 0, 10, 10}, WS_POPUP);
    a->hook = [&](UINT msg, WPARAM wp, LPARAM, bool&) -> LRESULT {
        if (msg == WM_USER && wp == 2) postQuitMessage(7);
        return 0;
    };
    postMessage(a->handle(), WM_USER, 1);
    postMessage(a->handle(), WM_USER, 2);
    postMessage(a->handle(), WM_USER, 3);
    log.clear();
    EXPECT_EQ(Ui::runMessageLoop(), 7);
    // The quit comes after what was queued before it.
    EXPECT_EQ(received("a", {WM_USER}).size(), 3u);
}

TEST_F(UiMessageTest, MessageLoopWaitsForOtherThreadsPosts) {
    RecordingWindow* a = top("a", {0, 0, 10, 10}, WS_POPUP);
    a->hook = [&](UINT msg, WPARAM wp, LPARAM, bool&) -> LRESULT {
        // The exit code is the posted wParam, so a result of 9 shows that the worker's message
        // ended the loop, whether it arrived before or after the loop began.
        if (msg == WM_USER) postQuitMessage(static_cast<int32_t>(wp));
        return 0;
    };
    std::thread worker([h = a->handle()] { postMessage(h, WM_USER, 9); });
    EXPECT_EQ(Ui::runMessageLoop(), 9);
    worker.join();
}

}  // namespace
}  // namespace plat::test
