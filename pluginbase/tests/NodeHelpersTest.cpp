#include <gtest/gtest.h>

#include <vector>

#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"
#include "pluginbase/NodeHelpers.h"

namespace {

using nodetest::add;

// Top{Volume=3; Loop=; volume=9; <0x83 0x41>=kana; Sub{Volume=deep}}
class NodeHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        top = new QVDataNode("Top");
        root.addChild(top);
        volume = add(top, "Volume", "3");
        add(top, "Loop", "");
        add(top, "volume", "9");
        kana = add(top, "\x83\x41", "kana");
        sub = add(top, "Sub");
        add(sub, "Volume", "deep");
    }

    QVDataRoot root;
    QVDataNode* top = nullptr;
    QVDataNode* volume = nullptr;
    QVDataNode* kana = nullptr;
    QVDataNode* sub = nullptr;
};

TEST_F(NodeHelpers, FindsTheFirstChildOfTheNameWithoutRegardToCase) {
    struct Case {
        const char* name;
        QVDataNode* found;
    };
    const std::vector<Case> cases = {
        {"Volume", volume},
        {"VOLUME", volume},
        {"sub", sub},
        {"Vol", nullptr},
        {"Volumes", nullptr},
        {"", nullptr},
        {"\x83\x41", kana},
        // Same lead byte, trail byte of the other ASCII case: another character.
        {"\x83\x61", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findChildNode(top, c.name), c.found);
    }
}

TEST_F(NodeHelpers, ChildValueIsTheFirstMatchOrEmpty) {
    EXPECT_EQ(childNodeValue(top, "volume"), "3");
    EXPECT_EQ(childNodeValue(top, "Loop"), "");
    EXPECT_EQ(childNodeValue(top, "Missing"), "");
    EXPECT_EQ(childNodeValue(sub, "VOLUME"), "deep");
}

TEST_F(NodeHelpers, LooksOnlyAtDirectChildren) {
    EXPECT_EQ(childNodeValue(sub, "Loop"), "");
    EXPECT_EQ(findChildNode(volume, "Volume"), nullptr);
}

TEST_F(NodeHelpers, RootsFirstChildIsItsTopNode) {
    EXPECT_EQ(findChildNode(&root, "top"), top);
    QVDataRoot empty;
    EXPECT_EQ(findChildNode(&empty, "Top"), nullptr);
}

TEST_F(NodeHelpers, NullNodeOrNameFindsNothing) {
    EXPECT_EQ(findChildNode(nullptr, "Volume"), nullptr);
    EXPECT_EQ(findChildNode(top, nullptr), nullptr);
    EXPECT_EQ(childNodeValue(nullptr, "Volume"), "");
    EXPECT_EQ(childNodeValue(top, nullptr), "");
}

TEST_F(NodeHelpers, PathsAreSearchedFromTheNodeThatNamesTheFirstSegment) {
    QVDataNode* secondVolume = top->getChild(2);
    struct Case {
        const char* path;
        QVDataNode* found;
        const char* value;
    };
    const std::vector<Case> cases = {
        {"Top/Sub/Volume", sub->getFirstChild(), "deep"},
        {"top/volume[1]", secondVolume, "9"},
        {"Top/Volume[%9]", secondVolume, "9"},
        {"Top/Volume[%nine]", nullptr, ""},
        {"Sub/Volume", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(findNodePath(top, c.path), c.found);
        EXPECT_EQ(nodePathValue(top, c.path), c.value);
    }
    EXPECT_EQ(findNodePath(nullptr, "Top"), nullptr);

    std::vector<QVDataNode*> all;
    findAllNodes(top, "Top/Volume", all);
    EXPECT_EQ(all, (std::vector<QVDataNode*>{volume, secondVolume}));
    findAllNodes(nullptr, "Top/Volume", all);
    EXPECT_EQ(all.size(), 2u);
}

}  // namespace
