// The window tree: creation, destruction order, handles, z-order, state.
#include "platform/ui/Styles.h"
#include "support/UiFixture.h"

namespace plat::test {
namespace {

// Small trees of recording windows are built, one operation is applied, and the logged messages
// and the resulting tree are compared with exact expectations. The helpers top and child create
// windows that write to one shared log, which received filters by window and receivers by message.
// A hook lets a test observe a message or answer it by setting handled. Handles are copied before
// a destruction, because the object's own handle becomes 0 and a self-deleting object is gone.
// Tests clear the log where creation messages would disturb the comparison.
constexpr UINT kPostNcDestroy = 0xFFFF;  // marker the fixture logs

class UiWindowTest : public UiTest {};

TEST_F(UiWindowTest, CreationSendsCreateMessagesAndFailedCreateLeavesObjectAlive) {
    RecordingWindow* a = top("a", {10, 20, 110, 70});
    EXPECT_EQ(received("a", {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_TRUE(isWindow(a->handle()));
    // The client area starts at 0,0 whatever the window's position: 110 - 10 by 70 - 20 gives 100
    // by 50.
    EXPECT_EQ(getClientRect(a->handle()), (Rect{0, 0, 100, 50}));

    // -1 from WM_CREATE fails the creation; the creator keeps the object.
    RecordingWindow refusing("refusing", &log);
    refusing.hook = [](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
        // Only WM_CREATE is marked handled, so the -1 is meant as the answer to that message
        // alone.
        handled = msg == WM_CREATE;
        return -1;
    };
    WindowParams p;
    p.style = WS_CHILD | WS_VISIBLE;
    p.parent = a->handle();
    p.rect = {0, 0, 5, 5};
    EXPECT_FALSE(refusing.create(p));
    EXPECT_EQ(refusing.handle(), 0u);
    // The failed window still gets its two destroy messages, but not the post-destroy marker. That
    // last step is where a self-owning window deletes itself, so leaving it out keeps the object
    // with its creator.
    EXPECT_EQ(received("refusing", {WM_DESTROY, WM_NCDESTROY, kPostNcDestroy}),
              (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_TRUE(getChildren(a->handle()).empty());
}

TEST_F(UiWindowTest, ChildWithoutLiveParentIsRefused) {
    RecordingWindow orphan("orphan", &log);
    EXPECT_FALSE(orphan.createChild(0, 1, {0, 0, 1, 1}));
    EXPECT_FALSE(orphan.createChild(0x7FFFFFF0u, 1, {0, 0, 1, 1}));
    // The refusal comes before any message is sent, so the object never sees a half-made window.
    EXPECT_TRUE(log.empty());
}

TEST_F(UiWindowTest, DestroyGoesParentFirstThenChildrenThenFinalMessagesAndPostNcDestroy) {
    RecordingWindow* frame = top("frame", {0, 0, 200, 200});
    child("c1", frame->handle(), {0, 0, 10, 10});
    RecordingWindow* c2 = child("c2", frame->handle(), {0, 0, 10, 10});
    child("c2a", c2->handle(), {0, 0, 5, 5});
    // The parent's WM_DESTROY still finds its children alive.
    bool childrenAliveAtDestroy = false;
    frame->hook = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        // getChildren gives direct children only: c1 and c2 count, c2a does not.
        if (msg == WM_DESTROY) childrenAliveAtDestroy = getChildren(frame->handle()).size() == 2;
        return 0;
    };
    HWND h = frame->handle();
    log.clear();
    EXPECT_TRUE(destroyWindow(h));

    std::vector<std::pair<std::string, UINT>> order;
    for (const LoggedMessage& m : log)
        if (m.msg == WM_DESTROY || m.msg == WM_NCDESTROY || m.msg == kPostNcDestroy)
            order.push_back({m.who, m.msg});
    // Children first to last: c2 is the newest, so it is on top and goes first.
    const std::vector<std::pair<std::string, UINT>> expected{
        {"frame", WM_DESTROY},  {"c2", WM_DESTROY},      {"c2a", WM_DESTROY},
        {"c2a", WM_NCDESTROY},  {"c2a", kPostNcDestroy}, {"c2", WM_NCDESTROY},
        {"c2", kPostNcDestroy}, {"c1", WM_DESTROY},      {"c1", WM_NCDESTROY},
        {"c1", kPostNcDestroy}, {"frame", WM_NCDESTROY}, {"frame", kPostNcDestroy}};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(childrenAliveAtDestroy);
    EXPECT_FALSE(isWindow(h));
    EXPECT_EQ(frame->handle(), 0u);
    EXPECT_FALSE(destroyWindow(h));
}

TEST_F(UiWindowTest, SelfOwningWindowDeletesItselfAndItsHandleAnswersZero) {
    RecordingWindow* frame = top("frame", {0, 0, 100, 100});
    bool deleted = false;
    // Allocated with new and not deleted here, since it frees itself when its window is destroyed.
    // After WM_CLOSE this pointer is dead; the checks use the saved handle and the flag, which
    // lives outside the object.
    auto* control = new RecordingWindow("control", &log);
    control->selfDeleting = true;
    control->deletedFlag = &deleted;
    control->hook = [](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
        // WM_CLOSE is left unhandled, so it goes on to the default handling that destroys the
        // window.
        handled = msg == WM_USER + 5;
        return 42;
    };
    ASSERT_TRUE(control->createChild(frame->handle(), 1201, {0, 0, 10, 10}));
    HWND h = control->handle();
    EXPECT_EQ(sendMessage(h, WM_USER + 5), 42);
    // The host closes the control; it deletes itself in postNcDestroy.
    sendMessage(h, WM_CLOSE);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(isWindow(h));
    // The same message answered 42 before; 0 now shows that the hook is no longer reached.
    EXPECT_EQ(sendMessage(h, WM_USER + 5), 0);
    EXPECT_FALSE(postMessage(h, WM_USER + 5));
    EXPECT_EQ(windowFromHandle(h), nullptr);
}

TEST_F(UiWindowTest, ObjectGoingOutOfScopeDestroysItsWindow) {
    RecordingWindow* frame = top("frame", {0, 0, 100, 100});
    HWND h = 0;
    {
        // With no log given, this window adds nothing to the record.
        RecordingWindow scoped("scoped", nullptr);
        ASSERT_TRUE(scoped.createChild(frame->handle(), 3, {0, 0, 5, 5}));
        h = scoped.handle();
    }
    // The destructor destroyed the window and took it out of the parent's list, so the frame is
    // not left with a child whose object is gone.
    EXPECT_FALSE(isWindow(h));
    EXPECT_TRUE(getChildren(frame->handle()).empty());
}

TEST_F(UiWindowTest, HandlesAreNeverReused) {
    RecordingWindow* frame = top("frame", {0, 0, 100, 100});
    RecordingWindow* a = child("a", frame->handle(), {0, 0, 5, 5});
    HWND old = a->handle();
    destroyWindow(old);
    RecordingWindow* b = child("b", frame->handle(), {0, 0, 5, 5});
    // Created straight after the other was destroyed, when a freed handle would be the obvious one
    // to hand out again. A stale handle must not come to name a different window.
    EXPECT_NE(b->handle(), old);
    EXPECT_FALSE(isWindow(old));
}

TEST_F(UiWindowTest, StylesIdsAndTextAreKept) {
    RecordingWindow* frame = top("frame", {0, 0, 100, 100});
    RecordingWindow* c = child("ctl", frame->handle(), {1, 2, 11, 22}, 0x52000000u, 1201);
    EXPECT_EQ(static_cast<uint32_t>(getWindowLong(c->handle(), GWL_STYLE)), 0x52000000u);
    EXPECT_EQ(0x52000000u, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    EXPECT_EQ(getDlgCtrlId(c->handle()), 1201u);
    EXPECT_EQ(getDlgItem(frame->handle(), 1201), c->handle());
    EXPECT_EQ(getDlgItem(frame->handle(), 1202), 0u);
    EXPECT_EQ(getWindowRect(c->handle()), (Rect{1, 2, 11, 22}));
    EXPECT_EQ(getParent(c->handle()), frame->handle());

    // Text travels through WM_SETTEXT and WM_GETTEXT, truncated to the buffer.
    sendMessage(c->handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ボタン"));
    EXPECT_EQ(getWindowText(c->handle()), "ボタン");
    char buf[5] = {};
    // The five-byte buffer takes four bytes of text and the ending zero. The answer counts the
    // copied bytes without the zero.
    EXPECT_EQ(sendMessage(c->handle(), WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 4);
    EXPECT_EQ(std::string(buf), std::string("ボタン").substr(0, 4));
    EXPECT_EQ(sendMessage(c->handle(), WM_GETTEXTLENGTH), 6);
    // A style change cannot turn a child into a top-level window.
    setWindowLong(c->handle(), GWL_STYLE, static_cast<int32_t>(WS_VISIBLE));
    // The new style left WS_CHILD out, yet the bit is still set.
    EXPECT_TRUE(getWindowLong(c->handle(), GWL_STYLE) & static_cast<int32_t>(WS_CHILD));
}

TEST_F(UiWindowTest, NewChildrenGoOnTopAndZOrderCanBeChanged) {
    RecordingWindow* frame = top("frame", {0, 0, 100, 100});
    HWND a = child("a", frame->handle(), {0, 0, 5, 5})->handle();
    HWND b = child("b", frame->handle(), {0, 0, 5, 5})->handle();
    HWND c = child("c", frame->handle(), {0, 0, 5, 5})->handle();
    // The list runs from top to bottom, so the newest child comes first.
    EXPECT_EQ(getChildren(frame->handle()), (std::vector<HWND>{c, b, a}));
    bringWindowToTop(a);
    EXPECT_EQ(getChildren(frame->handle()), (std::vector<HWND>{a, c, b}));
    // The zeros for position and size are ignored because of the two flags; only the order
    // changes.
    setWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(getChildren(frame->handle()), (std::vector<HWND>{c, b, a}));
    setWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // just below b
    EXPECT_EQ(getChildren(frame->handle()), (std::vector<HWND>{b, c, a}));
    // SWP_NOZORDER moves without restacking.
    setWindowPos(a, HWND_TOP, 7, 8, 20, 30, SWP_NOZORDER);
    EXPECT_EQ(getChildren(frame->handle()), (std::vector<HWND>{b, c, a}));
    // The last two numbers are width and height, not a corner: 7 + 20 = 27 and 8 + 30 = 38.
    // HWND_TOP has no effect here because of SWP_NOZORDER.
    EXPECT_EQ(getWindowRect(a), (Rect{7, 8, 27, 38}));
}

TEST_F(UiWindowTest, MoveSendsMoveAndSizeOnlyForWhatChanged) {
    RecordingWindow* frame = top("frame", {0, 0, 100, 100});
    RecordingWindow* c = child("c", frame->handle(), {0, 0, 10, 10});
    struct Case {
        Rect to;
        std::vector<UINT> messages;
    };
    // The cases run on one window, each starting from the rectangle the one before left, so their
    // order matters. From 0,0 at 10 by 10 the first only moves; the second widens 10 to 20 in
    // place; the third changes both, with WM_SIZE ahead of WM_MOVE; the last repeats the rectangle
    // and sends nothing.
    const Case cases[] = {
        {{5, 5, 15, 15}, {WM_MOVE}},
        {{5, 5, 25, 15}, {WM_SIZE}},
        {{0, 0, 30, 30}, {WM_SIZE, WM_MOVE}},
        {{0, 0, 30, 30}, {}},
    };
    for (const Case& k : cases) {
        log.clear();
        c->moveWindow(k.to);
        EXPECT_EQ(received("c", {WM_MOVE, WM_SIZE}), k.messages);
        EXPECT_EQ(c->rect(), k.to);
    }
    // WM_SIZE carries the new client size.
    log.clear();
    c->moveWindow({0, 0, 640, 480});
    // The window is already at 0,0, so no WM_MOVE joins the WM_SIZE, and the parent logs nothing
    // either.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].lp, makeLParam(640, 480));
}

TEST_F(UiWindowTest, VisibilityFollowsAncestorsAndShowAnswersPreviousState) {
    RecordingWindow* frame = top("frame", {0, 0, 100, 100});
    RecordingWindow* c = child("c", frame->handle(), {0, 0, 10, 10}, WS_CHILD);
    EXPECT_FALSE(c->isVisible());
    EXPECT_FALSE(showWindow(c->handle(), SW_SHOW));
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(showWindow(c->handle(), SW_SHOW));  // no change, no message
    // Of the two calls to show it, only the first changed anything, so one message is logged.
    EXPECT_EQ(received("c", {WM_SHOWWINDOW}).size(), 1u);
    showWindow(frame->handle(), SW_HIDE);
    EXPECT_FALSE(isWindowVisible(c->handle()));
    // Hiding the parent leaves the child's own visible bit set. That is why showing the parent
    // again brings the child back without a call for the child.
    EXPECT_TRUE(getWindowLong(c->handle(), GWL_STYLE) & static_cast<int32_t>(WS_VISIBLE));
    EXPECT_FALSE(headless::isShown(frame->handle()));
    showWindow(frame->handle(), SW_SHOW);
    EXPECT_TRUE(isWindowVisible(c->handle()));
    EXPECT_TRUE(headless::isShown(frame->handle()));
}

// A top-level window's region is its shape on the display too (the display
// shows what lies below outside it); a child's region stays the layer's own.
TEST_F(UiWindowTest, ATopLevelWindowsRegionShapesItOnTheDisplay) {
    RecordingWindow* popup = top("popup", {0, 0, 100, 60});
    RecordingWindow* c = child("c", popup->handle(), {0, 0, 10, 10});
    EXPECT_FALSE(headless::shape(popup->handle()));
    Region balloon({10, 0, 90, 50});
    balloon.unite(Rect{40, 50, 50, 60});  // the tail
    setWindowRgn(popup->handle(), balloon, false);
    setWindowRgn(c->handle(), Region({0, 0, 5, 5}), false);
    const auto shape = headless::shape(popup->handle());
    ASSERT_TRUE(shape);
    // Body and tail are both expected: 10 to 90 across and 0 to 50 down, plus 40 to 50 across and
    // 50 to 60 down. The child's smaller region, set in between, must not alter this.
    EXPECT_EQ(shape->rects(), balloon.rects());
    EXPECT_TRUE(getWindowRgn(c->handle()));
    setWindowRgn(popup->handle(), std::nullopt, false);
    EXPECT_FALSE(headless::shape(popup->handle()));
}

TEST_F(UiWindowTest, EnableSendsEnableAndAnswersWhetherItWasDisabled) {
    RecordingWindow* frame = top("frame", {0, 0, 100, 100});
    RecordingWindow* c =
        child("c", frame->handle(), {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    EXPECT_FALSE(c->isEnabled());
    // The answer is about the state before the call: true means it was disabled.
    EXPECT_TRUE(enableWindow(c->handle(), true));
    EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(enableWindow(c->handle(), true));
    EXPECT_FALSE(enableWindow(c->handle(), false));
    // Three calls, two messages: the second call found the window already enabled and changed
    // nothing.
    EXPECT_EQ(received("c", {WM_ENABLE}).size(), 2u);
}

TEST_F(UiWindowTest, TopLevelWindowsStackWithOwnedAndTopmostWindowsAbove) {
    RecordingWindow* a = top("a", {0, 0, 50, 50});
    RecordingWindow* b = top("b", {0, 0, 50, 50});
    EXPECT_EQ(getTopLevelWindows(), (std::vector<HWND>{b->handle(), a->handle()}));
    // A popup owned by a sits above a, and stays above it when a comes up.
    RecordingWindow* popup = top("popup", {5, 5, 20, 20}, WS_POPUP | WS_VISIBLE, a->handle());
    EXPECT_EQ(getOwner(popup->handle()), a->handle());
    // An owner is not a parent, so an owned popup still answers 0 here.
    EXPECT_EQ(getParent(popup->handle()), 0u);
    bringWindowToTop(a->handle());
    std::vector<HWND> z = getTopLevelWindows();
    // Gives the place in a list that runs from top to bottom, so a smaller number means higher on
    // the screen.
    auto pos = [&](HWND h) { return std::find(z.begin(), z.end(), h) - z.begin(); };
    EXPECT_LT(pos(a->handle()), pos(b->handle()));
    EXPECT_LT(pos(popup->handle()), pos(a->handle()));
    // The owner of a child's window is its top-level window.
    RecordingWindow* inner = child("inner", a->handle(), {0, 0, 5, 5});
    RecordingWindow* popup2 = top("popup2", {0, 0, 5, 5}, WS_POPUP, inner->handle());
    EXPECT_EQ(getOwner(popup2->handle()), a->handle());
    // Destroying the owner takes its owned windows first.
    HWND p1 = popup->handle(), p2 = popup2->handle();
    log.clear();
    destroyWindow(a->handle());
    EXPECT_FALSE(isWindow(p1));
    EXPECT_FALSE(isWindow(p2));
    std::vector<std::string> destroyed = receivers(WM_DESTROY);
    ASSERT_FALSE(destroyed.empty());
    // The owned popups go first, then a, then its child inner, since a parent gets WM_DESTROY
    // before its children.
    EXPECT_EQ(destroyed.back(), "inner");
    EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), "a"), destroyed.end());
    EXPECT_LT(std::find(destroyed.begin(), destroyed.end(), "popup") - destroyed.begin(),
              std::find(destroyed.begin(), destroyed.end(), "a") - destroyed.begin());
}

TEST_F(UiWindowTest, CoordinatesConvertThroughTheTree) {
    RecordingWindow* frame = top("frame", {100, 50, 740, 530});
    RecordingWindow* a = child("a", frame->handle(), {10, 20, 110, 120});
    RecordingWindow* b = child("b", a->handle(), {5, 5, 50, 50});
    // The offsets add up along the tree: 100 + 10 + 5 + 1 = 116 across and 50 + 20 + 5 + 2 = 77
    // down.
    EXPECT_EQ(clientToScreen(b->handle(), {1, 2}), (Point{116, 77}));
    EXPECT_EQ(screenToClient(b->handle(), {116, 77}), (Point{1, 2}));
    EXPECT_EQ(clientToScreen(frame->handle(), {0, 0}), (Point{100, 50}));
    EXPECT_TRUE(isChild(frame->handle(), b->handle()));
    EXPECT_TRUE(isChild(a->handle(), b->handle()));
    EXPECT_FALSE(isChild(b->handle(), a->handle()));
    // A window does not count as its own child.
    EXPECT_FALSE(isChild(a->handle(), a->handle()));
    EXPECT_EQ(getWorkArea(), (Rect{0, 0, 1024, 768}));
}

TEST_F(UiWindowTest, ShutdownDestroysEveryWindow) {
    RecordingWindow* a = top("a", {0, 0, 50, 50});
    RecordingWindow* c = child("c", a->handle(), {0, 0, 5, 5});
    HWND ha = a->handle(), hc = c->handle();
    Ui::shutdown();
    EXPECT_FALSE(isWindow(ha));
    EXPECT_FALSE(isWindow(hc));
    // WM_NCDESTROY reaches the child before the parent, the same order as when a single tree is
    // destroyed.
    EXPECT_EQ(receivers(WM_NCDESTROY), (std::vector<std::string>{"c", "a"}));
    // Starts the interface again, so the test leaves it running as it found it.
    ASSERT_TRUE(Ui::init(BackendKind::Headless));
}

}  // namespace
}  // namespace plat::test
