#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/QVTraceManager.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/tests/support/ScratchDir.h"

namespace {

std::string readAll(const std::string& path) {
    std::string bytes;
    plat::fs::readFile(path, bytes);
    return bytes;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    return out;
}

// The 30-character prefix: "Mmm dd hh:mm:ss mmm XXXXXXXX  ".
const char kPrefix[] =
    "[A-Z][a-z]{2} [ 0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9] [0-9]{3} [0-9A-F]{8}  ";

class TraceManagerTest : public testing::Test {
protected:
    void SetUp() override { plat::Clock::setVirtual(true, 1000); }
    void TearDown() override {
        QVTraceManager::instance().close();
        plat::Clock::setVirtual(false);
    }
    std::string log() const { return dir.file("trace.log"); }
    std::string lastLine() const {
        const std::vector<std::string> all = lines(readAll(log()));
        return all.empty() ? std::string() : all.back();
    }

    ScratchDir dir;
};

}  // namespace

TEST_F(TraceManagerTest, NothingIsWrittenWhileClosed) {
    traceOut("failed. name=%s", "x");
    traceLevelOut("failed. path=", "a", 10);
    traceMessage("windows 2000", 10);
    EXPECT_FALSE(plat::fs::exists(log()));
    EXPECT_FALSE(QVTraceManager::instance().isOpen());
}

TEST_F(TraceManagerTest, BannerAndClosingLineAppendPerRun) {
    for (int run = 0; run < 2; ++run) {
        QVTraceManager manager;
        ASSERT_TRUE(manager.open(log().c_str(), "demo game", 10));
    }
    const std::vector<std::string> all = lines(readAll(log()));
    ASSERT_EQ(all.size(), 16u);
    for (int run = 0; run < 2; ++run) {
        const std::vector<std::string> banner(all.begin() + run * 8, all.begin() + run * 8 + 8);
        EXPECT_EQ(banner[0], "");
        EXPECT_EQ(banner[1], "******************************");
        EXPECT_EQ(banner[2], "  QVTraceManager Ver.1.02  ");
        EXPECT_EQ(banner[3], "demo game");
        EXPECT_TRUE(
            std::regex_match(banner[4], std::regex(" Start Time : [A-Z][a-z]{2} [A-Z][a-z]{2} .*")))
            << banner[4];
        EXPECT_EQ(banner[5], "");
        EXPECT_EQ(banner[6], "******************************");
        EXPECT_EQ(banner[7], "******************************");  // closing line
    }
}

TEST_F(TraceManagerTest, NoTitleLineWithoutTitle) {
    QVTraceManager manager;
    ASSERT_TRUE(manager.open(log().c_str(), nullptr, 10));
    manager.close();
    const std::vector<std::string> all = lines(readAll(log()));
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[3].rfind(" Start Time : ", 0), 0u);
}

TEST_F(TraceManagerTest, OpenFailureChangesNothing) {
    QVTraceManager& trace = QVTraceManager::instance();
    ASSERT_TRUE(trace.open(log().c_str(), nullptr, 10));
    EXPECT_FALSE(trace.open(dir.file("missing/sub/x.log").c_str(), nullptr, 1));
    EXPECT_TRUE(trace.isOpen());
    EXPECT_EQ(trace.level(), 10);
    EXPECT_EQ(trace.path(), log());
}

TEST_F(TraceManagerTest, LineCarriesElapsedMillisecondsAndThreadId) {
    ASSERT_TRUE(QVTraceManager::instance().open(log().c_str(), nullptr, 10));
    plat::Clock::advance(1234);
    traceOut("failed call function. name=%s", "start");
    const std::string line = lastLine();
    ASSERT_EQ(line.size(), 30u + std::string("failed call function. name=start").size());
    EXPECT_TRUE(std::regex_match(
        line, std::regex(std::string(kPrefix) + "failed call function\\. name=start")))
        << line;
    EXPECT_EQ(line.substr(16, 3), "234");
    EXPECT_EQ(line.substr(15, 1), " ");
    EXPECT_EQ(QVTraceManager::instance().writePrefix().size(), 30u);
}

TEST_F(TraceManagerTest, LongMessagesAreCutAt480) {
    ASSERT_TRUE(QVTraceManager::instance().open(log().c_str(), nullptr, 10));
    traceOut("%s", std::string(500, 'x').c_str());
    EXPECT_EQ(lastLine().substr(30), std::string(480, 'x'));
    // A double-byte character across the limit is dropped whole, not halved.
    traceOut("%s", (std::string(479, 'y') + "表").c_str());
    EXPECT_EQ(lastLine().substr(30), std::string(479, 'y'));
}

TEST_F(TraceManagerTest, OutsideTextIsNotAFormat) {
    ASSERT_TRUE(QVTraceManager::instance().open(log().c_str(), nullptr, 10));
    traceOut("%s", "%s%n%x");
    EXPECT_EQ(lastLine().substr(30), "%s%n%x");
}

TEST_F(TraceManagerTest, LevelledLinesFollowTheThreshold) {
    ASSERT_TRUE(QVTraceManager::instance().open(log().c_str(), nullptr, 10));
    traceLevelOut("failed. path=", "a.txt", 10);
    EXPECT_EQ(lastLine().substr(30), "failed. path= a.txt");
    traceMessage("windows 2000", 11);
    EXPECT_EQ(lastLine().substr(30), "   msg : windows 2000");
    const size_t before = lines(readAll(log())).size();
    traceLevelOut("below", "x", 9);
    traceMessage("below", 9);
    EXPECT_EQ(lines(readAll(log())).size(), before);
}

TEST_F(TraceManagerTest, LinesFromManyThreadsStayWhole) {
    ASSERT_TRUE(QVTraceManager::instance().open(log().c_str(), nullptr, 10));
    const std::string payload(200, 'p');
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) traceOut("worker %d line %d %s", t, i, payload.c_str());
        });
    for (std::thread& w : workers) w.join();
    QVTraceManager::instance().close();
    const std::vector<std::string> all = lines(readAll(log()));
    const std::regex whole(std::string(kPrefix) + "worker [0-3] line [0-9]+ p{200}");
    int traced = 0;
    for (const std::string& line : all)
        if (line.find("worker") != std::string::npos) {
            ++traced;
            EXPECT_TRUE(std::regex_match(line, whole)) << line;
        }
    EXPECT_EQ(traced, 800);
}

// A game that runs away traces without end: the file is moved aside to
// ".old" whenever it would pass its bound and begun anew, so the two files
// never hold more than twice the bound, the newest lines are kept, and the
// two files together end with every line since the last move, none lost.
TEST_F(TraceManagerTest, AFullFileIsMovedAsideAndBegunAnewSoTheLogStaysBounded) {
    constexpr uint64_t kBound = 4096;
    const std::string old = log() + QVTraceManager::kOldSuffix;
    QVTraceManager manager;
    ASSERT_TRUE(manager.open(log().c_str(), "spinning game", 10, kBound));
    constexpr int kLines = 1000;
    for (int i = 0; i < kLines; ++i) {
        manager.writeLine("[@JUMP][4] round " + std::to_string(i));
        ASSERT_LE(plat::fs::fileSize(log()), static_cast<int64_t>(kBound)) << i;
        ASSERT_LE(plat::fs::fileSize(old), static_cast<int64_t>(kBound)) << i;
    }
    manager.close();

    const std::vector<std::string> now = lines(readAll(log()));
    ASSERT_GE(now.size(), 10u);
    EXPECT_EQ(now[1], "******************************");
    EXPECT_EQ(now[2], "  QVTraceManager Ver.1.02  ");
    EXPECT_EQ(now[3], "spinning game");
    EXPECT_EQ(now[7].substr(30), "trace file full. earlier lines in " + old);
    EXPECT_EQ(now.back(), "******************************");
    EXPECT_EQ(now[now.size() - 2].substr(30), "[@JUMP][4] round " + std::to_string(kLines - 1));

    // The moved file ends where the new one begins.
    const std::vector<std::string> before = lines(readAll(old));
    ASSERT_FALSE(before.empty());
    const std::string lastMoved = before.back().substr(30);
    const std::string firstNew = now[8].substr(30);
    const std::string prefix = "[@JUMP][4] round ";
    ASSERT_EQ(lastMoved.rfind(prefix, 0), 0u) << lastMoved;
    ASSERT_EQ(firstNew.rfind(prefix, 0), 0u) << firstNew;
    EXPECT_EQ(std::stoi(lastMoved.substr(prefix.size())) + 1,
              std::stoi(firstNew.substr(prefix.size())));
    // Only one older file is kept.
    EXPECT_FALSE(plat::fs::exists(old + QVTraceManager::kOldSuffix));
}

// A log left past its bound by an earlier run is moved aside when it is
// opened, and the run's banner begins the new file.
TEST_F(TraceManagerTest, OpeningAFullFileMovesItAsideFirst) {
    const std::string earlier(5000, 'e');
    ASSERT_TRUE(plat::fs::writeFileAtomic(log(), earlier));
    QVTraceManager manager;
    ASSERT_TRUE(manager.open(log().c_str(), "next run", 10, 4096));
    manager.writeLine("first of this run");
    manager.close();
    EXPECT_EQ(readAll(log() + QVTraceManager::kOldSuffix), earlier);
    const std::vector<std::string> now = lines(readAll(log()));
    ASSERT_EQ(now.size(), 10u);
    EXPECT_EQ(now[3], "next run");
    EXPECT_EQ(now[7].substr(30).rfind("trace file full. earlier lines in ", 0), 0u);
    EXPECT_EQ(now[8].substr(30), "first of this run");
}
