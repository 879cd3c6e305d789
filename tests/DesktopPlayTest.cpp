// The real game in its real window on a display of the test's own, once with
// a window manager and once without one (where the X server gives the keys to
// the window under the pointer): menus used from the keyboard over and over
// leave the game running, the keyboard comes back to the game when the control
// holding it goes, a speech balloon takes neither the keys nor its corners
// and hears the click that focuses it, and Alt with a letter or alone opens
// the menus. The keys are typed on the
// display itself, as a player types them.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/backend/headless/BmpWriter.h"
#include "platform/ui/Surface.h"
#include "platform/ui/widgets/MenuBar.h"
#include "support/GameFolder.h"
#include "support/NetNamespaces.h"
#include "support/RealDisplay.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBlue = 0x2050C0;
constexpr uint32_t kRed = 0xC02020;
constexpr const char* kTitle = "desktop";
// Shown first, and after the page the test turns with Space.
constexpr const char* kBlueScreen = "@BMP BitmapBackShow=SHOW,BitmapBackPath=blue.bmp\n";
constexpr const char* kRedScreen =
    "@BMP BitmapBackShow=SHOW,BitmapBackPath=red.bmp\n"
    "@WAIT Wait=-1\n";
// A point of the game screen that no menu, message or control covers.
constexpr int kScreenX = 100;
constexpr int kScreenY = 250;
// Inside the first menu's first item, just below its title.
constexpr int kMenuX = 30;
constexpr int kMenuY = plat::MenuBar::kBandHeight + 10;

class DesktopWindow : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (const std::string why = RealDisplay::missingTool(GetParam()); !why.empty())
            QV_SKIP_OR_FAIL(why);
        ASSERT_TRUE(display_.start(game_.path(), "1024x768x24", GetParam()))
            << "the display did not start";
        game_.write("quavel.ini",
                    std::string("[Definition]\nTrace=trace.txt\nAPName=") + kTitle + "\n");
        ASSERT_TRUE(plat::BmpWriter::save(plat::Surface(640, 480, kBlue), game_.file("blue.bmp")));
        ASSERT_TRUE(plat::BmpWriter::save(plat::Surface(640, 480, kRed), game_.file("red.bmp")));
        const fs::path built = fs::path(QV_QUAVEL_PATH).parent_path();
        for (const char* plugin : {"qvp_grid.so", "qvp_baloon.so", "qvp_xmlnode.so"})
            fs::copy_file(built / plugin, game_.file(plugin));
    }
    void TearDown() override { endGame(); }

    void compile(const std::string& script) {
        game_.write("qvs_msg.txt", script);
        const RunResult r = game_.run("-gen");
        ASSERT_EQ(r.status, 0) << r.errors;
    }
    // Plays the compiled game until its window shows the blue screen, with
    // the pointer resting on it (where no window manager focuses it, the
    // keys go to the window under the pointer).
    void play() {
        for (const char* name : {"pid.out", "status.out", "stderr.out"})
            fs::remove(game_.file(name));
        pid_ = display_.play(game_);
        ASSERT_GT(pid_, 0) << "the game did not start";
        window_ = display_.waitForWindow(pid_, std::string("^") + kTitle + "$");
        ASSERT_FALSE(window_.empty()) << "no window appeared: " << game_.read("stderr.out");
        ASSERT_TRUE(shows(kScreenX, kScreenY, kBlue)) << shot("start");
        display_.x("mousemove --window " + window_ + " " + std::to_string(kScreenX) + " " +
                   std::to_string(kScreenY));
    }
    bool ended() const { return !game_.read("status.out").empty(); }
    // SIGTERM ends the game with status 0, and it had not ended before.
    void expectEndsOnSigterm() {
        ASSERT_FALSE(ended()) << "the game ended by itself: " << game_.read("stderr.out");
        ASSERT_EQ(kill(pid_, SIGTERM), 0);
        ASSERT_TRUE(pollFor([&] { return ended(); }, 10)) << "SIGTERM did not end the game";
        EXPECT_EQ(std::atoi(game_.read("status.out").c_str()), 0) << game_.read("stderr.out");
        pid_ = 0;
    }
    void endGame() {
        if (pid_ > 0 && !ended()) kill(pid_, SIGKILL);
        pid_ = 0;
    }
    // The window shows rgb at (x, y) of its client area within 10 s.
    bool shows(int x, int y, uint32_t rgb) const {
        return pollFor([&] { return display_.pixel(window_, x, y) == rgb; }, 10);
    }
    std::string shot(const std::string& name) const {
        return "; screen in " + display_.shot(game_.file(name + ".png"));
    }
    // Space turns the page: the red screen follows it. The page takes no key
    // until its text is all shown, so Space is pressed again until it turns.
    void expectSpaceTurnsThePage() {
        bool turned = false;
        for (int i = 0; i < 10 && !turned; ++i) {
            display_.x("key space");
            turned = pollFor([&] { return display_.pixel(window_, kScreenX, kScreenY) == kRed; }, 1);
        }
        EXPECT_TRUE(turned) << "Space did not turn the page" << shot("space");
    }

    // The game's visible window other than its main one (a balloon).
    void findPopup(std::string& popup) const {
        ASSERT_TRUE(pollFor(
            [&] {
                std::istringstream windows(
                    display_.x("search --all --onlyvisible --pid " + std::to_string(pid_)));
                for (std::string w; windows >> w;)
                    if (w != window_) popup = w;
                return !popup.empty();
            },
            10))
            << "no pop-up" << shot("popup");
    }

    GameFolder game_;
    RealDisplay display_;
    pid_t pid_ = 0;
    std::string window_;
};

// The menus from the keyboard, again and again and in several games: the
// menu bar selected and moved along, a menu opened and closed, its pop-up
// made and destroyed each time. The game stays, no X error ends it, the
// keys still reach it and SIGTERM then ends it with status 0.
TEST_P(DesktopWindow, MenusUsedFromTheKeyboardOverAndOverLeaveTheGameRunning) {
    ASSERT_NO_FATAL_FAILURE(compile(std::string(kBlueScreen) + "A page to turn.\n" + kRedScreen));
    constexpr int kGames = 3;
    constexpr int kRounds = 4;
    const std::string cycles = [] {
        std::string keys;
        for (int i = 0; i < 10; ++i) keys += " F10 Right Right Escape alt+h Escape";
        return keys;
    }();
    for (int g = 0; g < kGames; ++g) {
        SCOPED_TRACE("game " + std::to_string(g + 1));
        ASSERT_NO_FATAL_FAILURE(play());
        for (int r = 0; r < kRounds && !ended(); ++r) display_.x("key --delay 20" + cycles);
        EXPECT_TRUE(shows(kMenuX, kMenuY, kBlue)) << "a menu stayed open" << shot("menus");
        ASSERT_NO_FATAL_FAILURE(expectSpaceTurnsThePage());
        ASSERT_NO_FATAL_FAILURE(expectEndsOnSigterm());
        EXPECT_EQ(game_.read("stderr.out").find("X Error"), std::string::npos)
            << game_.read("stderr.out");
    }
}

// A click gives the grid the keyboard; the script then takes the grid away.
// The keyboard goes back to the game: Space turns the page.
TEST_P(DesktopWindow, TheKeyboardComesBackWhenTheControlHoldingItGoes) {
    ASSERT_NO_FATAL_FAILURE(compile(
        std::string(kBlueScreen) +
        "@VAR VarMode=DataHandle,$def=0\n"
        "@DATA Mode=Create,Handle=$def,DllName=qvp_xmlnode.dll,SrcName=<QVGridDefine><Option>"
        "<Notify><Click/></Notify></Option><Define><Column><Name>A</Name><Width>100</Width>"
        "</Column></Define></QVGridDefine>\n"
        "@VAR VarMode=DataHandle,$rows=0\n"
        "@DATA Mode=Create,Handle=$rows,DllName=qvp_xmlnode.dll,SrcName=<Rows><Line><Col>"
        "<Text>one</Text></Col></Line></Rows>\n"
        "@FUNC Mode=Def,Name=picked,ArgCount=4,Arg00=$s,Arg01=$r,Arg02=$c,Arg03=$t\n"
        "{\n"
        "@WAIT Mode=Signal\n"
        "}\n"
        "@TRIGGER MODE=LINKCCP,NAME=1220,CALLBACK=picked\n"
        "@CUSTOM Action=Startup,DLLName=qvp_grid.dll,X=320,Y=40,CX=200,CY=120,ResID=1220,"
        "Varlist=$def;$rows\n"
        "@WAIT Wait=-1\n"
        "@CUSTOM Action=Finaly,ResID=1220\n"
        "The grid is gone.\n" +
        kRedScreen));
    ASSERT_NO_FATAL_FAILURE(play());
    // The grid's first cell, below its header.
    const int cellX = 340;
    const int cellY = plat::MenuBar::kBandHeight + 40 + 28;
    ASSERT_TRUE(pollFor([&] { return display_.pixel(window_, cellX, cellY) != kBlue; }, 10))
        << "no grid" << shot("grid");
    display_.x("mousemove --window " + window_ + " " + std::to_string(cellX) + " " +
               std::to_string(cellY) + " click 1");
    ASSERT_TRUE(shows(cellX, cellY, kBlue)) << "the grid stayed" << shot("grid-gone");
    ASSERT_NO_FATAL_FAILURE(expectSpaceTurnsThePage());
    expectEndsOnSigterm();
}

// A balloon shown over the game screen is cut to its shape, the screen
// showing at its corners, and leaves the keyboard with the game.
TEST_P(DesktopWindow, ABalloonTakesNeitherTheKeysNorItsCorners) {
    ASSERT_NO_FATAL_FAILURE(
        compile(std::string(kBlueScreen) +
                "@CUSTOM Action=Startup,DLLName=qvp_baloon.dll,X=0,Y=0,CX=1,CY=1,ResID=1201,"
                "Varlist=A balloon.;600000;320;200\n"
                "A balloon stands over the screen.\n" +
                kRedScreen));
    ASSERT_NO_FATAL_FAILURE(play());
    std::string balloon;
    ASSERT_NO_FATAL_FAILURE(findPopup(balloon));
    // Its place on the display: X, Y, WIDTH and HEIGHT lines.
    std::istringstream geometry(display_.x("getwindowgeometry --shell " + balloon));
    int x = -1, y = -1, width = 0, height = 0;
    for (std::string line; std::getline(geometry, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const int v = std::atoi(line.c_str() + eq + 1);
        const std::string key = line.substr(0, eq);
        if (key == "X") x = v;
        if (key == "Y") y = v;
        if (key == "WIDTH") width = v;
        if (key == "HEIGHT") height = v;
    }
    ASSERT_GT(width, 20) << "balloon " << balloon << " has no size";
    ASSERT_GT(height, 20);
    // Drawn inside, the screen beneath at its rounded corners.
    EXPECT_TRUE(pollFor(
        [&] { return display_.pixel("root", x + width / 2, y + height / 3) != kBlue; }, 10))
        << "the balloon is not drawn" << shot("balloon-drawn");
    for (const auto& [cx, cy] : {std::pair{x + 1, y + 1}, std::pair{x + width - 2, y + 1}})
        EXPECT_EQ(display_.pixel("root", cx, cy), kBlue)
            << "a corner of the balloon hides the screen at " << cx << "," << cy
            << shot("balloon-corner");
    EXPECT_NE(display_.x("getwindowfocus"), balloon) << "the balloon took the keyboard";
    ASSERT_NO_FATAL_FAILURE(expectSpaceTurnsThePage());
    expectEndsOnSigterm();
}

// A balloon that waits for its click hears the first one, though the window
// manager focuses the balloon with it: the script goes on.
TEST_P(DesktopWindow, TheClickThatFocusesABalloonIsTheBalloonsToo) {
    ASSERT_NO_FATAL_FAILURE(
        compile(std::string(kBlueScreen) +
                "@CUSTOM Action=Startup,DLLName=qvp_baloon.dll,X=0,Y=0,CX=1,CY=1,ResID=1201,"
                "Varlist=Click me.;0;320;200\n" +
                kRedScreen));
    ASSERT_NO_FATAL_FAILURE(play());
    std::string balloon;
    ASSERT_NO_FATAL_FAILURE(findPopup(balloon));
    display_.x("mousemove --window " + balloon + " 100 30 click 1");
    EXPECT_TRUE(shows(kScreenX, kScreenY, kRed)) << "the click did not reach the balloon"
                                                 << shot("balloon-click");
    expectEndsOnSigterm();
}

// Alt and a letter open that letter's menu, Escape closes it; Alt alone
// selects the menu bar and Down then opens the first menu. The keyboard is
// the game's again afterwards.
TEST_P(DesktopWindow, AltWithALetterOrAloneOpensTheMenus) {
    ASSERT_NO_FATAL_FAILURE(compile(std::string(kBlueScreen) + "A page to turn.\n" + kRedScreen));
    ASSERT_NO_FATAL_FAILURE(play());
    display_.x("key alt+f");
    EXPECT_TRUE(pollFor([&] { return display_.pixel(window_, kMenuX, kMenuY) != kBlue; }, 10))
        << "Alt+F opened no menu" << shot("alt-f");
    display_.x("key Escape");
    ASSERT_TRUE(shows(kMenuX, kMenuY, kBlue)) << "Escape left the menu open" << shot("escape");
    display_.x("key alt");
    display_.x("key Down");
    EXPECT_TRUE(pollFor([&] { return display_.pixel(window_, kMenuX, kMenuY) != kBlue; }, 10))
        << "Alt and then Down opened no menu" << shot("alt-down");
    display_.x("key Escape");
    ASSERT_TRUE(shows(kMenuX, kMenuY, kBlue)) << "Escape left the menu open" << shot("escape2");
    ASSERT_NO_FATAL_FAILURE(expectSpaceTurnsThePage());
    expectEndsOnSigterm();
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopWindow, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "WindowManager" : "NoWindowManager";
                         });

}  // namespace
