// The one rule for names a game gives: inside its folder, or refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/File.h"
#include "platform/sys/GamePath.h"
#include "platform/sys/Trace.h"
#include "support/ScratchDir.h"

using plat::fs::GameName;

namespace {

// Trace lines caught by the fixture's sink. It is global so that the sink, a lambda without
// captures, can reach it.
std::vector<std::string> g_lines;

// Gives each test a folder to judge names against and a second one for links to lead out to. The
// sink is set before the test body and taken away after it, so lines from one test do not mix with
// those of the next.
class SysGamePath : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty game path.
        ASSERT_FALSE(game.path().empty());
        g_lines.clear();
        plat::setTraceSink([](const std::string& line) { g_lines.push_back(line); });
    }
    void TearDown() override { plat::setTraceSink(nullptr); }

    ScratchDir game;
    ScratchDir outside;
};

// None of these files exist, so the text of the name decides. Parts are split at either slash, and
// a part that is exactly ".." is refused wherever it stands, while "..bg.bmp" and "a.." merely
// contain dots. A leading slash or a drive letter makes a name rooted, even "c:x.bmp", which has
// no slash.
TEST_F(SysGamePath, NamesAreJudgedByTheirParts) {
    struct Case {
        const char* name;
        GameName verdict;
    } cases[] = {
        {"bg.bmp", GameName::Inside},
        {"sub/bg.bmp", GameName::Inside},
        {"sub\\bg.bmp", GameName::Inside},
        {"..bg.bmp", GameName::Inside},
        {"a..\\b.bmp", GameName::Inside},
        {"./bg.bmp", GameName::Inside},
        {"not/there/yet.dat", GameName::Inside},
        {"", GameName::Empty},
        {"..", GameName::ParentStep},
        {"../bg.bmp", GameName::ParentStep},
        {"..\\bg.bmp", GameName::ParentStep},
        {"sub/../../x", GameName::ParentStep},
        {"sub\\..", GameName::ParentStep},
        {"sub/../bg.bmp", GameName::ParentStep},  // even one that comes back
        {"/etc/passwd", GameName::Rooted},
        {"\\x.bmp", GameName::Rooted},
        {"C:\\x.bmp", GameName::Rooted},
        {"c:x.bmp", GameName::Rooted},
        // The second byte of a double-byte character is no separator.
        {"\x83\x5c\\..\\x", GameName::ParentStep},
        {"\x83\x5c..", GameName::Inside},
    };
    // In the last two cases 83 5C is one character. Split by bytes, "\x83\x5c.." would seem to end
    // in a ".." part; read as characters it is a single odd name.
    for (const Case& c : cases)
        EXPECT_EQ(plat::fs::checkGameName(game.path(), c.name), c.verdict) << c.name;
}

TEST_F(SysGamePath, LinksMayNotLeadOutOfTheFolder) {
    ASSERT_TRUE(plat::fs::writeFileAtomic(game.file("in.txt"), "in"));
    ASSERT_TRUE(plat::fs::writeFileAtomic(outside.file("out.txt"), "out"));
    ASSERT_TRUE(plat::fs::makeDirectory(game.file("Sub")));
    ASSERT_TRUE(plat::fs::makeLink(game.file("in.txt"), game.file("Sub/inner")));
    // A relative target counts from the folder that holds the link, so from Sub this reaches
    // in.txt in the game folder.
    ASSERT_TRUE(plat::fs::makeLink("../in.txt", game.file("Sub/relative")));
    ASSERT_TRUE(plat::fs::makeLink(game.file("Sub"), game.file("subdir")));
    ASSERT_TRUE(plat::fs::makeLink(outside.file("out.txt"), game.file("file")));
    ASSERT_TRUE(plat::fs::makeLink(outside.path(), game.file("dir")));
    // Nothing exists at the target, so the verdict has to come from where the link points, not
    // from a file found there.
    ASSERT_TRUE(plat::fs::makeLink(outside.file("missing"), game.file("dangling")));
    // A ".." is refused in a name but allowed in a link that stays inside. "Sub/up/up" goes from
    // Sub to the game folder and then names a new file "up" there.
    ASSERT_TRUE(plat::fs::makeLink("..", game.file("Sub/up")));
    struct Case {
        const char* name;
        GameName verdict;
    } cases[] = {
        {"Sub/inner", GameName::Inside},
        {"sub/RELATIVE", GameName::Inside},  // looked up without regard to case, as opened
        {"subdir/inner", GameName::Inside},
        {"subdir/new.dat", GameName::Inside},
        {"file", GameName::LinksOut},
        {"dir", GameName::LinksOut},
        {"dir/out.txt", GameName::LinksOut},
        {"dir/new.dat", GameName::LinksOut},  // a file that would be made out there
        {"dir/a/b/c.dat", GameName::LinksOut},
        {"dangling", GameName::LinksOut},     // a write would make the file it names
        {"Sub/up/in.txt", GameName::Inside},  // the link's ".." is the folder itself
        {"Sub/up/up", GameName::Inside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::fs::checkGameName(game.path(), c.name), c.verdict) << c.name;
    // The folder's own link to itself stays inside; one more step does not.
    ASSERT_TRUE(plat::fs::makeLink(game.path() + "/..", game.file("Sub/parent")));
    // The link leads to the parent of the game folder, so "x" would lie beside that folder.
    EXPECT_EQ(plat::fs::checkGameName(game.path(), "Sub/parent/x"), GameName::LinksOut);
}

TEST_F(SysGamePath, AGameFolderReachedThroughALinkHoldsItsOwnFiles) {
    ASSERT_TRUE(plat::fs::writeFileAtomic(game.file("in.txt"), "in"));
    // The folder itself has to be resolved too. Otherwise the real path of in.txt, under the
    // scratch folder, would not begin with the link's path and would look like a way out.
    ASSERT_TRUE(plat::fs::makeLink(game.path(), outside.file("game")));
    const std::string folder = outside.file("game");
    EXPECT_EQ(plat::fs::checkGameName(folder, "in.txt"), GameName::Inside);
    EXPECT_EQ(plat::fs::checkGameName(folder + "/", "new.txt"), GameName::Inside);
}

TEST_F(SysGamePath, ARefusalIsTracedWithTheNameAndWhy) {
    ASSERT_TRUE(plat::fs::makeLink(outside.path(), game.file("dir")));
    std::string path = "old";
    // The folder's trailing slash is not doubled in the joined path.
    EXPECT_TRUE(plat::fs::gamePath(game.path() + "/", "a/b.txt", path));
    EXPECT_EQ(path, game.path() + "/a/b.txt");
    EXPECT_TRUE(plat::fs::gamePath(game.path(), "a\\b.txt", path));
    // The name is joined as given: its backslash stays and is not turned into a slash.
    EXPECT_EQ(path, game.path() + "/a\\b.txt");
    EXPECT_TRUE(g_lines.empty());

    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"../x.xml", "name outside the game folder refused. name=../x.xml (a \"..\" part)"},
        {"/tmp/x", "name outside the game folder refused. name=/tmp/x (rooted or with a drive)"},
        {"dir/x", "name outside the game folder refused. name=dir/x (a link leading out of the "
                  "folder)"},
    };
    for (const auto& c : cases) {
        g_lines.clear();
        path = "old";
        EXPECT_FALSE(plat::fs::gamePath(game.path(), c.name, path)) << c.name;
        // A refusal clears the result, so a caller that ignores the return value is not left with
        // the old path.
        EXPECT_EQ(path, "");
        EXPECT_EQ(g_lines, std::vector<std::string>{c.line});
    }
    // An empty name is the caller's missing file, not a refusal.
    g_lines.clear();
    // Fails like a refusal but traces nothing, so the return value alone does not tell the two
    // apart.
    EXPECT_FALSE(plat::fs::gamePath(game.path(), "", path));
    EXPECT_TRUE(g_lines.empty());
}

}  // namespace
