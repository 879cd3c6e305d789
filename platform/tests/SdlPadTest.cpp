// The display backend's pads, driven through SDL's virtual joysticks: the
// poller finds them in the order they came, reads the stick, the d-pad or
// hat and the first four buttons, and forgets a pad that is unplugged.
// Needs a display (tools/test starts one); skipped without.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/sys/Clock.h"
#include "platform/ui/GamePad.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace plat {
namespace {

class KeyWindow : public Window {
public:
    std::vector<std::pair<UINT, WPARAM>> keys;

protected:
    void onKeyDown(uint32_t vk, uint32_t, uint32_t) override { keys.emplace_back(WM_KEYDOWN, vk); }
    void onKeyUp(uint32_t vk, uint32_t, uint32_t) override { keys.emplace_back(WM_KEYUP, vk); }
};

class SdlPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setVirtual(false);
        if (!Ui::init(BackendKind::Sdl)) GTEST_SKIP() << "no display for SDL2 (DISPLAY unset?)";
        WindowParams p;
        p.style = WS_POPUP;
        p.rect = {0, 0, 32, 32};
        ASSERT_TRUE(target.create(p));
    }
    void TearDown() override {
        for (SDL_Joystick* j : opened_) SDL_JoystickClose(j);
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        if (Ui::backendKind() == BackendKind::Sdl) {
            target.destroyWindow();
            pump();
            Ui::shutdown();
        }
        Clock::setVirtual(true);
    }
    void pump() {
        for (int i = 0; i < 3; ++i) Ui::pump();
    }
    // A virtual device and the test's own handle on it (SDL counts opens).
    SDL_Joystick* attach(SDL_JoystickType type, int axes, int buttons, int hats) {
        // The pads' subsystem opens when the poller first asks for them.
        backendPadSource();
        const int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        opened_.push_back(j);
        pump();
        return j;
    }
    std::vector<std::pair<UINT, WPARAM>> keysAfterPoll(GamePad& pad) {
        pump();
        pad.poll();
        pump();
        auto out = target.keys;
        target.keys.clear();
        return out;
    }

    KeyWindow target;
    std::vector<SDL_Joystick*> opened_;
};

using Keys = std::vector<std::pair<UINT, WPARAM>>;

TEST_F(SdlPadTest, APlainJoystickGivesItsStickHatAndFirstFourButtons) {
    GamePad pad;
    EXPECT_FALSE(pad.start(target.handle(), 100, false)) << "no pad plugged in";
    SDL_Joystick* j = attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 6, 1);
    ASSERT_FALSE(SDL_IsGameController(0)) << "expected a joystick without a mapping";
    ASSERT_TRUE(pad.start(target.handle(), 100, false));
    EXPECT_EQ(pad.joystick(), 0u);
    EXPECT_EQ(pad.xLow(), 26212u) << "the whole axis is 0..65535";

    EXPECT_EQ(keysAfterPoll(pad), Keys{}) << "centred, nothing held";
    SDL_JoystickSetVirtualAxis(j, 0, 32767);
    SDL_JoystickSetVirtualButton(j, 1, 1);
    SDL_JoystickSetVirtualButton(j, 4, 1);  // the fifth is not mapped
    EXPECT_EQ(keysAfterPoll(pad), (Keys{{WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_RETURN}}));
    SDL_JoystickSetVirtualAxis(j, 0, 0);
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_UP);
    SDL_JoystickSetVirtualButton(j, 1, 0);
    EXPECT_EQ(keysAfterPoll(pad),
              (Keys{{WM_KEYUP, VK_RIGHT}, {WM_KEYDOWN, VK_UP}, {WM_KEYUP, VK_RETURN}}));
    pad.stop();
}

TEST_F(SdlPadTest, AGameControllerGivesItsLeftStickDpadAndFaceButtons) {
    SDL_Joystick* j = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                             SDL_CONTROLLER_BUTTON_MAX, 0);
    if (!SDL_IsGameController(0)) GTEST_SKIP() << "SDL gave the virtual controller no mapping";
    GamePad pad;
    ASSERT_TRUE(pad.start(target.handle(), 100, false));
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_Y, 1);
    EXPECT_EQ(keysAfterPoll(pad), (Keys{{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_CLEAR}}));
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_Y, 0);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(keysAfterPoll(pad), (Keys{{WM_KEYUP, VK_DOWN},
                                        {WM_KEYDOWN, VK_LEFT},
                                        {WM_KEYDOWN, VK_SPACE},
                                        {WM_KEYUP, VK_CLEAR}}));
    pad.stop();
}

TEST_F(SdlPadTest, PadsTakeTheLowestFreeSlotAndAnUnpluggedOneIsGone) {
    attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    SDL_Joystick* second = attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    PadSource& pads = backendPadSource();
    EXPECT_EQ(pads.deviceCount(), 2u);
    // Unplugging the first leaves slot 0 empty: the poller falls back to slot 1.
    SDL_JoystickClose(opened_.front());
    opened_.erase(opened_.begin());
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0) << SDL_GetError();
    pump();
    PadReading r;
    EXPECT_FALSE(pads.read(0, r));
    EXPECT_TRUE(pads.read(1, r));
    GamePad pad;
    ASSERT_TRUE(pad.start(target.handle(), 100, false));
    EXPECT_EQ(pad.joystick(), 1u);
    SDL_JoystickSetVirtualButton(second, 0, 1);
    EXPECT_EQ(keysAfterPoll(pad), (Keys{{WM_KEYDOWN, VK_SPACE}}));
    pad.stop();
}

// The display opens no pad subsystem of its own (no device scan at start-up);
// the first ask for the pads opens it, and a pad plugged in before then is
// there at once.
TEST_F(SdlPadTest, ThePadsOpenWhenFirstAskedForAndFindWhatIsPluggedIn) {
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    GamePad pad;
    EXPECT_TRUE(pad.start(target.handle(), 100, false));
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    pad.stop();
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
}  // namespace plat
