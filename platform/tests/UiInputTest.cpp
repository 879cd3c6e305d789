// Input: hit testing, double clicks, wheel, keys and characters, capture,
// focus and activation.
#include <functional>
#include <map>

#include "platform/ui/Styles.h"
#include "platform/ui/VirtualKeys.h"
#include "support/UiFixture.h"

namespace plat::test {
namespace {

class UiInputTest : public UiTest {
protected:
    // frame 200x200 at (50, 40) with: "a" (10,10)-(110,110) holding "a1" (10,10)-(40,40);
    // "b" above a at (60,60)-(160,160); "hidden" and "disabled" over the right edge.
    void SetUp() override {
        UiTest::SetUp();
        frame = top("frame", {50, 40, 250, 240});
        a = child("a", frame->handle(), {10, 10, 110, 110});
        a1 = child("a1", a->handle(), {10, 10, 40, 40});
        b = child("b", frame->handle(), {60, 60, 160, 160});
        child("hidden", frame->handle(), {170, 0, 200, 100}, WS_CHILD);
        child("disabled", frame->handle(), {170, 100, 200, 200},
              WS_CHILD | WS_VISIBLE | WS_DISABLED);
        pump();
        log.clear();
    }
    std::string lastReceiver(UINT msg) const {
        auto r = receivers(msg);
        return r.empty() ? std::string() : r.back();
    }
    const LoggedMessage* last(UINT msg) const {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->msg == msg) return &*it;
        return nullptr;
    }

    RecordingWindow* frame = nullptr;
    RecordingWindow* a = nullptr;
    RecordingWindow* a1 = nullptr;
    RecordingWindow* b = nullptr;
};

TEST_F(UiInputTest, ClicksGoToTheDeepestVisibleEnabledWindowInLocalCoordinates) {
    struct Case {
        Point at;  // frame client coordinates
        const char* receiver;
        Point local;
    };
    const Case cases[] = {
        {{25, 25}, "a1", {5, 5}},           // a's child
        {{15, 15}, "a", {5, 5}},            // a outside its child
        {{70, 70}, "b", {10, 10}},          // b lies above a where they overlap
        {{5, 5}, "frame", {5, 5}},          // no child
        {{180, 50}, "frame", {180, 50}},    // hidden child is passed over
        {{180, 150}, "frame", {180, 150}},  // disabled child lets the click through
    };
    for (const Case& k : cases) {
        log.clear();
        headless::click(frame->handle(), k.at);
        pump();
        EXPECT_EQ(receivers(WM_LBUTTONDOWN), (std::vector<std::string>{k.receiver}))
            << k.at.x << "," << k.at.y;
        EXPECT_EQ(receivers(WM_LBUTTONUP), (std::vector<std::string>{k.receiver}));
        const LoggedMessage* down = last(WM_LBUTTONDOWN);
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(pointFromLParam(down->lp), k.local);
        EXPECT_EQ(down->wp, static_cast<WPARAM>(MK_LBUTTON));
        EXPECT_EQ(last(WM_LBUTTONUP)->wp, 0u);  // the button is up by then
    }
}

TEST_F(UiInputTest, RegionsAndTransparentWindowsShapeHitTesting) {
    // b keeps only its left half.
    setWindowRgn(b->handle(), Region(Rect{0, 0, 50, 100}));
    headless::click(frame->handle(), {130, 70});  // right half of b: falls to frame
    headless::click(frame->handle(), {70, 70});   // left half: b
    // a1 answers HTTRANSPARENT: clicks fall to a.
    a1->hook = [](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
        handled = msg == WM_NCHITTEST;
        return HTTRANSPARENT;
    };
    headless::click(frame->handle(), {25, 25});
    pump();
    EXPECT_EQ(receivers(WM_LBUTTONDOWN), (std::vector<std::string>{"frame", "b", "a"}));
    EXPECT_EQ(windowFromPoint(frame->handle(), {130, 70}), frame->handle());
    EXPECT_EQ(windowFromPoint(frame->handle(), {500, 500}), 0u);
}

TEST_F(UiInputTest, DoubleClicksOnlyForClassesThatAskAndOnlyCloseInTimeAndPlace) {
    struct Case {
        const char* what;
        uint32_t classStyle;
        uint32_t gap;
        int32_t dx;
        std::vector<UINT> second;
    };
    const Case cases[] = {
        {"class asks", CS_DBLCLKS, 200, 0, {WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"at the limit", CS_DBLCLKS, 500, 2, {WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"class does not ask", 0, 200, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"too slow", CS_DBLCLKS, 501, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"too far", CS_DBLCLKS, 100, 3, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& k : cases) {
        RecordingWindow* grid = child("grid", frame->handle(), {0, 120, 60, 180},
                                      WS_CHILD | WS_VISIBLE, 0, k.classStyle);
        headless::click(grid->handle(), {20, 20});
        pump();
        advance(k.gap);
        log.clear();
        headless::click(grid->handle(), {20 + k.dx, 20});
        pump();
        EXPECT_EQ(received("grid", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), k.second)
            << k.what;
        destroyWindow(grid->handle());
        advance(1000);
    }
    // A third quick press starts a new pair.
    RecordingWindow* grid =
        child("grid", frame->handle(), {0, 120, 60, 180}, WS_CHILD | WS_VISIBLE, 0, CS_DBLCLKS);
    for (int i = 0; i < 3; ++i) headless::click(grid->handle(), {5, 5});
    log.clear();
    pump();
    EXPECT_EQ(received("grid", {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(UiInputTest, OtherButtonsAndModifiersSetTheirFlags) {
    headless::click(frame->handle(), {25, 25}, MouseButton::Right, MOD_SHIFT | MOD_CONTROL);
    headless::mouseDown(frame->handle(), {25, 25}, MouseButton::Middle);
    headless::mouseMove(frame->handle(), {26, 26});
    pump();
    EXPECT_EQ(received("a1", {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MOUSEMOVE}),
              (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MOUSEMOVE}));
    EXPECT_EQ(last(WM_RBUTTONDOWN)->wp, static_cast<WPARAM>(MK_RBUTTON | MK_SHIFT | MK_CONTROL));
    EXPECT_EQ(last(WM_MOUSEMOVE)->wp, static_cast<WPARAM>(MK_MBUTTON));
    EXPECT_LT(getKeyState(VK_MBUTTON), 0);
    EXPECT_GE(getKeyState(VK_RBUTTON), 0);
}

TEST_F(UiInputTest, WheelGoesToTheFocusAndUnhandledTurnsClimbToTheParent) {
    setFocus(a1->handle());
    log.clear();
    headless::wheel(frame->handle(), {150, 150}, -WHEEL_DELTA);
    pump();
    EXPECT_EQ(receivers(WM_MOUSEWHEEL), (std::vector<std::string>{"a1", "a", "frame"}));
    const LoggedMessage* w = last(WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<int16_t>(hiWord(w->wp)), -WHEEL_DELTA);
    EXPECT_EQ(pointFromLParam(w->lp), (Point{200, 190}));  // screen coordinates
}

TEST_F(UiInputTest, KeysCarryRepeatCountAndStateBitsAndGoToTheFocus) {
    setFocus(b->handle());
    log.clear();
    headless::keyDown(frame->handle(), VK_SPACE, 1);
    headless::keyDown(frame->handle(), VK_SPACE, 3);  // held: auto-repeat
    headless::keyUp(frame->handle(), VK_SPACE);
    headless::keyDown(frame->handle(), 'X', 1, MOD_ALT);
    pump();
    std::vector<std::pair<UINT, uint32_t>> got;
    for (const LoggedMessage& m : log)
        if (m.who == "b") got.push_back({m.msg, static_cast<uint32_t>(m.lp)});
    const std::vector<std::pair<UINT, uint32_t>> expected{
        {WM_KEYDOWN, 0x00000001u},
        {WM_KEYDOWN, 0x40000003u},     // previous state down
        {WM_KEYUP, 0xC0000001u},       // previous state and transition
        {WM_SYSKEYDOWN, 0x20000001u},  // context code: Alt held
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(log.front().wp, static_cast<WPARAM>(VK_SPACE));
    EXPECT_GE(getKeyState(VK_SPACE), 0);
    EXPECT_LT(getKeyState('X'), 0);
    // Without a focus window the active top-level window takes the keys.
    setFocus(0);
    log.clear();
    headless::key(frame->handle(), VK_RETURN);
    pump();
    EXPECT_EQ(received("frame"), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

TEST_F(UiInputTest, TextArrivesAsCp932BytesLeadFirst) {
    setFocus(a->handle());
    log.clear();
    headless::typeText(frame->handle(), "aあ");
    pump();
    std::vector<WPARAM> chars;
    for (const LoggedMessage& m : log)
        if (m.msg == WM_CHAR && m.who == "a") chars.push_back(m.wp);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0x82, 0xA0}));
}

TEST_F(UiInputTest, CaptureKeepsTheMouseAndReleaseTellsTheWindow) {
    a1->hook = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        if (msg == WM_LBUTTONDOWN) setCapture(a1->handle());
        if (msg == WM_LBUTTONUP) releaseCapture();
        return 0;
    };
    headless::mouseDown(frame->handle(), {25, 25});
    headless::mouseMove(frame->handle(), {150, 5});
    headless::mouseUp(frame->handle(), {150, 5});
    headless::mouseMove(frame->handle(), {150, 5});
    pump();
    EXPECT_EQ(receivers(WM_MOUSEMOVE), (std::vector<std::string>{"a1", "frame"}));
    EXPECT_EQ(receivers(WM_LBUTTONUP), (std::vector<std::string>{"a1"}));
    // Outside the captured window the position is still relative to it.
    EXPECT_EQ(pointFromLParam(last(WM_LBUTTONUP)->lp), (Point{130, -15}));
    EXPECT_EQ(receivers(WM_CAPTURECHANGED), (std::vector<std::string>{"a1"}));
    EXPECT_EQ(getCapture(), 0u);
}

TEST_F(UiInputTest, FocusChangesTellBothWindows) {
    setFocus(a1->handle());
    setFocus(b->handle());
    const LoggedMessage* kill = last(WM_KILLFOCUS);
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->who, "a1");
    EXPECT_EQ(kill->wp, b->handle());
    EXPECT_EQ(last(WM_SETFOCUS)->wp, a1->handle());
    setFocus(0x12345u);  // not a window: nothing changes
    EXPECT_EQ(getFocus(), b->handle());
}

// The keyboard never stays with a window that went: destroying, hiding or
// disabling the window with the focus, or one of its ancestors, hands the
// focus to the nearest ancestor that can take it, which hears of it.
TEST_F(UiInputTest, FocusGoesToTheNearestAncestorThatCanTakeItWhenItsWindowGoes) {
    enum Action { Destroy, Hide, Disable };
    struct Case {
        Action action;
        const char* going;  // "p", "q" or "r" of frame > p > q > r, r holding the focus
        const char* heir;   // "" for nobody
    };
    const Case cases[] = {
        {Destroy, "r", "q"}, {Hide, "r", "q"},     {Disable, "r", "q"},
        {Destroy, "q", "p"}, {Hide, "q", "p"},     {Disable, "p", "frame"},
        {Destroy, "p", "frame"},
        // The whole window disabled (a modal loop's owner): nobody.
        {Disable, "frame", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.going) + " " + std::to_string(c.action));
        RecordingWindow* p = child("p", frame->handle(), {0, 0, 100, 100});
        RecordingWindow* q = child("q", p->handle(), {0, 0, 50, 50});
        RecordingWindow* r = child("r", q->handle(), {0, 0, 20, 20});
        const std::map<std::string, HWND> named{
            {"frame", frame->handle()}, {"p", p->handle()}, {"q", q->handle()}, {"r", r->handle()}};
        setFocus(r->handle());
        log.clear();
        const HWND going = named.at(c.going);
        if (c.action == Destroy) destroyWindow(going);
        if (c.action == Hide) showWindow(going, SW_HIDE);
        if (c.action == Disable) enableWindow(going, false);
        const HWND heir = *c.heir ? named.at(c.heir) : 0;
        EXPECT_EQ(getFocus(), heir);
        if (heir) {
            EXPECT_EQ(lastReceiver(WM_SETFOCUS), c.heir);
        }
        EXPECT_EQ(receivers(WM_KILLFOCUS), (std::vector<std::string>{"r"}));
        enableWindow(frame->handle(), true);
        if (isWindow(p->handle())) destroyWindow(p->handle());
    }
}

// A click gives the focus to the window clicked when the keyboard had no
// window in that frame (it was lost); a window that holds it keeps it.
TEST_F(UiInputTest, AClickBringsTheLostKeyboardBackButTakesItFromNoWindow) {
    setFocus(0);
    headless::click(frame->handle(), {70, 70});  // on b
    headless::key(frame->handle(), VK_SPACE);
    pump();
    EXPECT_EQ(getFocus(), b->handle());
    EXPECT_EQ(lastReceiver(WM_KEYDOWN), "b");
    headless::click(frame->handle(), {25, 25});  // on a1
    pump();
    EXPECT_EQ(getFocus(), b->handle());
    EXPECT_EQ(lastReceiver(WM_LBUTTONDOWN), "a1");
}

TEST_F(UiInputTest, ClickingAnotherTopLevelWindowActivatesItAndDisabledOnesTakeNoInput) {
    EXPECT_EQ(getActiveWindow(), frame->handle());
    RecordingWindow* other = top("other", {300, 0, 400, 100});
    EXPECT_EQ(getActiveWindow(), other->handle());
    log.clear();
    headless::click(frame->handle(), {5, 5});
    pump();
    EXPECT_EQ(getActiveWindow(), frame->handle());
    const LoggedMessage* off = nullptr;
    const LoggedMessage* on = nullptr;
    for (const LoggedMessage& m : log)
        if (m.msg == WM_ACTIVATE) (m.who == "other" ? off : on) = &m;
    ASSERT_TRUE(off && on);
    EXPECT_EQ(loWord(off->wp), WA_INACTIVE);
    EXPECT_EQ(static_cast<HWND>(off->lp), frame->handle());
    EXPECT_EQ(loWord(on->wp), WA_CLICKACTIVE);
    EXPECT_EQ(getFocus(), frame->handle());  // activation brings the focus along

    enableWindow(other->handle(), false);
    log.clear();
    headless::click(other->handle(), {5, 5});
    headless::key(other->handle(), VK_SPACE);
    pump();
    EXPECT_TRUE(received("other").empty());
    EXPECT_EQ(getActiveWindow(), frame->handle());
}

TEST_F(UiInputTest, HidingOrDestroyingTheActiveWindowActivatesItsOwnerOrTheNextOne) {
    RecordingWindow* other = top("other", {300, 0, 400, 100});
    RecordingWindow* popup = top("popup", {0, 0, 50, 50}, WS_POPUP | WS_VISIBLE, frame->handle());
    EXPECT_EQ(getActiveWindow(), popup->handle());
    showWindow(popup->handle(), SW_HIDE);
    EXPECT_EQ(getActiveWindow(), frame->handle());  // the owner, though other lies above it
    showWindow(frame->handle(), SW_HIDE);
    EXPECT_EQ(getActiveWindow(), other->handle());
    destroyWindow(other->handle());
    EXPECT_EQ(getActiveWindow(), 0u);  // nothing visible is left
    EXPECT_EQ(getFocus(), 0u);
}

// A window shown without activation (SW_SHOWNA, SW_SHOWNOACTIVATE,
// SWP_SHOWWINDOW with SWP_NOACTIVATE, or a pop-up that never activates) takes
// neither the activation nor the keyboard, here or on the display.
TEST_F(UiInputTest, AWindowShownWithoutActivationLeavesTheKeyboardWhereItWas) {
    setFocus(b->handle());
    struct Case {
        const char* name;
        uint32_t exStyle;
        std::function<void(HWND)> show;
        bool activates;
    };
    const Case cases[] = {
        {"SW_SHOWNA", 0, [](HWND h) { showWindow(h, SW_SHOWNA); }, false},
        {"SW_SHOWNOACTIVATE", 0, [](HWND h) { showWindow(h, SW_SHOWNOACTIVATE); }, false},
        {"SWP_NOACTIVATE", 0,
         [](HWND h) { setWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE); },
         false},
        {"pop-up that never activates", WS_EX_NOACTIVATE, [](HWND h) { showWindow(h, SW_SHOW); },
         false},
        {"SW_SHOW", 0, [](HWND h) { showWindow(h, SW_SHOW); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowParams p;
        p.style = WS_POPUP;
        p.exStyle = c.exStyle;
        p.parent = frame->handle();
        p.rect = {300, 0, 400, 100};
        p.text = c.name;
        RecordingWindow* popup = make(c.name, p);
        log.clear();
        c.show(popup->handle());
        pump();
        EXPECT_TRUE(headless::isShown(popup->handle()));
        EXPECT_EQ(headless::isShownActive(popup->handle()), c.activates);
        EXPECT_EQ(getActiveWindow(), c.activates ? popup->handle() : frame->handle());
        EXPECT_EQ(getFocus(), c.activates ? popup->handle() : b->handle());
        destroyWindow(popup->handle());
        setFocus(b->handle());
    }
}

TEST_F(UiInputTest, WindowMovedByTheDisplayKeepsItsScreenPositionCurrent) {
    InputEvent moved;
    moved.type = InputType::Moved;
    moved.window = frame->handle();
    moved.pos = {300, 200};
    headless::input(moved);
    pump();
    EXPECT_EQ(getWindowRect(frame->handle()), (Rect{300, 200, 500, 400}));
    EXPECT_EQ(receivers(WM_MOVE), (std::vector<std::string>{"frame"}));
    EXPECT_EQ(clientToScreen(a1->handle(), {0, 0}), (Point{320, 220}));
}

TEST_F(UiInputTest, CloseRequestFromTheBackendClosesTheWindow) {
    const HWND h = frame->handle();
    headless::requestClose(h);
    pump();
    EXPECT_EQ(receivers(WM_CLOSE), (std::vector<std::string>{"frame"}));
    EXPECT_FALSE(isWindow(h));
}

}  // namespace
}  // namespace plat::test
