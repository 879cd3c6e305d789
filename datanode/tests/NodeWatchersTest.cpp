// Change notices to watcher windows: who is told, with what, and what happens
// when windows, views or trees go while they are registered.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "foundation/QVMessages.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"
#include "support/NodeFixture.h"

using namespace nodetest;

namespace {

struct Notice {
    std::string who;
    plat::WPARAM code;
    std::string path;
    QVDataRoot* root;
};

// A watcher window that records each notice and deletes the copy, as every
// receiver must.
class Watcher : public plat::Window {
public:
    Watcher(std::string name, std::vector<Notice>* log) : name(std::move(name)), log(log) {}
    std::string name;
    std::vector<Notice>* log;
    std::function<void(const QVNodeWatch&)> onNotice;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        if (msg != WM_QV_NODECHANGED) return 0;
        handled = true;
        std::unique_ptr<QVNodeWatch> copy(reinterpret_cast<QVNodeWatch*>(lp));
        log->push_back({name, wp, copy->path, copy->root});
        if (onNotice) onNotice(*copy);
        return 1;
    }
};

class NodeWatchers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        top = new QVDataNode("Top");
        root->addChild(top);
        items = add(top, "Items");
        add(items, "Item", "1");
        add(items, "Item", "2");
    }
    void TearDown() override {
        for (auto& w : watchers) w->onNotice = nullptr;
        root.reset();
        watchers.clear();
        plat::Ui::shutdown();
    }
    Watcher* watcher(const std::string& name) {
        watchers.push_back(std::make_unique<Watcher>(name, &log));
        plat::WindowParams p;
        p.style = plat::WS_POPUP;
        p.rect = {0, 0, 4, 4};
        EXPECT_TRUE(watchers.back()->create(p));
        return watchers.back().get();
    }
    std::vector<std::string> told() const {
        std::vector<std::string> out;
        for (const Notice& n : log) out.push_back(n.who);
        return out;
    }

    std::unique_ptr<QVDataRoot> root = std::make_unique<QVDataRoot>();
    QVDataNode* top = nullptr;
    QVDataNode* items = nullptr;
    std::vector<Notice> log;
    std::vector<std::unique_ptr<Watcher>> watchers;
};

}  // namespace

TEST_F(NodeWatchers, EveryWatcherButTheSenderGetsItsOwnCopy) {
    Watcher* a = watcher("a");
    Watcher* b = watcher("b");
    Watcher* c = watcher("c");
    for (Watcher* w : {a, b, c}) root->watch(w->handle(), true);
    EXPECT_TRUE(root->notifyWatchers(b->handle(), "/Top/Items/Item[1]", 1, true));
    EXPECT_EQ(told(), (std::vector<std::string>{"a", "c"}));
    for (const Notice& n : log) {
        EXPECT_EQ(n.code, 1u);
        EXPECT_EQ(n.path, "/Top/Items/Item[1]");
        EXPECT_EQ(n.root, root.get());
    }
    log.clear();
    EXPECT_TRUE(root->notifyWatchers(0, nullptr, 0x10002, false));
    ASSERT_EQ(told(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(log[0].path, "") << "no path given: the entry's own";
    EXPECT_EQ(log[0].code, 0x10002u);
}

TEST_F(NodeWatchers, AViewTellsTheSourcesListUnlessAskedForItsOwn) {
    QVDataRoot view;
    ASSERT_TRUE(view.linkTo(root.get(), "Top/Items[0]"));
    Watcher* onSource = watcher("source");
    Watcher* onView = watcher("view");
    root->watch(onSource->handle(), true);
    view.watch(onView->handle(), true);
    view.notifyWatchers(0, nullptr, 1, false);
    EXPECT_EQ(told(), (std::vector<std::string>{"source", "view"}));
    EXPECT_EQ(log[1].path, "/Top/Items");
    EXPECT_EQ(log[1].root, &view);
    log.clear();
    view.notifyWatchers(0, "/Top/Items/Item", 1, true);
    EXPECT_EQ(told(), (std::vector<std::string>{"view"}));
}

TEST_F(NodeWatchers, AWindowThatIsGoneIsDroppedAndItsCopyFreed) {
    Watcher* a = watcher("a");
    Watcher* b = watcher("b");
    root->watch(a->handle(), true);
    root->watch(b->handle(), true);
    a->destroyWindow();
    // Under the leak checker a copy made for the gone window would show.
    root->notifyWatchers(0, "/Top", 1, true);
    EXPECT_EQ(told(), (std::vector<std::string>{"b"}));
    ASSERT_EQ(root->watchers().size(), 1u);
    EXPECT_EQ(root->watchers()[0]->window, b->handle());
}

TEST_F(NodeWatchers, ReceiversMayUnregisterThemselvesAndOthersWhileBeingTold) {
    Watcher* a = watcher("a");
    Watcher* b = watcher("b");
    Watcher* c = watcher("c");
    for (Watcher* w : {a, b, c}) root->watch(w->handle(), true);
    a->onNotice = [&](const QVNodeWatch&) {
        root->watch(a->handle(), false);
        root->watch(b->handle(), false);
    };
    root->notifyWatchers(0, "/Top", 1, true);
    EXPECT_EQ(told(), (std::vector<std::string>{"a", "c"})) << "b left before its turn";
    ASSERT_EQ(root->watchers().size(), 1u);
}

TEST_F(NodeWatchers, WatchersThatAnswerAChangeWithAChangeStopAtTheDepthLimit) {
    Watcher* a = watcher("a");
    Watcher* b = watcher("b");
    root->watch(a->handle(), true);
    root->watch(b->handle(), true);
    // Each sets the value and tells the others, from inside its own notice.
    for (Watcher* w : {a, b}) {
        w->onNotice = [this, w](const QVNodeWatch&) {
            items->setValue("x");
            root->notifyWatchers(w->handle(), "/Top/Items", 1, true);
        };
    }
    root->notifyWatchers(0, "/Top/Items", 1, true);
    // The first level tells a and b; below each of them every further level
    // tells one window, until the limit refuses the next.
    EXPECT_EQ(log.size(), 2u + 2u * (QVDataRoot::kMaxNoticeDepth - 1));
    log.clear();
    root->notifyWatchers(0, "/Top/Items", 1, true);
    EXPECT_FALSE(log.empty()) << "the limit is per chain of notices, not for good";
}

TEST_F(NodeWatchers, DeletingAViewTakesItsEntriesOutOfTheSourceList) {
    Watcher* a = watcher("a");
    Watcher* b = watcher("b");
    root->watch(a->handle(), true);
    {
        QVDataRoot view;
        ASSERT_TRUE(view.linkTo(root.get(), "Top/Items"));
        view.watch(b->handle(), true);
        ASSERT_EQ(root->watchers().size(), 2u);
    }
    ASSERT_EQ(root->watchers().size(), 1u);
    EXPECT_EQ(root->watchers()[0]->window, a->handle());
    root->notifyWatchers(0, "/Top", 1, true);
    EXPECT_EQ(told(), (std::vector<std::string>{"a"}));
}

TEST_F(NodeWatchers, DeletingATreeTellsItsWatchersAndUnlinksItsViews) {
    Watcher* a = watcher("a");
    Watcher* b = watcher("b");
    QVDataRoot view;
    ASSERT_TRUE(view.linkTo(root.get(), "Top/Items"));
    root->watch(a->handle(), true);
    view.watch(b->handle(), true);
    root.reset();
    ASSERT_EQ(told(), (std::vector<std::string>{"a", "b"}));
    for (const Notice& n : log) {
        EXPECT_EQ(n.code, QVDataRoot::kTreeDeleted);
        EXPECT_EQ(n.path, "/Top");
    }
    EXPECT_EQ(view.getLinkSource(), nullptr);
    EXPECT_EQ(view.getFirstChild(), nullptr);
    EXPECT_FALSE(view.ownsTree());
    // The view's own entry stays; it is simply a view of nothing now.
    EXPECT_TRUE(view.watch(b->handle(), false));
    EXPECT_TRUE(view.notifyWatchers(0, "/x", 1, false));
}

TEST_F(NodeWatchers, ANodeThatLeavesTheTreeTakesTheViewsOfItsSubtreeWithIt) {
    Watcher* a = watcher("a");
    QVDataRoot onItems, onItem, onTop;
    ASSERT_TRUE(onItems.linkTo(root.get(), "Top/Items"));
    ASSERT_TRUE(onItem.linkTo(root.get(), "Top/Items/Item[1]"));
    ASSERT_TRUE(onTop.linkTo(root.get(), "Top"));
    onItem.watch(a->handle(), true);
    ASSERT_EQ(root->watchers().size(), 1u);
    items->detach();
    for (QVDataRoot* view : {&onItems, &onItem}) {
        EXPECT_EQ(view->getLinkSource(), nullptr);
        EXPECT_EQ(view->getFirstChild(), nullptr);
    }
    EXPECT_TRUE(root->watchers().empty()) << "the view's entry left the source's list";
    EXPECT_EQ(onTop.getFirstChild(), top) << "a view above the node stays";
    delete items;
    // Deleting an attached node does the same.
    QVDataNode* extra = add(top, "Extra");
    QVDataRoot onExtra;
    ASSERT_TRUE(onExtra.linkTo(root.get(), "Top/Extra"));
    delete extra;
    EXPECT_EQ(onExtra.getFirstChild(), nullptr);
    EXPECT_EQ(nodetest::dump(top), "Top=");
}
