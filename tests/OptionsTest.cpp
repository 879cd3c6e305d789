// quavel -opt: the options sheet of the real program, answered at once when
// no one can see it, and in a real window under the display tools/test starts,
// where xdotool presses its keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "support/GameFolder.h"
#include "support/NetNamespaces.h"
#include "support/RealDisplay.h"

namespace {

constexpr const char* kMusic = "; notes\n[Definition]\nBGMMode=MIDI\n[BGM]\nopening=theme.mid\n";
constexpr const char* kSock = "[User]\nAlice=10.0.0.1\n[Column]\nCount=3\n";

TEST(Options, WithoutADisplayTheSheetIsAnsweredWithOKAndKeepsTheFiles) {
    GameFolder game;
    game.write("qvs_music.ini", kMusic);
    game.write("qvs_sock.ini", kSock);
    const RunResult r = game.run("-opt");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(game.read("qvs_music.ini"), kMusic) << "nothing was chosen";
    EXPECT_EQ(game.read("qvs_sock.ini"), kSock);
}

struct SheetKey {
    const char* key;
    bool windowManager;
};

void PrintTo(const SheetKey& k, std::ostream* os) {
    *os << k.key << (k.windowManager ? " under a window manager" : "");
}

class OptionsWindow : public ::testing::TestWithParam<SheetKey> {};

// The sheet in a real window: Enter presses OK, Escape Cancel; either ends the
// program with status 0 and nothing chosen changes nothing. On a display of
// its own: other tests' windows on a shared one take the keyboard.
TEST_P(OptionsWindow, AKeyEndsTheSheet) {
    const SheetKey param = GetParam();
    if (const std::string why = RealDisplay::missingTool(param.windowManager); !why.empty())
        GTEST_SKIP() << why;
    GameFolder game;
    game.write("qvs_music.ini", kMusic);
    game.write("qvs_sock.ini", kSock);
    RealDisplay display;
    ASSERT_TRUE(display.start(game.path(), "1024x768x24", param.windowManager));
    const pid_t pid = display.play(game, "-opt");
    ASSERT_GT(pid, 0) << "quavel did not start";
    const std::string id = std::to_string(pid);
    // Where the program stands when it does not do what is waited for: its
    // windows, shown or not, its words, the screen, and where its threads wait.
    const auto whereItStands = [&] {
        const std::string windows = shellOutput(
            "export DISPLAY=" + display.name() + "; for w in $(xdotool search --pid " + id +
            " 2>/dev/null); do echo \"$w $(xdotool getwindowname $w 2>/dev/null) $(xwininfo -id "
            "$w 2>/dev/null | grep -o 'Map State: .*')\"; done");
        const std::string state =
            shellOutput("ps -o stat= -p " + id + "; for t in /proc/" + id +
                        "/task/*; do echo \"$(cat $t/comm) $(cat $t/wchan)\"; done 2>/dev/null");
        const std::string stacks =
            shellOutput("timeout 30 gdb -p " + id +
                        " -batch -ex 'thread apply all bt 20' 2>/dev/null | grep '^#' | head -80");
        const std::string shot = display.shot(::testing::TempDir() + "qv-options-" + param.key +
                                              (param.windowManager ? "-wm" : "") + ".png");
        return "windows: [" + windows + "]; errors: [" + game.read("stderr.out") +
               "]; screen: " + shot + "; process: [" + state + "]; stacks:\n" + stacks;
    };
    // Generous: a loaded machine starts the program slowly.
    const std::string window = display.waitForWindow(pid, ".", 60);
    ASSERT_FALSE(window.empty()) << "no window appeared; " << whereItStands();
    // The key is sent again until the program has ended: one sent before the
    // window has the keyboard is lost. The window is looked for each time, as
    // the first one seen may have been replaced by the time it was named.
    const bool ended = pollFor(
        [&] {
            std::string w =
                display.x("search --all --onlyvisible --pid " + id + " --name . | head -1");
            if (w.empty()) w = window;
            display.x("windowfocus --sync " + w);
            display.x(std::string("key --window ") + w + " " + param.key);
            return !game.read("status.out").empty();
        },
        20);
    ASSERT_TRUE(ended) << "the sheet did not end on " << param.key << "; " << whereItStands();
    EXPECT_EQ(std::atoi(game.read("status.out").c_str()), 0) << game.read("stderr.out");
    EXPECT_EQ(game.read("qvs_music.ini"), kMusic);
    EXPECT_EQ(game.read("qvs_sock.ini"), kSock);
}

INSTANTIATE_TEST_SUITE_P(Keys, OptionsWindow,
                         ::testing::Values(SheetKey{"Return", false}, SheetKey{"Escape", false},
                                           SheetKey{"Return", true}, SheetKey{"Escape", true}),
                         [](const ::testing::TestParamInfo<SheetKey>& info) {
                             return std::string(info.param.key) +
                                    (info.param.windowManager ? "UnderAWindowManager" : "");
                         });

}  // namespace
