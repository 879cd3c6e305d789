// One scenario on both backends: a window tree driven by clicks and keys,
// observed through messages and pixels; under SDL2 it opens a real window
// (needs a display; tools/test starts one).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/sys/Clock.h"
#include "platform/text/Format.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/widgets/Menu.h"
#include "platform/ui/widgets/MessageBox.h"
#include "platform/ui/widgets/MenuBar.h"
#include "platform/ui/UiTrace.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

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

constexpr uint32_t kExit = 0xE141, kAbout = 0xE140;
constexpr uintptr_t kSettleTimer = 7;

// A frame that keeps the commands its menu sends and can wait a moment for
// what the display reports (focus changes) on a timer of its own.
class MenuFrame : public Window {
public:
    std::vector<uint32_t> commands;

    // Pumps until the timer has fired a few times: enough for a real display
    // to deliver the focus changes that showing a pop-up causes.
    void settle() {
        ticks_ = 0;
        setTimer(kSettleTimer, 40);
        while (ticks_ < 4) {
            Ui::pump();
            Ui::waitForWork();
        }
        killTimer(kSettleTimer);
        Ui::pump();
    }

protected:
    LRESULT onCommand(WPARAM wp, LPARAM, bool& handled) override {
        handled = true;
        commands.push_back(static_cast<uint32_t>(wp) & 0xFFFF);
        return 0;
    }
    void onTimer(uintptr_t id) override {
        if (id == kSettleTimer) ++ticks_;
    }

private:
    int ticks_ = 0;
};

InputEvent keyEvent(HWND top, uint32_t vk, uint32_t modifiers = 0) {
    InputEvent e;
    e.type = InputType::KeyDown;
    e.window = top;
    e.vk = vk;
    e.modifiers = modifiers;
    return e;
}

void clickAt(HWND top, Point p) {
    Ui::postInput(mouse(InputType::MouseDown, top, p));
    Ui::postInput(mouse(InputType::MouseUp, top, p));
}

// A frame titled title with the game's File and Help menus; null on failure.
MenuBar* openMenuFrame(MenuFrame& frame, const char* title) {
    WindowParams p;
    p.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    p.rect = MenuBar::frameRectFor({100, 100, 740, 580});
    p.text = title;
    if (!frame.create(p)) return nullptr;
    auto file = Menu::create();
    file->append(MF_STRING, kExit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)");
    auto help = Menu::create();
    help->append(MF_STRING, kAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A)...");
    auto menu = Menu::create();
    menu->appendPopup(file, "ﾌｧｲﾙ(&F)");
    menu->appendPopup(help, "ﾍﾙﾌﾟ(&H)");
    return MenuBar::attach(frame.handle(), menu);
}

// Under a window manager a frame is activated a moment after it shows, and
// the focus change that brings closes a pop-up opened before it: as a player
// sees the window come up before using it, wait until the display has given
// the frame the keyboard (at once when no manager runs).
void untilTheDisplayFocuses(MenuFrame& frame, const std::string& title) {
    if (std::system("xdotool get_num_desktops >/dev/null 2>&1") != 0) return;
    const std::string focused = "w=$(xdotool search --limit 1 --name '^" + title +
                                "$' 2>/dev/null) && [ \"$(xdotool getwindowfocus 2>/dev/null)\" = "
                                "\"$w\" ]";
    for (int i = 0; i < 100 && std::system(focused.c_str()) != 0; ++i) frame.settle();
}

// The game frame's menu: each pop-up opens by click, by Alt and its letter and
// by F10, stays open while the display moves its focus around, and the item
// chosen arrives at the frame as a command once the menu has closed.
void runMenuScenario() {
    MenuFrame frame;
    MenuBar* bar = openMenuFrame(frame, "Quavel menu");
    ASSERT_NE(bar, nullptr);
    Screen screen;
    ASSERT_TRUE(screen.createChild(frame.handle(), 0xE900, {0, MenuBar::kBandHeight, 640, 500},
                                   0x52000000u));
    setFocus(screen.handle());
    frame.settle();
    untilTheDisplayFocuses(frame, "Quavel menu");

    const Point firstItem{30, 12};
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const Rect r = bar->itemRect(index);
        clickAt(frame.handle(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        frame.settle();
        ASSERT_EQ(bar->openIndex(), index) << "the pop-up closed again by itself";
        const HWND popup = bar->popupWindow();
        ASSERT_TRUE(isWindowVisible(popup));
        EXPECT_EQ(getActiveWindow(), frame.handle()) << "a pop-up menu never takes activation";
        clickAt(popup, firstItem);
        frame.settle();
        EXPECT_EQ(bar->openIndex(), -1);
        EXPECT_FALSE(isWindow(popup));
    }
    EXPECT_EQ(frame.commands, (std::vector<uint32_t>{kExit, kAbout}));

    // By key: Alt+H opens Help, Enter chooses its first item; F10 opens the
    // first pop-up, Right moves to the next, Escape closes.
    frame.commands.clear();
    Ui::postInput(keyEvent(frame.handle(), 'H', MOD_ALT));
    frame.settle();
    ASSERT_EQ(bar->openIndex(), 1);
    Ui::postInput(keyEvent(frame.handle(), VK_RETURN));
    frame.settle();
    EXPECT_EQ(bar->openIndex(), -1);
    Ui::postInput(keyEvent(frame.handle(), 0x79));  // F10
    frame.settle();
    ASSERT_EQ(bar->openIndex(), 0);
    Ui::postInput(keyEvent(frame.handle(), VK_RIGHT));
    frame.settle();
    EXPECT_EQ(bar->openIndex(), 1);
    Ui::postInput(keyEvent(frame.handle(), VK_ESCAPE));
    frame.settle();
    EXPECT_EQ(bar->openIndex(), -1);
    Ui::postInput(keyEvent(frame.handle(), 'F', MOD_ALT));
    frame.settle();
    ASSERT_EQ(bar->openIndex(), 0);
    InputEvent letter;
    letter.type = InputType::Text;
    letter.window = frame.handle();
    letter.text = "x";  // the Exit item's mnemonic
    Ui::postInput(letter);
    frame.settle();
    EXPECT_EQ(frame.commands, (std::vector<uint32_t>{kAbout, kExit}));
    // The keyboard is back where it was: the next key is the screen's.
    screen.keys.clear();
    Ui::postInput(keyEvent(frame.handle(), VK_SPACE));
    frame.settle();
    EXPECT_EQ(getFocus(), screen.handle());
    EXPECT_EQ(screen.keys, (std::vector<uint32_t>{VK_SPACE}));
}

// The display's own pixels at screen points, read with ImageMagick's import;
// empty when that cannot be done.
std::vector<uint32_t> screenPixels(const std::vector<Point>& points) {
    const std::string file = ::testing::TempDir() + "qv_screen.rgb";
    const std::string command = "import -window root -depth 8 rgb:" + file + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(file, std::ios::binary);
    const std::string rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    const Rect screen = Ui::backend()->workArea();
    std::vector<uint32_t> out;
    for (Point p : points) {
        const size_t at = (static_cast<size_t>(p.y) * screen.width() + p.x) * 3;
        if (at + 2 >= rgb.size()) return {};
        out.push_back(static_cast<uint8_t>(rgb[at]) << 16 | static_cast<uint8_t>(rgb[at + 1]) << 8 |
                      static_cast<uint8_t>(rgb[at + 2]));
    }
    return out;
}

// A loaded display server may not have drawn the last present when the
// screen is read: settles and reads the pixels at the points at() names
// (after each settle) until they are want, a few times at most. Empty when
// the display cannot be read.
std::vector<uint32_t> settledPixels(MenuFrame& frame,
                                    const std::function<std::vector<Point>()>& at,
                                    const std::vector<uint32_t>& want) {
    std::vector<uint32_t> px;
    for (int tries = 0; tries < 25; ++tries) {
        frame.settle();
        px = screenPixels(at());
        if (px.empty() || px == want) break;
    }
    return px;
}

TEST(SdlWindow, MessageBoxIsDrawnWholeInARealWindow) {
    Clock::setVirtual(false);
    if (!Ui::init(BackendKind::Sdl))
        GTEST_SKIP() << "no display could be opened for SDL2 (DISPLAY unset?)";
    Rect box;
    std::vector<uint32_t> pixels;
    bool looked = false;
    ModalLoop::setIdleHook([&](HWND dialog) {
        if (!looked) {
            looked = true;
            box = getWindowRect(dialog);
            // Corners of the box, inside it: a box drawn only in part leaves
            // the display's black there.
            pixels = screenPixels({{box.right - 4, box.top + 4},
                                   {box.right - 4, box.bottom - 4},
                                   {box.left + 4, box.bottom - 4}});
        }
        // Enter again at each idle pass until the box ends, so that one key
        // lost does not leave the box, and the test, waiting for ever.
        InputEvent enter;
        enter.type = InputType::KeyDown;
        enter.window = dialog;
        enter.vk = VK_RETURN;
        Ui::postInput(enter);
    });
    const int32_t answer = MessageBox::show(
        0,
        "jumpID. label not exist. label=nowhere_to_be_found, line=3 and more words that make "
        "the text wrap onto another line",
        "Quavel", MB_OK);
    ModalLoop::setIdleHook(nullptr);
    Ui::shutdown();
    EXPECT_EQ(answer, IDOK);
    if (pixels.empty()) GTEST_SKIP() << "ImageMagick's import could not read the display";
    for (uint32_t p : pixels) EXPECT_NE(p, 0u) << "part of the box is not drawn";
    EXPECT_GT(box.width(), 300) << "the box is as wide as its text";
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

TEST(SdlWindow, MenusOpenAndChooseHeadless) {
    ASSERT_TRUE(Ui::init(BackendKind::Headless));
    runMenuScenario();
    Ui::shutdown();
}

TEST(SdlWindow, MenusOpenAndChooseInARealWindow) {
    Clock::setVirtual(false);
    if (!Ui::init(BackendKind::Sdl))
        GTEST_SKIP() << "no display could be opened for SDL2 (DISPLAY unset?)";
    runMenuScenario();
    Ui::shutdown();
}

// Opens the real display for a test that types on it with xdotool: empty
// when it can, else why not (a reason to skip; nothing is left open).
std::string openDisplayToType() {
    Clock::setVirtual(false);
    if (!Ui::init(BackendKind::Sdl)) return "no display could be opened for SDL2 (DISPLAY unset?)";
    if (std::system("command -v xdotool >/dev/null") != 0) {
        Ui::shutdown();
        return "xdotool is not installed";
    }
    return "";
}

// Alt and a letter typed on the display itself: the keys arrive through the
// display's own keyboard events, and a quick typist has let go of Alt by the
// time the letter's event is read; a slow one still holds it when the menu
// opens. Alt alone selects the bar.
TEST(SdlWindow, AltAndALetterTypedOnTheDisplayOpenTheirMenu) {
    if (const std::string why = openDisplayToType(); !why.empty()) GTEST_SKIP() << why;
    {
        MenuFrame frame;
        MenuBar* bar = openMenuFrame(frame, "Quavel typed keys");
        ASSERT_NE(bar, nullptr);
        Screen screen;
        ASSERT_TRUE(screen.createChild(frame.handle(), 0xE900,
                                       {0, MenuBar::kBandHeight, 640, 500}, 0x52000000u));
        setFocus(screen.handle());
        frame.settle();
        const int typed = std::system(
            "xdotool search --limit 1 --name '^Quavel typed keys$' windowfocus --sync %1 "
            "key alt+h >/dev/null 2>&1");
        ASSERT_EQ(typed, 0) << "xdotool could not type into the window";
        frame.settle();
        EXPECT_EQ(bar->openIndex(), 1) << "Alt+H did not open the Help menu";
        ASSERT_EQ(std::system("xdotool key Escape >/dev/null 2>&1"), 0);
        frame.settle();
        ASSERT_EQ(bar->openIndex(), -1);
        // Held while the menu opens, as a person types: the pop-up must not
        // take the keyboard (the display then reported the held Alt as
        // pressed again, and that closed the menu).
        ASSERT_EQ(std::system("xdotool keydown alt keydown f >/dev/null 2>&1"), 0);
        frame.settle();
        ASSERT_EQ(std::system("xdotool keyup f keyup alt >/dev/null 2>&1"), 0);
        frame.settle();
        EXPECT_EQ(bar->openIndex(), 0) << "Alt+F held did not keep the File menu open";
        EXPECT_NE(bar->popupWindow(), 0u) << "Alt+F held did not keep the File menu open";
        ASSERT_EQ(std::system("xdotool key Escape >/dev/null 2>&1"), 0);
        frame.settle();
        // Alt alone selects the first title; Down opens its menu.
        ASSERT_EQ(std::system("xdotool key alt >/dev/null 2>&1"), 0);
        frame.settle();
        EXPECT_EQ(bar->openIndex(), 0) << "Alt alone did not select the menu bar";
        EXPECT_EQ(bar->popupWindow(), 0u);
        ASSERT_EQ(std::system("xdotool key Down >/dev/null 2>&1"), 0);
        frame.settle();
        EXPECT_NE(bar->popupWindow(), 0u) << "Down did not open the first menu";
        ASSERT_EQ(std::system("xdotool key Escape >/dev/null 2>&1"), 0);
        frame.settle();
        screen.keys.clear();
        ASSERT_EQ(std::system("xdotool key space >/dev/null 2>&1"), 0);
        frame.settle();
        EXPECT_EQ(screen.keys, (std::vector<uint32_t>{VK_SPACE}));
    }
    Ui::shutdown();
}

constexpr uint32_t kRed = 0xFF0000;

class RedPopup : public Window {
protected:
    void onPaint(PaintContext& pc) override { pc.fillRect(clientRect(), kRed); }
};

// A pop-up cut to a region and shown without activation, as the speech
// balloon is: the frame below shows at its cut-away corners, and the keys
// typed on the display still reach the frame's screen.
TEST(SdlWindow, AShapedPopupShownWithoutActivationShowsTheFrameAtItsCornersAndLeavesTheKeys) {
    if (const std::string why = openDisplayToType(); !why.empty()) GTEST_SKIP() << why;
    {
        MenuFrame frame;
        WindowParams p;
        p.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        p.rect = {100, 100, 740, 580};
        p.text = "Quavel shaped";
        ASSERT_TRUE(frame.create(p));
        Screen screen;
        ASSERT_TRUE(screen.createChild(frame.handle(), 0xE900, {0, 0, 640, 480}, 0x52000000u));
        setFocus(screen.handle());
        frame.settle();
        ASSERT_EQ(std::system("xdotool search --limit 1 --name '^Quavel shaped$' windowfocus --sync "
                              "%1 >/dev/null 2>&1"),
                  0);
        RedPopup popup;
        WindowParams q;
        q.style = WS_POPUP;
        q.parent = frame.handle();
        q.rect = {300, 250, 420, 330};
        ASSERT_TRUE(popup.create(q));
        // A rounded box: its four 12-pixel corners cut away.
        Region shape({12, 0, 108, 80});
        shape.unite(Rect{0, 12, 120, 68});
        setWindowRgn(popup.handle(), shape, false);
        setWindowPos(popup.handle(), HWND_TOP, 300, 250, 120, 80, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        frame.settle();
        EXPECT_EQ(getActiveWindow(), frame.handle());
        EXPECT_EQ(getFocus(), screen.handle());
        screen.keys.clear();
        ASSERT_EQ(std::system("xdotool key space >/dev/null 2>&1"), 0);
        frame.settle();
        EXPECT_EQ(screen.keys, (std::vector<uint32_t>{VK_SPACE})) << "the pop-up took the keys";

        const Rect r = getWindowRect(popup.handle());
        // Looked at until it shows: a loaded display may take the shape a
        // little after the pop-up's first picture.
        const std::vector<uint32_t> px =
            settledPixels(frame,
                          [&] {
                              return std::vector<Point>{{r.left + 2, r.top + 2},
                                                        {r.right - 3, r.bottom - 3},
                                                        {r.left + 60, r.top + 40},
                                                        {r.left + 2, r.top + 40}};
                          },
                          {kTeal, kTeal, kRed, kRed});
        if (px.empty()) GTEST_SKIP() << "ImageMagick's import could not read the display";
        EXPECT_EQ(px[0], kTeal) << "the top-left corner shows the frame below";
        EXPECT_EQ(px[1], kTeal) << "the bottom-right corner shows the frame below";
        EXPECT_EQ(px[2], kRed);
        EXPECT_EQ(px[3], kRed);

        // A click on its owner raises the owner; an owned window stays above
        // it, as the held cards and the map's palette must.
        const Rect f = getWindowRect(frame.handle());
        ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(f.left + 40) + " " +
                               std::to_string(f.top + 40) + " click 1 >/dev/null 2>&1")
                                  .c_str()),
                  0);
        const std::vector<uint32_t> after = settledPixels(
            frame, [&] { return std::vector<Point>{{r.left + 60, r.top + 40}}; }, {kRed});
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after[0], kRed) << "the owner was raised over its pop-up";
    }
    Ui::shutdown();
}

// A window of one colour, which the test changes.
class PlainWindow : public Window {
public:
    uint32_t colour = kTeal;

protected:
    void onPaint(PaintContext& pc) override { pc.fillRect(clientRect(), colour); }
};

// A present sends the display only the area that changed: that area shows
// where it belongs and the rest of the window stays as it was, also after
// the window was sized anew and SDL's framebuffer made anew with it.
TEST(SdlWindow, APresentOfAChangedAreaLeavesTheRestOfTheWindowOnTheDisplay) {
    Clock::setVirtual(false);
    if (!Ui::init(BackendKind::Sdl))
        GTEST_SKIP() << "no display could be opened for SDL2 (DISPLAY unset?)";
    {
        MenuFrame frame;
        WindowParams p;
        p.style = WS_POPUP | WS_VISIBLE;
        p.rect = {120, 120, 360, 300};
        ASSERT_TRUE(frame.create(p));
        PlainWindow ground, spot;
        ASSERT_TRUE(ground.createChild(frame.handle(), 1, {0, 0, 240, 180}, 0x52000000u));
        spot.colour = kRed;
        ASSERT_TRUE(spot.createChild(ground.handle(), 2, {40, 40, 80, 80}, 0x52000000u));
        frame.settle();
        const struct {
            const char* step;
            uint32_t spot;
            int32_t width;  // the frame's, sized anew when it changes
        } steps[] = {{"first frame", kRed, 240}, {"the spot changed", kYellow, 240},
                     {"sized anew", 0x00C000, 300}};
        for (const auto& s : steps) {
            if (s.width != getWindowRect(frame.handle()).width())
                setWindowPos(frame.handle(), 0, 0, 0, s.width, 180,
                             SWP_NOMOVE | SWP_NOZORDER);
            if (s.spot != spot.colour) {
                spot.colour = s.spot;
                invalidateRect(spot.handle());
            }
            const auto points = [&] {
                const Rect r = getWindowRect(frame.handle());
                return std::vector<Point>{{r.left + 60, r.top + 60}, {r.left + 41, r.top + 79},
                                          {r.left + 39, r.top + 60}, {r.left + 200, r.top + 150},
                                          {r.left + 5, r.top + 5}};
            };
            const std::vector<uint32_t> px =
                settledPixels(frame, points, {s.spot, s.spot, kTeal, kTeal, kTeal});
            if (px.empty()) GTEST_SKIP() << "ImageMagick's import could not read the display";
            EXPECT_EQ(px[0], s.spot) << s.step;
            EXPECT_EQ(px[1], s.spot) << s.step << ": the spot's bottom-left corner";
            EXPECT_EQ(px[2], kTeal) << s.step << ": beside the spot";
            EXPECT_EQ(px[3], kTeal) << s.step;
            EXPECT_EQ(px[4], kTeal) << s.step;
        }
    }
    Ui::shutdown();
}

// Lit while the pointer is over it, as the skinned buttons are: it holds the
// capture to see the pointer leave.
class HoverButton : public Window {
public:
    bool lit = false;

protected:
    void onMouseMove(uint32_t, Point p) override {
        const bool inside = clientRect().contains(p);
        if (inside && !lit) setCapture(handle());
        if (!inside && lit) releaseCapture();
        lit = inside;
    }
};

// The pointer leaving the whole window from a button at its edge: the
// display reports no motion outside, and the button must still hear of it.
TEST(SdlWindow, APointerLeavingTheWindowUnlightsTheButtonHoldingTheCapture) {
    if (const std::string why = openDisplayToType(); !why.empty()) GTEST_SKIP() << why;
    {
        MenuFrame frame;
        WindowParams p;
        p.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        p.rect = {100, 100, 420, 340};
        p.text = "Quavel hover";
        ASSERT_TRUE(frame.create(p));
        HoverButton button;
        ASSERT_TRUE(button.createChild(frame.handle(), 1, {280, 0, 320, 20}));
        frame.settle();
        const Point on = clientToScreen(button.handle(), {20, 10});
        // Off the window in one move, up and to the right or down; from a
        // button only hovered, or clicked first (as Hide is).
        struct Leave {
            const char* how;
            bool click;
            Point to;
        };
        for (const Leave& leave : {Leave{"up", false, {on.x + 200, 5}},
                                   Leave{"down after a click", true, {on.x, on.y + 400}}}) {
            SCOPED_TRACE(leave.how);
            ASSERT_EQ(std::system(format("xdotool mousemove %d %d %s >/dev/null 2>&1", on.x, on.y,
                                         leave.click ? "click 1" : "")
                                      .c_str()),
                      0);
            frame.settle();
            ASSERT_TRUE(button.lit) << "the pointer did not reach the button";
            ASSERT_EQ(std::system(format("xdotool mousemove %d %d >/dev/null 2>&1", leave.to.x,
                                         leave.to.y)
                                      .c_str()),
                      0);
            frame.settle();
            EXPECT_FALSE(button.lit) << "the button stays lit after the pointer left";
            EXPECT_EQ(getCapture(), 0u);
        }
    }
    Ui::shutdown();
}

std::vector<std::string>& tracedLines() {
    static std::vector<std::string> lines;
    return lines;
}

// An error about a window that is already gone arrives on its own, after the
// request that caused it (a wake-up sent to a pop-up menu just destroyed):
// it is traced, and the program goes on. Xlib's own handler ends the process.
TEST(SdlWindow, AnXErrorAboutAWindowAlreadyGoneIsTracedAndPassedOver) {
    Clock::setVirtual(false);
    if (!Ui::init(BackendKind::Sdl))
        GTEST_SKIP() << "no display could be opened for SDL2 (DISPLAY unset?)";
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) {
        Ui::shutdown();
        GTEST_SKIP() << "the display is not an X server";
    }
    tracedLines().clear();
    setUiTraceSink([](const std::string& line) { tracedLines().push_back(line); });
    const ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = gone;
    message.xclient.format = 8;
    XSendEvent(display, gone, False, NoEventMask, &message);
    XSync(display, False);
    XCloseDisplay(display);
    setUiTraceSink(nullptr);
    Ui::shutdown();
    const std::string expected = format("x error passed over. code=%d request=%d.0 resource=0x%lx",
                                        BadWindow, X_SendEvent, gone);
    ASSERT_EQ(tracedLines().size(), 1u);
    EXPECT_EQ(tracedLines()[0].rfind(expected, 0), 0u) << tracedLines()[0];
}

}  // namespace
}  // namespace plat
