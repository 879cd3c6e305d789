// The demo game walked headless along its main road: its own definition,
// script and pictures, compiled by the engine, played in the main frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/MenuBar.h"
#include "shell/QVMainFrame.h"
#include "support/FrameTest.h"

namespace fs = std::filesystem;

namespace {

class DemoRoadTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        for (const char* name : {"quavel.ini", "qvs_msg.txt"}) {
            fs::copy_file(std::string(QV_DEMO_DIR) + "/" + name, folder + name);
        }
        const std::string draw = std::string(QV_DEMO_PICTURES) + " '" + folder + "'";
        ASSERT_EQ(std::system(draw.c_str()), 0);
    }

    void advance(uint32_t ms) {
        plat::Clock::advance(ms);
        pump();
    }
    // Lets transitions and the reveal of the page run to their ends.
    void settle() {
        QVGameWnd& game = frame->gameWindow();
        for (int i = 0; i < 2000 && (game.transitionRunning() || game.waitTimerRunning() ||
                                     !game.messageWindow().isRevealDone());
             ++i) {
            advance(QVGameWnd::kEffectMs);
        }
    }
    void click() { clickOn(frame->gameWindow().handle(), {320, 100}); }
    void clickOn(plat::HWND window, plat::Point at = {10, 10}) {
        plat::headless::click(window, at);
        pump();
        settle();
    }
    // The shown selection buttons, by their place in the selection.
    std::vector<plat::HWND> buttons() {
        std::vector<plat::HWND> found;
        for (uint32_t id = 1101; id <= 1136; ++id) {
            const plat::HWND b = plat::getDlgItem(frame->gameWindow().handle(), id);
            if (!b) break;
            found.push_back(b);
        }
        return found;
    }
    std::string line(int i) { return frame->gameWindow().messageWindow().lineText(i); }
    // A pixel of the game screen as presented, 0xRRGGBB.
    uint32_t screen(int x, int y) {
        const plat::Surface* s = plat::headless::presented(frame->handle());
        return s ? s->pixel(x, y + plat::MenuBar::kBandHeight) & 0xFFFFFF : 0xDEADBEEF;
    }
};

TEST_F(DemoRoadTest, PagesPicturesAndTheJumpBack) {
    generateAndLoad();
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    frame->showWindow(plat::SW_SHOW);
    EXPECT_EQ(frame->text(), "quavel demo");
    pump();
    settle();

    EXPECT_EQ(line(0), "Welcome to the Quavel demo.");
    EXPECT_EQ(screen(500, 90), 0xFFE678u) << "the meadow's sun";
    click();
    EXPECT_EQ(line(0), "Hello. I am the figure of this demo.");
    EXPECT_EQ(line(3), "the next one.");
    EXPECT_EQ(screen(320, 330), 0x3C6EC8u) << "the figure over the meadow";
    click();
    EXPECT_EQ(line(0), "This is the second page.");
    click();
    EXPECT_EQ(line(0), "And a third, started early.");
    click();
    EXPECT_EQ(line(0), "Night falls over the sea.");
    EXPECT_EQ(screen(150, 100), 0xF0F0C8u) << "the moon";
    click();
    EXPECT_EQ(line(0), "The road goes back to the evening,");
    click();

    // The scene menu, the small controls' menu and back; then the first
    // choice goes back to the evening.
    ASSERT_EQ(buttons().size(), 6u);
    clickOn(buttons()[2]);
    ASSERT_EQ(buttons().size(), 7u);
    clickOn(buttons()[6]);
    ASSERT_EQ(buttons().size(), 6u);
    clickOn(buttons()[0]);
    EXPECT_TRUE(buttons().empty());
    EXPECT_EQ(line(0), "Hello. I am the figure of this demo.");
}

}  // namespace
