#include "script/QVNodeText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datanode/QVDataNode.h"
#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"

using nodetest::add;
using nodetest::dump;

namespace {

using Bytes = std::string;

std::unique_ptr<QVDataRoot> rootWith(const char* name, const char* value = "") {
    auto root = std::make_unique<QVDataRoot>();
    add(root.get(), name, value);
    return root;
}

// Top{A=x, B=y{C=""}}
std::unique_ptr<QVDataRoot> sampleTree() {
    auto root = rootWith("Top");
    QVDataNode* top = root->getFirstChild();
    add(top, "A", "x");
    QVDataNode* b = add(top, "B", "y");
    add(b, "C");
    return root;
}

// Written out by hand from the record layout.
const Bytes kSampleBytes("Top\0\0\x02\x00"
                         "A\0x\0\x00\x00"
                         "B\0y\0\x01\x00"
                         "C\0\0\x00\x00",
                         24);

Bytes written(QVDataNode* root) {
    Bytes out;
    EXPECT_TRUE(writeNodeTextBytes(root, out));
    return out;
}

TEST(NodeTextWrite, GoldenBytes) {
    auto single = rootWith("Top", "1");
    EXPECT_EQ(written(single.get()), Bytes("Top\0" "1\0" "\0\0", 8));
    EXPECT_EQ(written(sampleTree().get()), kSampleBytes);
}

TEST(NodeTextWrite, CountIsLittleEndianAndUnaligned) {
    auto root = rootWith("T");
    for (int i = 0; i < 258; ++i) add(root->getFirstChild(), "c");
    Bytes bytes = written(root.get());
    ASSERT_EQ(bytes.size(), 2u + 1 + 2 + 258 * 5);
    EXPECT_EQ(bytes.substr(0, 5), Bytes("T\0\0\x02\x01", 5));
}

TEST(NodeTextWrite, MeasureAndFillAgreeFromAnyStart) {
    auto root = sampleTree();
    QVDataNode* top = root->getFirstChild();
    // All of Top's children, after 3 bytes the caller keeps for itself.
    int end = writeNodeText(top, nullptr, 3, false);
    ASSERT_EQ(end, 3 + 17);
    std::vector<char> buffer(size_t(end), '#');
    EXPECT_EQ(writeNodeText(top, buffer.data(), 3, false), end);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), "###" + kSampleBytes.substr(7));
    // With firstOnly, A's record alone.
    EXPECT_EQ(writeNodeText(top, nullptr, 0, true), 6);
}

TEST(NodeTextWrite, EmptyRootGivesTheStartOffset) {
    QVDataRoot root;
    EXPECT_EQ(writeNodeText(&root, nullptr, 5, true), 5);
    EXPECT_EQ(writeNodeText(nullptr, nullptr, 5, true), 5);
    Bytes out = "stale";
    EXPECT_TRUE(writeNodeTextBytes(&root, out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(writeNodeText(&root, nullptr, -1, true), -1);
}

TEST(NodeTextWrite, RefusesMoreChildrenThanTheCountHolds) {
    for (int count : {32767, 32768}) {
        auto root = rootWith("T");
        for (int i = 0; i < count; ++i) add(root->getFirstChild(), "c");
        Bytes out;
        bool fits = count <= kMaxNodeTextChildren;
        EXPECT_EQ(writeNodeTextBytes(root.get(), out), fits) << count;
        EXPECT_EQ(writeNodeText(root.get(), nullptr, 0, true) >= 0, fits) << count;
        if (fits) EXPECT_EQ(out.substr(0, 5), Bytes("T\0\0\xFF\x7F", 5));
        else EXPECT_TRUE(out.empty());
    }
}

TEST(NodeTextWrite, RefusesTreesDeeperThanTheReaderTakes) {
    for (int depth : {kMaxNodeTextDepth, kMaxNodeTextDepth + 1}) {
        auto root = rootWith("n");
        QVDataNode* node = root->getFirstChild();
        for (int i = 1; i < depth; ++i) node = add(node, "n");
        Bytes out;
        ASSERT_EQ(writeNodeTextBytes(root.get(), out), depth <= kMaxNodeTextDepth) << depth;
        if (out.empty()) continue;
        QVDataRoot back;
        int offset = 0;
        EXPECT_TRUE(buildNodeTree(&back, out.data(), int(out.size()), offset)) << depth;
        EXPECT_EQ(offset, int(out.size()));
    }
}

TEST(NodeTextBuild, RoundTripKeepsNamesValuesAndOrder) {
    auto root = sampleTree();
    QVDataNode* top = root->getFirstChild();
    add(top, "ソース", "表示\\値");  // trail bytes 0x5C
    add(top, "A", "second");
    Bytes bytes = written(root.get());

    QVDataRoot back;
    int offset = 0;
    ASSERT_TRUE(buildNodeTree(&back, bytes.data(), int(bytes.size()), offset));
    EXPECT_EQ(offset, int(bytes.size()));
    ASSERT_NE(back.getFirstChild(), nullptr);
    EXPECT_EQ(dump(back.getFirstChild()), dump(top));
    EXPECT_STREQ(back.getFirstChild()->getTag(), "QVSDN");
    EXPECT_EQ(back.getFirstChild()->getChild(3)->getIndex(), 1);  // the second A
    EXPECT_EQ(written(&back), bytes);
}

TEST(NodeTextBuild, EveryTruncationFailsWithinSizeAndKeepsWhatWasBuilt) {
    for (size_t cut = 0; cut < kSampleBytes.size(); ++cut) {
        // An exact-size heap copy, so a read past size is caught.
        std::unique_ptr<char[]> bytes(new char[cut + 1]);
        kSampleBytes.copy(bytes.get(), cut);
        QVDataRoot root;
        int offset = 0;
        EXPECT_FALSE(buildNodeTree(&root, bytes.get(), int(cut), offset)) << cut;
        EXPECT_LE(offset, int(cut));
        std::string built = root.getFirstChild() ? dump(root.getFirstChild()) : "";
        std::string expected = cut < 7 ? "" : cut < 13 ? "Top=" : cut < 19 ? "Top={A=x;}"
                                                                          : "Top={A=x;B=y;}";
        EXPECT_EQ(built, expected) << cut;
    }
}

TEST(NodeTextBuild, DamagedRecordsAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
        int offset;
    };
    const Case cases[] = {
        {"negative count", Bytes("T\0\0\xFF\xFF", 5), 0},
        {"more children than records", Bytes("T\0\0\x02\x00" "A\0\0\0\0", 10), 0},
        {"name without end", Bytes("Top", 3), 0},
        {"offset past size", Bytes("T\0\0\0\0", 5), 9},
        {"negative offset", Bytes("T\0\0\0\0", 5), -1},
    };
    for (const Case& c : cases) {
        QVDataRoot root;
        int offset = c.offset;
        EXPECT_FALSE(buildNodeTree(&root, c.bytes.data(), int(c.bytes.size()), offset)) << c.what;
    }
    QVDataRoot root;
    int offset = 0;
    EXPECT_FALSE(buildNodeTree(&root, nullptr, 4, offset));
    EXPECT_FALSE(buildNodeTree(nullptr, kSampleBytes.data(), 24, offset));
}

TEST(NodeTextBuild, NestingBeyondTheLimitIsRefused) {
    // Records n{n{n{...}}} each with one child, the last without.
    for (int depth : {kMaxNodeTextDepth, kMaxNodeTextDepth + 1, 100000}) {
        Bytes bytes;
        for (int i = 0; i < depth; ++i) bytes += Bytes(i + 1 < depth ? "n\0\0\x01\x00" : "n\0\0\0\0", 5);
        QVDataRoot root;
        int offset = 0;
        EXPECT_EQ(buildNodeTree(&root, bytes.data(), int(bytes.size()), offset),
                  depth <= kMaxNodeTextDepth)
            << depth;
    }
}

TEST(NodeTextBuild, ALinkedRootTakesNothing) {
    auto source = sampleTree();
    QVDataRoot view;
    ASSERT_TRUE(view.linkTo(source.get(), "Top/B"));
    int offset = 0;
    EXPECT_FALSE(buildNodeTree(&view, kSampleBytes.data(), 24, offset));
    EXPECT_EQ(view.getFirstChild()->getChildCount(), 1);
}

TEST(NodeTextLoad, LoadsValuesIntoATreeOfTheSameShape) {
    auto target = sampleTree();
    QVDataNode* top = target->getFirstChild();
    top->getChild(0)->setValue("old");
    top->getChild(1)->getFirstChild()->setValue("old");
    Bytes bytes = Bytes("top\0T\0\x02\x00", 8) + kSampleBytes.substr(7, 12) + Bytes("c\0new\0\0\0", 8);
    int offset = 0;
    EXPECT_TRUE(loadNodeText(top, bytes.data(), int(bytes.size()), offset, true));
    EXPECT_EQ(dump(top), "Top=T{A=x;B=y{C=new;};}");
    EXPECT_EQ(offset, int(bytes.size()));
}

TEST(NodeTextLoad, AMismatchEndsTheLevelWithoutLoading) {
    auto target = sampleTree();
    QVDataNode* top = target->getFirstChild();
    Bytes other("Other\0v\0\0\0", 10);
    int offset = 0;
    EXPECT_TRUE(loadNodeText(top, other.data(), int(other.size()), offset, true));
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(dump(top), "Top={A=x;B=y{C=;};}");

    // Top{A, X}: X does not match the B record, so B's values stay unread.
    Bytes partial = Bytes("Top\0new\0\x02\x00", 10) + Bytes("A\0a2\0\0\0", 7) + kSampleBytes.substr(13);
    QVDataRoot shaped;
    QVDataNode* t = add(&shaped, "Top");
    add(t, "A", "a");
    add(t, "X", "keep");
    offset = 0;
    loadNodeText(t, partial.data(), int(partial.size()), offset, true);
    EXPECT_EQ(dump(t), "Top=new{A=a2;X=keep;}");
    EXPECT_EQ(offset, 17);
}

TEST(NodeTextLoad, TruncatedBytesNeverReadPastSize) {
    for (size_t cut = 0; cut <= kSampleBytes.size(); ++cut) {
        std::unique_ptr<char[]> bytes(new char[cut + 1]);
        kSampleBytes.copy(bytes.get(), cut);
        auto target = rootWith("Top", "t");
        QVDataNode* top = target->getFirstChild();
        add(top, "A", "a");
        QVDataNode* b = add(top, "B", "b");
        add(b, "C", "c");
        int offset = 0;
        EXPECT_TRUE(loadNodeText(top, bytes.get(), int(cut), offset, true));
        EXPECT_LE(offset, int(cut));
        // Only complete records are loaded.
        std::string expected = cut < 7    ? "Top=t{A=a;B=b{C=c;};}"
                               : cut < 13 ? "Top={A=a;B=b{C=c;};}"
                               : cut < 19 ? "Top={A=x;B=b{C=c;};}"
                               : cut < 24 ? "Top={A=x;B=y{C=c;};}"
                                          : "Top={A=x;B=y{C=;};}";
        EXPECT_EQ(dump(top), expected) << cut;
    }
}

TEST(NodeTextCopy, MatchesChildrenInOrderAndSkipsStrangers) {
    QVDataNode source("Top");
    source.setValue("s");
    add(&source, "A", "1");
    add(&source, "X", "9");
    QVDataNode* b = add(&source, "b", "2");
    add(b, "Deep", "3");

    QVDataNode target("TOP");
    add(&target, "A", "old");
    QVDataNode* tb = add(&target, "B", "old");
    add(tb, "Deep", "old");
    add(&target, "Left", "keep");

    EXPECT_TRUE(copyNodeValues(&target, &source));
    EXPECT_EQ(dump(&target), "TOP=s{A=1;B=2{Deep=3;};Left=keep;}");

    QVDataNode other("Other");
    EXPECT_FALSE(copyNodeValues(&other, &source));
    EXPECT_FALSE(copyNodeValues(nullptr, &source));
    EXPECT_FALSE(copyNodeValues(&target, nullptr));
}

}  // namespace
