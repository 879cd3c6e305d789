// The real program playing games whose scripts never wait, one of each kind
// (a jump cycle, endless loops, endless and mutual recursion, and a compiled
// game file with a self-jump that the checker never saw), in real windows on
// a display of the test's own with a window manager: the window is still
// drawn and takes input, SIGTERM and closing the window end the game, and
// the debugger's Stop breaks in. Also: the trace of such a game
// stays within its bound.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/tests/support/RunawayScripts.h"
#include "foundation/QVTraceManager.h"
#include "platform/backend/headless/BmpWriter.h"
#include "platform/ui/Surface.h"
#include "platform/ui/widgets/MenuBar.h"
#include "script/QVCompiledFile.h"
#include "script/QVGameParamRoot.h"
#include "script/QVGameScript.h"
#include "script/StatementFactory.h"
#include "support/GameFolder.h"
#include "support/NetNamespaces.h"
#include "support/RealDisplay.h"

namespace {

constexpr uint32_t kBlue = 0x2050C0;
constexpr const char* kTitle = "runaway";
const std::string kRule = "******************************";
// Shown before the loop begins: what the window must keep showing.
constexpr const char* kPicture = "@BMP BitmapBackShow=SHOW,BitmapBackPath=blue.bmp\n";

struct Kind {
    std::string name;
    std::string script;
    // Written straight into the game file, past the checker: "-gen" refuses it.
    bool byHand = false;
};

std::vector<Kind> kinds() {
    std::vector<Kind> out;
    for (const QVRunaway& r : kQVRunaways)
        out.push_back({runawayTestName(r), std::string(kPicture) + r.script});
    // The jump that follows the loop names no label: the checker would
    // refuse the file, and the engine never gets there.
    out.push_back({"compiled_self_jump",
                   std::string(kPicture) + "@LABEL LabelID=spin\n"
                                           "@JUMP JumpID=spin\n"
                                           "@JUMP JumpID=nowhere\n",
                   true});
    return out;
}

void PrintTo(const Kind& kind, std::ostream* os) {
    *os << kind.name;
}

class RunawayWindow : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        // The tools are the project's packages, and the display the test's own.
        if (const std::string why = RealDisplay::missingTool(true); !why.empty())
            QV_SKIP_OR_FAIL(why);
        ASSERT_TRUE(display_.start(game_.path())) << "the display did not start";
        game_.write("quavel.ini",
                    std::string("[Definition]\nTrace=trace.txt\nAPName=") + kTitle + "\n");
        ASSERT_TRUE(plat::BmpWriter::save(plat::Surface(640, 480, kBlue), game_.file("blue.bmp")));
    }
    void TearDown() override {
        if (pid_ > 0 && !ended()) kill(pid_, SIGKILL);
    }

    // The game file of the kind, compiled by "-gen" or written by hand.
    void compile(bool debug) {
        const Kind& kind = GetParam();
        game_.write("qvs_msg.txt", kind.script);
        const RunResult r = game_.run(debug ? "-gen -dbg" : "-gen");
        if (!kind.byHand) {
            ASSERT_EQ(r.status, 0) << r.errors;
            return;
        }
        ASSERT_NE(r.status, 0) << "the checker refuses what the file holds";
        QVGameScript source("MSG");
        std::string error;
        std::unique_ptr<QVStatement> root(source.loadScript(
            game_.file("qvs_msg.txt").c_str(), nullptr, createStatementByKeyword, &error));
        ASSERT_TRUE(root) << error;
        ASSERT_TRUE(root->addText(QVGameParamRoot::kAppName, kTitle));
        if (debug) {
            ASSERT_TRUE(root->addText(QVGameParamRoot::kScriptText, kind.script.c_str()));
        }
        std::string key;
        int keyLength = 0;
        buildGameDataKey(key, keyLength, "");
        uint8_t header[56];
        buildCompiledFileHeader(header);
        QVStatement* r2 = root.get();
        ASSERT_TRUE(source.compiledFile(true, &r2, game_.file("qvs_msg.dat").c_str(),
                                        reinterpret_cast<const uint8_t*>(key.data()), keyLength,
                                        header, createStatementByType));
    }
    // Plays the game in the real window; its process id, its status once it ends.
    void play() {
        pid_ = display_.play(game_);
        ASSERT_GT(pid_, 0) << "the game did not start";
        window_ = display_.waitForWindow(pid_, std::string("^") + kTitle + "$");
        ASSERT_FALSE(window_.empty()) << "no window appeared: " << game_.read("stderr.out");
        // Running round: the trace grows by far more than a game that waits writes.
        ASSERT_TRUE(pollFor([&] { return traceBytes() > 256 * 1024; }, 20))
            << "the script did not run: " << game_.read("stderr.out");
    }
    size_t traceBytes() const {
        return game_.read("trace.txt").size() + game_.read("trace.txt.old").size();
    }
    std::string trace() const { return game_.read("trace.txt.old") + game_.read("trace.txt"); }
    bool ended() const { return !game_.read("status.out").empty(); }
    // Ends once asked to, as a game that waits does, with status 0 and its
    // trace closed. The game stops after the slice under way (tens of
    // milliseconds); the bound only tells a game that ends from one that runs
    // on, with room for a machine loaded by a sanitizer build and other tests.
    void expectEndsWhenAsked() {
        ASSERT_TRUE(pollFor([&] { return ended(); }, 10))
            << "still running; " << display_.shot(game_.file("running.png"));
        EXPECT_EQ(std::atoi(game_.read("status.out").c_str()), 0) << game_.read("stderr.out");
        const std::string log = game_.read("trace.txt");
        ASSERT_GT(log.size(), kRule.size());
        EXPECT_EQ(log.substr(log.size() - kRule.size() - 1), kRule + "\n");
        pid_ = 0;
    }
    bool showsPicture(int x, int y, int seconds = 10) {
        return pollFor([&] { return display_.pixel(window_, x, y) == kBlue; }, seconds);
    }
    // Clicks a debug window's button (client coordinates) once the pointer is on it.
    void clickAt(const std::string& window, int x, int y) {
        display_.x("mousemove --window " + window + " " + std::to_string(x) + " " +
                   std::to_string(y));
        display_.x("click 1");
    }
    size_t debugStops() const {
        size_t n = 0;
        const std::string t = trace();
        for (size_t at = t.find("debug out."); at != std::string::npos;
             at = t.find("debug out.", at + 1))
            ++n;
        return n;
    }
    bool lastLineIs(const std::string& message) const {
        std::string t = game_.read("trace.txt");
        if (t.empty() || t.back() != '\n') return false;
        t.pop_back();
        const size_t start = t.rfind('\n');
        const std::string line = t.substr(start == std::string::npos ? 0 : start + 1);
        return line.size() > 30 && line.substr(30) == message;
    }

    GameFolder game_;
    RealDisplay display_;
    pid_t pid_ = 0;
    std::string window_;
};

// While the script runs round, the window shows its picture, its menu opens
// and closes over it (the window is drawn again where the menu was), and
// SIGTERM ends the game.
TEST_P(RunawayWindow, TheWindowIsDrawnTakesInputAndSigtermEndsIt) {
    ASSERT_NO_FATAL_FAILURE(compile(false));
    ASSERT_NO_FATAL_FAILURE(play());
    ASSERT_TRUE(showsPicture(320, 300)) << display_.shot(game_.file("picture.png"));
    // Inside the menu's first item, just below its title.
    const int below = plat::MenuBar::kBandHeight + 10;
    display_.x("windowactivate --sync " + window_);
    clickAt(window_, 20, plat::MenuBar::kBandHeight / 2);
    EXPECT_TRUE(pollFor([&] { return display_.pixel(window_, 30, below) != kBlue; }, 10))
        << "no menu: " << display_.shot(game_.file("menu.png"));
    display_.x("key Escape");
    EXPECT_TRUE(showsPicture(30, below)) << display_.shot(game_.file("after-menu.png"));
    ASSERT_EQ(kill(pid_, SIGTERM), 0);
    expectEndsWhenAsked();
}

// Under the debugger, Stop breaks into the loop and the listing marks the
// statement it stopped before; nothing runs until Step runs one statement
// and stops again, and Run sets the loop going again. Closing the game's
// window (the window manager's close, Alt+F4) then ends it.
TEST_P(RunawayWindow, TheDebuggersStopBreaksInAndClosingTheWindowEndsIt) {
    ASSERT_NO_FATAL_FAILURE(compile(true));
    ASSERT_NO_FATAL_FAILURE(play());
    const std::string debugWindow = display_.waitForWindow(pid_, "^Quavel Debug Window$");
    ASSERT_FALSE(debugWindow.empty());
    display_.x("windowactivate --sync " + debugWindow);
    // Stop and Step sit at (38, 2)-(70, 18) and (2, 2)-(34, 18).
    for (int tries = 0; tries < 3 && debugStops() == 0; ++tries) {
        clickAt(debugWindow, 54, 10);
        pollFor([&] { return debugStops() > 0; }, 3);
    }
    ASSERT_EQ(debugStops(), 1u) << display_.shot(game_.file("stop.png"));
    // The listing marks the statement in red; the run stays stopped.
    EXPECT_TRUE(pollFor(
        [&] { return display_.countPixels(debugWindow, 2, 30, 480, 450, 0xFF0000) > 0; }, 30))
        << display_.shot(game_.file("listing.png"));
    EXPECT_TRUE(lastLineIs("debug out."));

    clickAt(debugWindow, 18, 10);
    EXPECT_TRUE(pollFor([&] { return debugStops() == 2; }, 30))
        << display_.shot(game_.file("step.png"));
    EXPECT_TRUE(lastLineIs("debug out."));

    // Going on, the trace grows, or is full and begun anew, which takes megabytes
    // of lines: the two files together never pass twice the bound, so growth
    // alone cannot be waited for when the stop came near it.
    const size_t stopped = traceBytes();
    clickAt(debugWindow, 54, 10);
    EXPECT_TRUE(pollFor(
        [&] {
            const size_t now = traceBytes();
            return now > stopped + 256 * 1024 || now < stopped;
        },
        30))
        << "Run did not go on";
    display_.x("windowactivate --sync " + window_);
    display_.x("key alt+F4");
    expectEndsWhenAsked();
}

INSTANTIATE_TEST_SUITE_P(Kinds, RunawayWindow, ::testing::ValuesIn(kinds()),
                         [](const auto& info) { return info.param.name; });

// A game that runs round traces without end: the file is moved aside when it
// is full and begun anew, and neither grows past the bound.
TEST(RunawayTrace, TheTraceOfAGameThatRunsRoundStaysWithinItsBound) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\n");
    game.write("qvs_msg.txt", kQVRunaways[0].script);
    ASSERT_EQ(game.run("-gen").status, 0);
    const RunResult r = game.playUntilThenSignal("trace file full. earlier lines in", "TERM");
    EXPECT_EQ(r.status, 0) << r.errors;
    const int64_t bound = static_cast<int64_t>(QVTraceManager::kDefaultMaxBytes);
    const std::string now = game.read("trace.txt");
    const std::string old = game.read("trace.txt.old");
    EXPECT_LE(static_cast<int64_t>(now.size()), bound + static_cast<int64_t>(kRule.size() + 1));
    EXPECT_LE(static_cast<int64_t>(old.size()), bound);
    EXPECT_GT(static_cast<int64_t>(old.size()), bound / 2);
    EXPECT_FALSE(game.exists("trace.txt.old.old"));
    EXPECT_NE(now.find("trace file full. earlier lines in "), std::string::npos);
    EXPECT_NE(now.find("======== jump Label[spin] ========"), std::string::npos);
}

}  // namespace
