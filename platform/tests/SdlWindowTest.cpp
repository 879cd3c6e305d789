// Opens a real window through SDL2 (needs a display; tools/test starts one).
#include <gtest/gtest.h>

#include <thread>

#include "platform/sys/Clock.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

constexpr uint32_t kTeal = 0x008080;

class Painted : public Window {
public:
    int paints = 0;
    int users = 0;

protected:
    void onPaint(PaintContext& pc) override {
        ++paints;
        pc.fillRect(clientRect(), kTeal);
    }
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) override {
        if (msg != WM_USER) return 0;
        handled = true;
        ++users;
        postQuitMessage(static_cast<int32_t>(wp));
        return 0;
    }
};

TEST(SdlWindow, OpensARealWindowPaintsItAndWakesForOtherThreads) {
    Clock::setVirtual(false);
    if (!Ui::init(BackendKind::Sdl)) GTEST_SKIP() << "no display could be opened for SDL2 (DISPLAY unset?)";
    ASSERT_EQ(Ui::backendKind(), BackendKind::Sdl);
    {
        Window frame;
        WindowParams p;
        p.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
        p.rect = {100, 100, 740, 580};
        p.text = "Quavel テスト";
        ASSERT_TRUE(frame.create(p));
        EXPECT_EQ(getClientRect(frame.handle()), (Rect{0, 0, 640, 480}));

        Painted screen;
        ASSERT_TRUE(screen.createChild(frame.handle(), 0xE900, {0, 0, 640, 480}, 0x52000000u));
        Ui::pump();
        EXPECT_GE(screen.paints, 1);
        const Surface* s = getWindowSurface(frame.handle());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->pixel(320, 240), kTeal);

        // A post from another thread wakes the loop waiting in SDL.
        std::thread worker([h = screen.handle()] { postMessage(h, WM_USER, 5); });
        EXPECT_EQ(Ui::runMessageLoop(), 5);
        worker.join();
        EXPECT_EQ(screen.users, 1);
    }
    Ui::shutdown();
}

}  // namespace
}  // namespace plat
