// One scenario on both backends: a window tree driven by clicks and keys,
// observed through messages and pixels; under SDL2 it opens a real window
// (needs a display; tools/test starts one).
#include <gtest/gtest.h>

#include <thread>

#include "platform/sys/Clock.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"

// The system's message bus library keeps a buffer the leak checker cannot see
// (it is not ours and not reachable from our code).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace plat {
namespace {

constexpr uint32_t kTeal = 0x008080, kYellow = 0xFFFF00;
constexpr UINT WM_QV_NOTIFY = 0x471;

// A button that tells its parent it was clicked, as the selection buttons do.
class Button : public Window {
protected:
    void onPaint(PaintContext& pc) override { pc.fillRect(clientRect(), kYellow); }
    void onLButtonUp(uint32_t, Point) override { postMessage(parent(), WM_QV_NOTIFY, id(), 0); }
};

class Screen : public Window {
public:
    std::vector<WPARAM> notices;
    std::vector<uint32_t> keys;

protected:
    void onPaint(PaintContext& pc) override { pc.fillRect(clientRect(), kTeal); }
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t) override {
        if (repeat == 1) keys.push_back(vk);
    }
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) override {
        if (msg == WM_QV_NOTIFY) {
            handled = true;
            notices.push_back(wp);
        } else if (msg == WM_USER) {
            handled = true;
            postQuitMessage(static_cast<int32_t>(wp));
        }
        return 0;
    }
};

InputEvent mouse(InputType type, HWND top, Point p) {
    InputEvent e;
    e.type = type;
    e.window = top;
    e.pos = p;
    return e;
}

void runScenario() {
    Window frame;
    WindowParams p;
    p.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
    p.rect = {100, 100, 740, 580};
    p.text = "Quavel テスト";
    ASSERT_TRUE(frame.create(p));
    EXPECT_EQ(getClientRect(frame.handle()), (Rect{0, 0, 640, 480}));
    Screen screen;
    ASSERT_TRUE(screen.createChild(frame.handle(), 0xE900, {0, 0, 640, 480}, 0x52000000u));
    Button button;
    ASSERT_TRUE(button.createChild(screen.handle(), 1101, {100, 400, 200, 430}));
    Ui::pump();
    const Surface* s = getWindowSurface(frame.handle());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pixel(320, 240), kTeal);
    EXPECT_EQ(s->pixel(150, 415), kYellow);

    // A click on the button reaches the screen as a notice; Space goes to the focus.
    Ui::postInput(mouse(InputType::MouseDown, frame.handle(), {150, 415}));
    Ui::postInput(mouse(InputType::MouseUp, frame.handle(), {150, 415}));
    setFocus(screen.handle());
    InputEvent key;
    key.type = InputType::KeyDown;
    key.window = frame.handle();
    key.vk = VK_SPACE;
    Ui::postInput(key);
    Ui::pump();
    EXPECT_EQ(screen.notices, (std::vector<WPARAM>{1101}));
    EXPECT_EQ(screen.keys, (std::vector<uint32_t>{VK_SPACE}));

    // A post from another thread wakes the loop waiting in the backend.
    std::thread worker([h = screen.handle()] { postMessage(h, WM_USER, 5); });
    EXPECT_EQ(Ui::runMessageLoop(), 5);
    worker.join();
}

TEST(SdlWindow, ScenarioRunsHeadless) {
    ASSERT_TRUE(Ui::init(BackendKind::Headless));
    runScenario();
    Ui::shutdown();
}

TEST(SdlWindow, ScenarioOpensARealWindow) {
    Clock::setVirtual(false);
    if (!Ui::init(BackendKind::Sdl))
        GTEST_SKIP() << "no display could be opened for SDL2 (DISPLAY unset?)";
    ASSERT_EQ(Ui::backendKind(), BackendKind::Sdl);
    runScenario();
    Ui::shutdown();
}

}  // namespace
}  // namespace plat
