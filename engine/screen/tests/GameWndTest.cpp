/*
 * Drives the game screen window through its layers and their transitions, the wait timer, the
 * picture cache and the style it hands to the message box. A test builds a screen with
 * createScreen, acts through setLayers, a script on the engine or a message to the window handle,
 * then reads back pixels, layer records, traces or the engine's current statement. The tests move
 * the clock by hand, so each decides when a tick falls due. The message style is shared between
 * screens, so tests that vary the settings reset it before they create one.
 */
#include <gtest/gtest.h>

#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "engine/tests/support/GameScreenFixture.h"
#include "foundation/QVMessages.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVParamValue.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/ui/WindowApi.h"

namespace {

using E = QVEngineEvent;

// These are 0xRRGGBB, the form screenPixel returns. A ColorRef has red in its low byte, so the two
// must not be compared directly.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;

// The screen picture's pixel as 0xRRGGBB.
uint32_t screenPixel(QVGameWnd& game, int x, int y) {
    // Red and blue trade places here: plat::rgb(0, 0, 255) is 0xFF0000 as a ColorRef and comes out
    // as 0x0000FF. The mask on the last part drops whatever lies above the blue byte.
    plat::ColorRef c = game.screenPicture().getPixelColor(x, y);
    return (plat::redOf(c) << 16) | (plat::greenOf(c) << 8) | ((c >> 16) & 0xFF);
}

// Value-initialised specs leave their layers as they are, so a test fills in only the entries it
// wants to change. Start from a fresh set for each step, or the last step's specs are applied
// again.
std::array<QVLayerSpec, 3> keep() {
    return {};
}

QVLayerSpec spec(int type, const std::string& file, int x = 0, int y = 0) {
    return QVLayerSpec{type, file, x, y};
}

class GameWndTest : public GameScreenTest {
protected:
    // Gives the transition one effect interval at a time. The limit of 500 turns a transition that
    // never ends into a failed assertion instead of a hang.
    void finishTransition() {
        for (int i = 0; i < 500 && game->transitionRunning(); ++i) advance(QVGameWnd::kEffectMs);
        ASSERT_FALSE(game->transitionRunning());
    }
};

TEST_F(GameWndTest, ShownLayersAreComposedAtOnceWithTheKeyColourTransparent) {
    // The parts of the colour are separated by dots here, and the green pixel checked at the end
    // shows that they were read.
    createScreen("[ADV]\nBackColor=0.255.0\n");
    EXPECT_EQ(screenPixel(*game, 5, 5), 0u);  // the background layer's empty picture
    auto layers = keep();
    layers[0] = spec(1, picture("bg.bmp", kBlue));
    // Blue corner = key colour: only the red square of the sprite shows.
    layers[1] = spec(1, picture("sprite.bmp", kBlue, 40, 40, kRed), 100, 200);
    // setLayers answers whether it started a transition. Type 1 shows a layer at once, so the
    // answer is false and the composed picture is ready without any tick.
    EXPECT_FALSE(game->setLayers(layers));
    EXPECT_FALSE(game->transitionRunning());
    EXPECT_EQ(screenPixel(*game, 5, 5), kBlue);
    EXPECT_EQ(screenPixel(*game, 120, 220), kRed);
    EXPECT_EQ(screenPixel(*game, 102, 202), kBlue);
    pump();
    EXPECT_EQ(presented(120, 220), kRed);
    // Hiding the background shows the background colour.
    layers = keep();
    layers[0] = spec(0, "");
    game->setLayers(layers);
    EXPECT_EQ(screenPixel(*game, 5, 5), kGreen);
    EXPECT_EQ(screenPixel(*game, 120, 220), kRed);
}

TEST_F(GameWndTest, KeepChangesNothingEvenWithAFileAndHideLoadsWithoutStoringTheName) {
    createScreen();
    auto layers = keep();
    layers[1] = spec(1, picture("a.bmp", kBlue, 40, 40, kRed), 10, 10);
    game->setLayers(layers);
    ASSERT_EQ(screenPixel(*game, 30, 30), kRed);

    // Type -1 keeps the layer: the file and the position given with it are both ignored, so the
    // record still says a.bmp at 10 and the red square stays.
    layers[1] = spec(-1, picture("b.bmp", kBlue, 40, 40, kGreen), 300, 300);
    game->setLayers(layers);
    EXPECT_EQ(game->layer(1).file, "a.bmp");
    EXPECT_EQ(game->layer(1).x, 10);
    EXPECT_EQ(screenPixel(*game, 30, 30), kRed);

    // Hiding takes the picture of b.bmp into the layer but leaves a.bmp as the recorded name, so
    // after a hide the name need not match the picture held.
    layers[1] = spec(0, "b.bmp", 300, 300);
    game->setLayers(layers);
    EXPECT_EQ(game->layer(1).showType, 0);
    EXPECT_EQ(game->layer(1).file, "a.bmp");
    EXPECT_EQ(screenPixel(*game, 30, 30), 0u);
    // Shown again at its old place: the picture hidden last is the one loaded.
    layers[1] = spec(1, "", 10, 10);
    // An empty name loads nothing and shows what the layer holds. Pixel 30, 30 is 20, 20 inside
    // the sprite, the green square of b.bmp.
    game->setLayers(layers);
    EXPECT_EQ(screenPixel(*game, 30, 30), kGreen);
}

TEST_F(GameWndTest, AMissingPictureKeepsTheLayersPicture) {
    createScreen();
    auto layers = keep();
    layers[0] = spec(1, picture("bg.bmp", kBlue));
    game->setLayers(layers);
    // Nothing creates this file, so the load fails. The layer must go on showing the blue picture
    // it has, with the trace as the only sign.
    layers[0] = spec(1, "missing.bmp");
    game->setLayers(layers);
    EXPECT_TRUE(trace.contains(std::string("failed. bitmap file=missing.bmp")));
    EXPECT_EQ(screenPixel(*game, 5, 5), kBlue);
}

// The picture statement's step stands in the fixture: it fades the sprite in
// through the game screen and asks to be woken when the transition ends.
TEST_F(GameWndTest, TransitionRefusesInputAndItsEndMovesTheRunOn) {
    createScreen();
    std::string sprite = picture("sprite.bmp", kBlue, 40, 40, kRed);
    auto root = tree.root();
    tree.plain(root.get(), 2, "@BMP");
    tree.message(root.get(), "after the fade");
    auto h = std::make_unique<FixtureHandlers>();
    h->picture = [&](QVStatement&) {
        auto layers = keep();
        // Type 4 fades the layer in, so setLayers answers true. The engine is told of the
        // transition and the step returns the same answer, which leaves the run standing at this
        // statement.
        layers[1] = spec(4, sprite, 100, 100);
        bool started = game->setLayers(layers);
        if (started) engine().setTransitionStarted();
        return started;
    };
    engine().setHandlers(std::move(h));
    engine().setScript(std::move(root));
    ASSERT_TRUE(engine().start());
    ASSERT_TRUE(game->transitionRunning());
    EXPECT_EQ(engine().currentType(), 2);
    // The engine must refuse to go on during the fade, or the message would come up over a
    // half-drawn picture. The refusal is traced and the current statement stays the picture one,
    // type 2.
    game->dispatchEngineEvent(-1, E::kContinue, 0);
    EXPECT_TRUE(trace.contains("timer working. no action."));
    EXPECT_EQ(engine().currentType(), 2);
    advance(QVGameWnd::kEffectMs);
    EXPECT_NE(screenPixel(*game, 120, 120), kRed);  // part way
    finishTransition();
    EXPECT_EQ(screenPixel(*game, 120, 120), kRed);
    // No event was sent after the refused one, so the end of the transition alone has moved the
    // run on.
    EXPECT_EQ(currentText(), "after the fade");
}

// A screen destroyed with a tick still queued must not leave the next
// screen's transitions without ticks.
TEST_F(GameWndTest, ATransitionEndsOnAScreenMadeAfterOneDestroyedMidTransition) {
    for (int round = 0; round < 2; ++round) {
        createScreen();
        auto layers = keep();
        layers[1] = spec(4, picture("p.bmp", kBlue, 40, 40, kRed), 100, 100);
        ASSERT_TRUE(game->setLayers(layers));
        // The clock is moved directly, because the fixture's advance would also let the tick be
        // handled and leave nothing in the queue.
        plat::Clock::advance(QVGameWnd::kEffectMs);  // the tick is posted, not handled
        if (round == 0) {
            game.reset();
            continue;
        }
        finishTransition();
        EXPECT_EQ(screenPixel(*game, 120, 120), kRed);
    }
}

TEST_F(GameWndTest, TheWaitTimerEndsATimedWaitAndWaitsOutATransition) {
    createScreen();
    auto root = tree.root();
    tree.wait(root.get(), 2);
    tree.message(root.get(), "after");
    // A wait of 2 units of 100 ms falls due at 200 ms, so the 199 ms below must leave the run at
    // the wait statement, type 10.
    engine().setWaitUnit(100);
    ASSERT_TRUE(start(std::move(root)));
    pump();
    ASSERT_TRUE(game->waitTimerRunning());
    advance(199);
    EXPECT_EQ(engine().currentType(), 10);
    // A transition started meanwhile holds the elapsed wait back by a second.
    auto layers = keep();
    layers[2] = spec(2, picture("p.bmp", kBlue, 40, 40, kRed));
    ASSERT_TRUE(game->setLayers(layers));
    // This reaches the 200 ms, but the transition is running, so the wait is put off and its timer
    // stays on.
    advance(1);
    EXPECT_EQ(engine().currentType(), 10);
    EXPECT_TRUE(game->waitTimerRunning());
    finishTransition();
    // A full second after the transition's end is enough for the postponed wait to fall due,
    // however much of its delay the transition has used up.
    advance(1000);
    EXPECT_EQ(currentText(), "after");
    EXPECT_FALSE(game->waitTimerRunning());
}

TEST_F(GameWndTest, SelectionButtonsBecomeSelectionEventsUpToId1137) {
    createScreen();
    auto root = tree.root();
    tree.plain(root.get(), 4, "@SELECT");
    tree.message(root.get(), "chosen");
    ASSERT_TRUE(start(std::move(root)));
    // 1138 is one past the last id taken as a selection, so the run stays at the type 4 statement;
    // 1137 is still accepted and moves it on.
    plat::sendMessage(game->handle(), WM_QV_NOTIFY, 1138, 0);
    EXPECT_EQ(engine().currentType(), 4);
    plat::sendMessage(game->handle(), WM_QV_NOTIFY, 1137, 0);
    EXPECT_EQ(currentText(), "chosen");
    // At a message a button event is refused.
    plat::sendMessage(game->handle(), WM_QV_NOTIFY, 1101, 0);
    EXPECT_EQ(currentText(), "chosen");
}

TEST_F(GameWndTest, ResumeCommandRunsTheCurrentStatementAgain) {
    createScreen();
    auto root = tree.root();
    tree.var(root.get(), "def", "$n", "0");
    tree.message(root.get(), "here");
    ASSERT_TRUE(start(std::move(root)));
    ASSERT_EQ(currentText(), "here");
    // The text is the same before and after the command, so the page is first put into the fully
    // shown state. Only then does an unfinished reveal prove that the message statement ran again.
    game->messageWindow().setDisplayMode(QVMsgLayout::kModeAll);
    game->messageWindow().setRevealing(false);
    // The argument carries 6 in its low word and 1 in its high word.
    plat::sendMessage(game->handle(), WM_QV_COMMAND, 99, 6 | (1 << 16));
    EXPECT_EQ(currentText(), "here");
    EXPECT_FALSE(game->messageWindow().isRevealDone());  // shown anew
}

TEST_F(GameWndTest, PictureCacheLendsByNameEvictsTheLeastUsedAndReportsFailures) {
    createScreen("GCCMaxDibCount=2\n");
    std::string a = picture("a.bmp", kRed, 8, 8);
    std::string b = picture("b.bmp", kBlue, 8, 8);
    std::string c = picture("c.bmp", kGreen, 8, 8);
    // The message carries bare pointers to the caller's slot and name. That works because
    // sendMessage returns only after the window has handled it; a posted message could outlive
    // both.
    auto take = [&](const std::string& name, QVDib** out) {
        return plat::sendMessage(game->handle(), WM_QV_TAKEPICTURE,
                                 reinterpret_cast<plat::WPARAM>(out),
                                 reinterpret_cast<plat::LPARAM>(name.c_str()));
    };
    int32_t free = -1;
    // The answer is the number of free places, written through the pointer: 2 for the empty cache,
    // 0 once a and b are in it.
    plat::sendMessage(game->handle(), WM_QV_PICTURECACHE, reinterpret_cast<plat::WPARAM>(&free), 0);
    EXPECT_EQ(free, 2);
    QVDib* pa = nullptr;
    QVDib* again = nullptr;
    QVDib* other = nullptr;
    EXPECT_EQ(take(a, &pa), QVGameWnd::kPictureLoaded);
    ASSERT_NE(pa, nullptr);
    EXPECT_EQ(pa->getWidth(), 8);
    EXPECT_EQ(take(a, &again), QVGameWnd::kPictureCached);
    // The same pointer comes back, so the cache lends its own picture rather than a copy. The
    // caller must not delete it.
    EXPECT_EQ(again, pa);
    EXPECT_EQ(take(b, &other), QVGameWnd::kPictureLoaded);
    plat::sendMessage(game->handle(), WM_QV_PICTURECACHE, reinterpret_cast<plat::WPARAM>(&free), 0);
    EXPECT_EQ(free, 0);
    // Full: c pushes out b, used once, rather than a, used twice.
    EXPECT_EQ(take(c, &other), QVGameWnd::kPictureLoaded);
    EXPECT_EQ(game->cachedPictures(), 2u);
    EXPECT_EQ(take(a, &again), QVGameWnd::kPictureCached);
    // b was the one pushed out, so it has to be loaded again, while a was still there just above.
    EXPECT_EQ(take(b, &other), QVGameWnd::kPictureLoaded);
    // A failure answers as a fresh load (never "cached"), with no picture and a trace.
    QVDib* none = pa;
    std::string missing = "missing.bmp";
    EXPECT_EQ(take(missing, &none), QVGameWnd::kPictureFailed);
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(trace.contains("failed. picture file=" + missing));
    // Without a slot to write to, the request fails even though a itself is in the cache.
    EXPECT_EQ(take(a, nullptr), QVGameWnd::kPictureFailed);
}

TEST_F(GameWndTest, RefreshScreenForgetsTheBackgroundFileWhenAControlDrewIntoIt) {
    createScreen();
    auto layers = keep();
    layers[0] = spec(1, picture("bg.bmp", kBlue));
    game->setLayers(layers);
    plat::sendMessage(game->handle(), WM_QV_REFRESHSCREEN, 0, 0);
    EXPECT_EQ(game->layer(0).file, "bg.bmp");
    // A wParam of 1 says that a control drew into the background. The recorded name no longer
    // describes the picture then and is cleared, while the pixels stay; with 0, above, the name is
    // kept.
    plat::sendMessage(game->handle(), WM_QV_REFRESHSCREEN, 1, 0);
    EXPECT_EQ(game->layer(0).file, "");
    EXPECT_EQ(screenPixel(*game, 5, 5), kBlue);
}

// A redraw or a transition's tick while the game screen is hidden asks the
// frame to show its current child again; a visible screen asks nothing.
TEST_F(GameWndTest, DrawingWhileHiddenAsksTheFrameToShowTheScreen) {
    createScreen();
    int asked = 0;
    // Stands in for the frame. Showing the window here ends the hidden state, so the transition's
    // remaining ticks ask nothing and the count stays at 2.
    game->setShowRequest([&] {
        ++asked;
        game->showWindow(plat::SW_SHOW);
    });
    auto layers = keep();
    layers[0] = spec(1, picture("bg.bmp", kBlue));
    game->setLayers(layers);
    EXPECT_EQ(asked, 0);

    game->showWindow(plat::SW_HIDE);
    layers[0] = spec(0, "");
    game->setLayers(layers);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(game->isVisible());

    layers = keep();
    layers[1] = spec(4, picture("p.bmp", kBlue, 40, 40, kRed), 100, 100);
    ASSERT_TRUE(game->setLayers(layers));
    game->showWindow(plat::SW_HIDE);
    advance(QVGameWnd::kEffectMs);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(game->isVisible());
    finishTransition();
    EXPECT_EQ(asked, 2);
}

TEST_F(GameWndTest, MessageModesChooseTheBoxBackground) {
    // overScreen tells whether the style must hold the screen's picture as its backdrop. The mode
    // name is matched with its case: "solidcolor" is not taken, so the box stays over the screen
    // and its BackColor is ignored. In the last case DefaultColor=8 selects a plain box too, and
    // the single number 255 is used as the ColorRef itself, which is full red.
    struct Case {
        const char* ini;
        bool overScreen;
        plat::ColorRef back;
    } cases[] = {
        {"", true, 0},
        {"[Message]\nMessageMode=SolidColor\n", false, plat::rgb(22, 22, 22)},
        {"[Message]\nMessageMode=solidcolor\nBackColor=1,2,3\n", true, 0},
        {"DefaultColor=8\n[Message]\nBackColor=255\n", false, 255},
    };
    for (const Case& c : cases) {
        // The style belongs to the class and outlives each screen, so without this reset one
        // case's settings could carry over into the next.
        QVGameWnd::messageStyle() = QVMsgStyle();
        createScreen(c.ini);
        const QVMsgStyle& style = game->messageWindow().messageStyle();
        EXPECT_EQ(style.screen != nullptr, c.overScreen) << c.ini;
        EXPECT_EQ(style.backColor, c.back) << c.ini;
        EXPECT_EQ(style.speed, 2);
        // style refers into the message window of this screen and must not be used after this
        // point.
        game.reset();
    }
}

TEST_F(GameWndTest, TheBoxTakesTheMessageFontSettings) {
    // The first case pins the defaults used with no settings at all; the second replaces face,
    // size and colour together.
    struct Case {
        const char* ini;
        const char* face;
        int size;
        plat::ColorRef text;
    } cases[] = {
        {"", "ＭＳ ゴシック", 16, plat::rgb(222, 222, 36)},
        {"[Message]\nFontName=ＭＳ 明朝\nFontSize=20\nTextColor=1,2,3\n", "ＭＳ 明朝", 20,
         plat::rgb(1, 2, 3)},
    };
    for (const Case& c : cases) {
        QVGameWnd::messageStyle() = QVMsgStyle();
        createScreen(c.ini);
        const QVMsgStyle& style = game->messageWindow().messageStyle();
        EXPECT_EQ(style.fontFace, c.face) << c.ini;
        EXPECT_EQ(style.fontSize, c.size) << c.ini;
        EXPECT_EQ(style.textColor, c.text) << c.ini;
        game.reset();
    }
}

// A value that says when it is freed.
struct WatchedValue : QVParamString {
    // The destructor writes through the flag, so the flag must outlive the value. Here the flags
    // stay on the test's stack until pump has run.
    explicit WatchedValue(bool* flag) : QVParamString("", "report"), freed(flag) {}
    ~WatchedValue() override { *freed = true; }
    bool* freed;
};

// Control reports that reach the screen when there is no engine are freed.
TEST_F(GameWndTest, ReportsOfControlsWithNobodyToTakeThemAreFreed) {
    createScreen();
    // The screen stays alive without an engine, so a report that reaches it has no taker.
    QVGameEngine::destroyInstance();
    ASSERT_EQ(QVGameEngine::instance(), nullptr);
    bool freed[2] = {false, false};
    const plat::UINT messages[2] = {WM_QV_CTRLEVENT, WM_QV_NOTIFY};
    for (int i = 0; i < 2; ++i) {
        // The holder, its set and the value in it go with the message as a bare pointer. The test
        // never deletes them, so the receiving side has to.
        auto* holder = new QVParamHolder;
        holder->set = new QVParamSet;
        holder->set->append(std::make_unique<WatchedValue>(&freed[i]));
        ASSERT_TRUE(plat::postMessage(game->handle(), messages[i], 1201,
                                      reinterpret_cast<plat::LPARAM>(holder)));
    }
    pump();
    EXPECT_TRUE(freed[0]) << "WM_QV_CTRLEVENT";
    EXPECT_TRUE(freed[1]) << "WM_QV_NOTIFY";
    // Puts the single engine back, so that whatever runs after this test finds one again.
    QVGameEngine::createInstance();
}

}  // namespace
