#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "datanode/QVDataRoot.h"
#include "support/NodeFixture.h"

using namespace nodetest;

namespace {

class RootFixture : public ::testing::Test {
protected:
    void SetUp() override {
        top = new QVDataNode("Top");
        root.addChild(top);
        items = add(top, "Items");
        add(items, "Item", "1");
        item1 = add(items, "Item", "2");
        add(item1, "Sub", "s");
    }
    QVDataRoot root;
    QVDataNode* top = nullptr;
    QVDataNode* items = nullptr;
    QVDataNode* item1 = nullptr;
};

TEST(DataRoot, StartsEmpty) {
    QVDataRoot root;
    EXPECT_STREQ(root.getName(), "#root");
    EXPECT_STREQ(root.getTag(), "QVSDR");
    EXPECT_EQ(root.getIndex(), -1);
    EXPECT_EQ(root.getFirstChild(), nullptr);
    EXPECT_FALSE(root.ownsTree());
    EXPECT_FALSE(root.isXml());
    EXPECT_EQ(root.getLinkSource(), nullptr);
    EXPECT_EQ(root.changeLine, 0);
    std::string path;
    root.getPath(path);
    EXPECT_EQ(path, "");
}

TEST_F(RootFixture, TopNodeHangsFromTheRootUnnumbered) {
    EXPECT_EQ(root.getFirstChild(), top);
    EXPECT_EQ(top->getParent(), &root);
    EXPECT_EQ(top->getIndex(), -1);
    EXPECT_EQ(root.getChild(0), nullptr);
    EXPECT_EQ(root.getChildCount(), 0);
    EXPECT_TRUE(root.ownsTree());
    EXPECT_EQ(item1->getRoot(), &root);
    EXPECT_EQ(pathOf(item1), "/Top/Items/Item[1]");
    EXPECT_TRUE(linksConsistent(top, items));
}

TEST_F(RootFixture, AddChildReplacesTheTopAndKeepsANodeTakenFromIt) {
    // item1 lives inside the old top: it must survive the old top's deletion.
    root.addChild(item1);
    EXPECT_EQ(root.getFirstChild(), item1);
    EXPECT_EQ(item1->getParent(), &root);
    EXPECT_EQ(item1->getIndex(), -1);
    EXPECT_EQ(item1->getNext(), nullptr);
    EXPECT_EQ(dump(item1), "Item=2{Sub=s;}");

    root.addChild(item1);  // the same top again changes nothing
    EXPECT_EQ(root.getFirstChild(), item1);
    root.addChild(&root);
    root.addChild(nullptr);
    EXPECT_EQ(root.getFirstChild(), item1);
}

TEST_F(RootFixture, DetachingOrDeletingTheTopReleasesIt) {
    top->detach();
    EXPECT_EQ(root.getFirstChild(), nullptr);
    EXPECT_FALSE(root.ownsTree());
    EXPECT_EQ(top->getParent(), nullptr);
    root.addChild(top);
    delete top;
    EXPECT_EQ(root.getFirstChild(), nullptr);
}

TEST_F(RootFixture, CloneTreeCopiesEverything) {
    std::unique_ptr<QVDataRoot> copy(root.cloneTree());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ownsTree());
    EXPECT_STREQ(copy->getTag(), "QVSDR");
    EXPECT_NE(copy->getFirstChild(), top);
    EXPECT_EQ(dump(copy->getFirstChild()), dump(top));
    EXPECT_EQ(dump(top), "Top={Items={Item=1;Item=2{Sub=s;};};}");

    QVDataRoot empty;
    std::unique_ptr<QVDataRoot> none(empty.cloneTree());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getFirstChild(), nullptr);
}

TEST_F(RootFixture, LinkToRefusals) {
    QVDataRoot emptySource;
    QVDataRoot view;
    EXPECT_FALSE(view.linkTo(nullptr, "Top"));
    EXPECT_FALSE(view.linkTo(&emptySource, "Top"));
    EXPECT_FALSE(view.linkTo(&root, "Top/Nothing"));
    EXPECT_FALSE(view.linkTo(&root, nullptr));
    EXPECT_EQ(view.getFirstChild(), nullptr);
    EXPECT_EQ(view.getLinkSource(), nullptr);

    QVDataRoot full;
    full.addChild(new QVDataNode("Own"));
    EXPECT_FALSE(full.linkTo(&root, "Top"));
}

TEST_F(RootFixture, LinkedViewShowsButNeverOwnsTheSubtree) {
    auto view = std::make_unique<QVDataRoot>();
    ASSERT_TRUE(view->linkTo(&root, "Top/Items/Item[1]"));
    EXPECT_EQ(view->getFirstChild(), item1);
    EXPECT_EQ(item1->getParent(), items);  // not reparented
    EXPECT_FALSE(view->ownsTree());
    EXPECT_EQ(view->getLinkSource(), &root);

    std::string path;
    view->getPath(path);
    EXPECT_EQ(path, "/Top/Items/Item[1]");
    path = "/item";  // the top's own segment, any case, is replaced
    view->getPath(path);
    EXPECT_EQ(path, "/Top/Items/Item[1]");

    auto* stray = new QVDataNode("Stray");
    view->addChild(stray);
    EXPECT_EQ(view->getFirstChild(), item1);
    EXPECT_EQ(stray->getParent(), nullptr);
    delete stray;

    std::unique_ptr<QVDataRoot> copy(view->cloneTree());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ownsTree());
    EXPECT_EQ(dump(copy->getFirstChild()), "Item=2{Sub=s;}");

    view.reset();  // must not delete item1
    EXPECT_EQ(items->getChild(1), item1);
    EXPECT_STREQ(item1->getValue(), "2");
}

// A view of a view shows the source tree's nodes as well: when they leave
// the tree, or the tree goes, it must show nothing rather than freed nodes.
TEST_F(RootFixture, ViewsOfViewsLetGoOfNodesThatLeaveOrDie) {
    struct Case {
        const char* what;
        bool deleteRoot;  // else the Items node is deleted
    };
    for (const Case c : {Case{"node deleted", false}, Case{"tree deleted", true}}) {
        SCOPED_TRACE(c.what);
        auto source = std::make_unique<QVDataRoot>();
        auto* t = new QVDataNode("Top");
        source->addChild(t);
        QVDataNode* list = add(t, "Items");
        QVDataNode* item = add(list, "Item", "v");
        add(item, "Sub", "s");
        QVDataNode* other = add(t, "Other", "o");
        auto view = std::make_unique<QVDataRoot>();
        ASSERT_TRUE(view->linkTo(source.get(), "Top"));
        auto deep = std::make_unique<QVDataRoot>();
        ASSERT_TRUE(deep->linkTo(view.get(), "Top/Items/Item"));
        auto deeper = std::make_unique<QVDataRoot>();
        ASSERT_TRUE(deeper->linkTo(deep.get(), "Item/Sub"));
        auto beside = std::make_unique<QVDataRoot>();
        ASSERT_TRUE(beside->linkTo(view.get(), "Top/Other"));
        if (c.deleteRoot) {
            source.reset();
            EXPECT_EQ(view->getFirstChild(), nullptr);
            EXPECT_EQ(beside->getFirstChild(), nullptr);
        } else {
            delete list;
            // The view above the deleted node and its other view keep showing.
            EXPECT_EQ(view->getFirstChild(), t);
            EXPECT_EQ(beside->getFirstChild(), other);
        }
        EXPECT_EQ(deep->getFirstChild(), nullptr);
        EXPECT_EQ(deeper->getFirstChild(), nullptr);
        // Deleting the views in any order afterwards touches nothing freed.
        view.reset();
        deep.reset();
        deeper.reset();
        beside.reset();
    }
}

TEST_F(RootFixture, CloneIntoALinkedViewIsRefusedWithoutALeak) {
    QVDataRoot view;
    ASSERT_TRUE(view.linkTo(&root, "Top/Items"));
    EXPECT_EQ(item1->clone(&view), nullptr);
    EXPECT_EQ(view.getFirstChild(), items);
    EXPECT_EQ(items->getChildCount(), 2);
}

TEST_F(RootFixture, CloneIntoItselfCopiesTheSubtreeOnce) {
    QVDataNode* copy = item1->clone(item1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dump(item1), "Item=2{Sub=s;Item=2{Sub=s;};}");
    EXPECT_EQ(pathOf(copy), "/Top/Items/Item[1]/Item");
    EXPECT_TRUE(linksConsistent(top, item1));
}

TEST_F(RootFixture, LinkPathDropsATrailingZeroPosition) {
    QVDataRoot view;
    ASSERT_TRUE(view.linkTo(&root, "Top/Items[0]"));
    EXPECT_EQ(view.linkPath(), "Top/Items");
    QVDataRoot short3;
    ASSERT_TRUE(short3.linkTo(&root, "Top"));
    EXPECT_EQ(short3.linkPath(), "Top");
}

TEST_F(RootFixture, WatchKeepsOneEntryPerWindow) {
    const QVWindowHandle w1 = 11, w2 = 12;
    EXPECT_TRUE(root.watch(w1, true));
    EXPECT_TRUE(root.watch(w1, true));
    EXPECT_TRUE(root.watch(w2, false));
    ASSERT_EQ(root.watchers().size(), 1u);
    EXPECT_EQ(root.watchers()[0]->root, &root);
    EXPECT_EQ(root.watchers()[0]->path, "");

    QVDataRoot view;
    ASSERT_TRUE(view.linkTo(&root, "Top/Items[0]"));
    EXPECT_TRUE(view.watch(w2, true));
    ASSERT_EQ(root.watchers().size(), 2u);
    EXPECT_EQ(root.watchers()[1]->root, &view);
    EXPECT_EQ(root.watchers()[1]->path, "/Top/Items");
    ASSERT_EQ(view.watchers().size(), 1u);
    EXPECT_TRUE(view.watch(w2, false));
    EXPECT_EQ(root.watchers().size(), 1u);
    EXPECT_TRUE(view.watchers().empty());
}

TEST(NodeWatch, AssignCopiesEveryField) {
    QVDataRoot root;
    QVNodeWatch a(5, &root, "/Top/A");
    QVNodeWatch b;
    b.assign(a);
    EXPECT_EQ(b.window, 5u);
    EXPECT_EQ(b.root, &root);
    EXPECT_EQ(b.path, "/Top/A");
}

}  // namespace
