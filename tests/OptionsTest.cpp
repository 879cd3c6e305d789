// quavel -opt: the options sheet of the real program, answered at once when
// no one can see it, and in a real window under the display tools/test starts,
// where xdotool presses its keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/GameFolder.h"
#include "support/NetNamespaces.h"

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

class OptionsWindow : public ::testing::TestWithParam<const char*> {};

// The sheet in a real window: Enter presses OK, Escape Cancel; either ends the
// program with status 0 and nothing chosen changes nothing.
TEST_P(OptionsWindow, AKeyEndsTheSheet) {
    if (!std::getenv("DISPLAY") || shellOutput("command -v xdotool").empty())
        GTEST_SKIP() << "needs a display and xdotool";
    GameFolder game;
    game.write("qvs_music.ini", kMusic);
    game.write("qvs_sock.ini", kSock);
    // The program in the background, its process id and, once it ends, its status.
    const std::string run = "cd '" + game.path() + "' && (XDG_RUNTIME_DIR='" + game.path() +
                            "' QV_BACKEND= ./quavel -opt 2>stderr.out & echo $! >pid.out; "
                            "wait $!; echo $? >status.out) >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(run.c_str()), 0);
    shellOutput("for i in $(seq 100); do [ -s '" + game.file("pid.out") +
                "' ] && break; sleep 0.1; done");
    const std::string pid = shellOutput("cat '" + game.file("pid.out") + "'");
    ASSERT_FALSE(pid.empty()) << "quavel did not start";
    // Whatever fails below, the program does not outlive the test.
    struct Reaper {
        std::string pid, status;
        ~Reaper() { shellOutput("[ -s '" + status + "' ] || kill -9 " + pid + " 2>/dev/null"); }
    } reaper{pid, game.file("status.out")};
    const std::string window = shellOutput("timeout 20 xdotool search --sync --onlyvisible --pid " +
                                           pid + " --name . | head -1");
    ASSERT_FALSE(window.empty()) << "no window appeared";
    // The key is sent again until the program has ended: one sent before the
    // window has the keyboard is lost. The window is looked for each time, as
    // the first one seen may have been replaced by the time it was named.
    shellOutput("for i in $(seq 80); do w=$(xdotool search --onlyvisible --pid " + pid +
                " --name . | head -1); xdotool key --window \"${w:-" + window + "}\" " +
                GetParam() + " 2>/dev/null; sleep 0.25; [ -s '" + game.file("status.out") +
                "' ] && break; done");
    // Where the window has the display's focus, xdotool presses the key on
    // the display itself and, the window gone by the time it lets go, leaves
    // it held: a held key would reach the next test's window.
    shellOutput(std::string("xdotool keyup ") + GetParam() + " 2>/dev/null");
    if (!game.exists("status.out") || game.read("status.out").empty()) {
        // What the program showed instead: its windows, its words, the screen.
        const std::string windows =
            shellOutput("for w in $(xdotool search --onlyvisible --pid " + pid +
                        " --name .); do xdotool getwindowname $w; done");
        // Where it stands, when it hangs: the stacks of its threads.
        const std::string stacks = shellOutput(
            "timeout 30 gdb -p " + pid +
            " -batch -ex 'thread apply all bt 20' 2>/dev/null | grep '^#' | head -80");
        const std::string shot = ::testing::TempDir() + "qv-options-" + GetParam() + ".png";
        shellOutput("import -window root '" + shot + "' 2>/dev/null");
        FAIL() << "the sheet did not end on " << GetParam() << "; windows shown: [" << windows
               << "]; errors: [" << game.read("stderr.out") << "]; screen: " << shot
               << "; stacks:\n" << stacks;
    }
    EXPECT_EQ(std::atoi(game.read("status.out").c_str()), 0) << game.read("stderr.out");
    EXPECT_EQ(game.read("qvs_music.ini"), kMusic);
    EXPECT_EQ(game.read("qvs_sock.ini"), kSock);
}

INSTANTIATE_TEST_SUITE_P(Keys, OptionsWindow, ::testing::Values("Return", "Escape"));

}  // namespace
