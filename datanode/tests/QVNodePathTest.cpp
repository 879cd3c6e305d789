#include "datanode/QVNodePath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/text/Cp932.h"
#include "support/NodeFixture.h"

using namespace nodetest;

namespace {

// Top
//   A "x"              A0
//   B "y"
//   A "red"            A1
//     X "in"
//   a "Red"            a2
//   Ab "z"
//   ア "k"  (cp932 83 41)
//   ヂ "k"  (cp932 83 61)
class PathFixture : public ::testing::Test {
protected:
    void SetUp() override {
        nodes["Top"] = &top;
        nodes["A0"] = add(&top, "A", "x");
        nodes["B"] = add(&top, "B", "y");
        nodes["A1"] = add(&top, "A", "red");
        nodes["X"] = add(nodes["A1"], "X", "in");
        nodes["a2"] = add(&top, "a", "Red");
        nodes["Ab"] = add(&top, "Ab", "z");
        nodes["a-kana"] = add(&top, "ア", "k");
        nodes["di-kana"] = add(&top, "ヂ", "k");
    }
    QVDataNode* node(const std::string& label) { return label.empty() ? nullptr : nodes.at(label); }

    QVDataNode top{"Top"};
    std::map<std::string, QVDataNode*> nodes;
};

struct FindCase {
    const char* from;
    const char* path;
    const char* found;  // label, "" for none
};

TEST_F(PathFixture, FindPathTable) {
    const FindCase cases[] = {
        {"Top", "Top", "Top"},
        {"Top", "top", "Top"},
        {"Top", "Top/A", "A0"},
        {"Top", "Top/A[]", "A0"},
        {"Top", "Top/A[0]", "A0"},
        {"Top", "Top/A[1]", "A1"},  // B in between is skipped, the count goes on
        {"Top", "Top/A[2]", "a2"},
        {"Top", "Top/A[3]", ""},
        {"Top", "Top/A[-1]", ""},
        {"Top", "Top/A[ 1]", "A1"},
        {"Top", "Top/A[1x]", "A1"},
        {"Top", "Top/A[x]", "A0"},
        {"Top", "Top/A[1]tail", "A1"},
        {"Top", "Top/A[99999999999999999999999]", ""},
        {"Top", "Top/a[%red]", "A1"},  // Red does not match red
        {"Top", "Top/A[%Red]", "a2"},
        {"Top", "Top/A[%]", ""},
        {"Top", "Top/A[%nothing]", ""},
        {"Top", "Top/A/X", ""},  // the first A has no X; later As are not tried
        {"Top", "Top/A[1]/X", "X"},
        {"Top", "Top/A[%red]/X", "X"},
        {"Top", "Top/Ab", "Ab"},
        {"Top", "Top/AB", "Ab"},
        {"Top", "Top/A[%z]", ""},  // Ab is not an A
        {"Top", "Top/B/", "B"},
        {"Top", "Top/ア", "a-kana"},
        {"Top", "Top/ヂ", "di-kana"},
        {"Top", "Top/ヂ[1]", ""},
        {"Top", "/Top", ""},
        {"Top", "Other", ""},
        {"Top", "Top/C", ""},
        {"Top", "", ""},
        // From a node with siblings: at the top level another name ends the walk.
        {"A0", "A", "A0"},
        {"A0", "A[1]", ""},
        {"B", "B", "B"},
        {"B", "A", ""},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(find(node(c.from), c.path), node(c.found)) << c.from << " " << c.path;
    }
}

struct FindAllCase {
    const char* from;
    const char* path;
    std::vector<std::string> found;
};

TEST_F(PathFixture, FindAllTable) {
    const FindAllCase cases[] = {
        {"Top", "Top/A", {"A0", "A1", "a2"}},
        {"Top", "Top/A[]", {"A0", "A1", "a2"}},
        {"Top", "Top/A[1]", {"A1"}},
        {"Top", "Top/A[%red]", {"A1"}},
        {"Top", "Top/A[%k]", {}},
        {"Top", "Top/ア[%k]", {"a-kana"}},
        {"Top", "Top/A/X", {"X"}},  // descends into every A
        {"Top", "Top/A[0]/X", {}},
        {"Top", "Top/Q", {}},
        {"A0", "A", {"A0"}},  // top level stops at B
        {"A1", "A", {"A1", "a2"}},  // a matches, Ab ends the walk
        {"a2", "A", {"a2"}},
    };
    for (const FindAllCase& c : cases) {
        std::vector<QVDataNode*> expected;
        for (const std::string& label : c.found) expected.push_back(node(label));
        EXPECT_EQ(findAll(node(c.from), c.path), expected) << c.from << " " << c.path;
    }
}

TEST_F(PathFixture, FindAllAppendsInTreeOrder) {
    QVDataNode* second = nodes["A0"];
    add(second, "X", "first");
    std::vector<QVDataNode*> found{&top};
    std::wstring wide = plat::text::toWide("Top/A/X");
    top.findAll(wide.data(), found, 0, nullptr, 0);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], &top);  // what was there stays
    EXPECT_STREQ(found[1]->getValue(), "first");
    EXPECT_EQ(found[2], nodes["X"]);
}

TEST_F(PathFixture, KeyBufferReceivesTheConvertedKeyAndPathIsKept) {
    std::wstring wide = plat::text::toWide("Top/ア[%k]");
    const std::wstring before = wide;
    std::vector<char> key(2 * 1 + 1, '?');
    EXPECT_EQ(top.findPath(wide.data(), 0, key.data(), 0), nodes["a-kana"]);
    EXPECT_STREQ(key.data(), "k");
    EXPECT_EQ(wide, before);
}

TEST(NodePath, SegmentParsing) {
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        QVNodePath::Kind kind;
        long position;
        const wchar_t* key;
        const wchar_t* rest;
    };
    using K = QVNodePath::Kind;
    const Case cases[] = {
        {L"A", L"A", K::Plain, 0, L"", L""},
        {L"A/B/C", L"A", K::Plain, 0, L"", L"B/C"},
        {L"A[3]/B", L"A", K::Position, 3, L"", L"B"},
        {L"A[]", L"A", K::Plain, 0, L"", L""},
        {L"A[%x[y]", L"A[%x", K::Position, 0, L"", L""},  // the last "[" counts
        {L"A[%v]w]", L"A", K::Key, 0, L"v]w", L""},       // the last "]" counts
        {L"A]x[", L"A]x", K::Plain, 0, L"", L""},
        {L"A[2", L"A[2", K::Plain, 0, L"", L""},
        {L"A[%]", L"A", K::Key, 0, L"", L""},
    };
    for (const Case& c : cases) {
        QVNodePath p{std::wstring_view(c.path)};
        EXPECT_EQ(p.name(), c.name) << c.path;
        EXPECT_EQ(p.kind(), c.kind) << c.path;
        EXPECT_EQ(p.position(), c.position) << c.path;
        EXPECT_EQ(p.keyText(), c.key) << c.path;
        EXPECT_EQ(p.rest(), c.rest) << c.path;
    }
}

}  // namespace
