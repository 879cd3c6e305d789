#pragma once
// The object that owns a data-node tree. Its node part is named "#root" and
// has no children of its own: the tree hangs from the top node. A linked root
// shows a subtree of another root's tree instead and owns nothing of it.
//
// The operations after QVDataNode's continue the fixed interface order.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datanode/QVDataNode.h"
#include "datanode/QVNodeWatch.h"

class QVDataRoot : public QVDataNode {
public:
    QVDataRoot();
    // Tells the watchers of an owned tree that it goes (kTreeDeleted), unlinks
    // the views of this root, takes a view's entries out of its source's list,
    // then deletes the watcher entries and, unless linked, the top node.
    ~QVDataRoot() override;

    QVDataNode* getChild(int index) override;
    const char* getTag() override;
    int16_t getIndex() override;
    QVDataNode* getFirstChild() override;
    // The child becomes the top node, replacing (and deleting) the old one.
    // Refused while linked.
    void addChild(QVDataNode* child) override;
    int getChildCount() override;
    // Nothing for an owning root; a linked root puts its link path in front.
    void getPath(std::string& path) override;

    // A new unattached node of this root's family; may be null.
    virtual QVDataNode* createNode(const char* name);
    virtual QVDataRoot* createRoot();
    virtual bool ownsTree();
    virtual QVDataRoot* getLinkSource();
    // A new plain root owning a deep copy of the top node; null when the copy
    // cannot be made.
    virtual QVDataRoot* cloneTree();
    // Makes this empty root a view of the node that path names in source.
    virtual bool linkTo(QVDataRoot* source, const char* path);
    virtual bool watch(QVWindowHandle window, bool add);
    // Sends WM_QV_NODECHANGED (wParam code, lParam a new QVNodeWatch copy the
    // receiver deletes) to every watcher but sender, on the source's list when
    // linked unless ownListOnly. Windows that are gone are dropped from the
    // list, their copy freed here; a window that unregisters meanwhile is not
    // told. Notices sent from inside notices nest at most kMaxNoticeDepth
    // deep, so watchers that answer a change with a change cannot recurse
    // without end. Always true.
    virtual bool notifyWatchers(QVWindowHandle sender, const char* path, plat::WPARAM code,
                                bool ownListOnly);
    virtual bool isXml();

    // Set by the script engine before it notifies; never read here.
    int32_t changeLine = 0;

    // Change code (high word) of the last notice a tree sends before it is
    // deleted: watchers then drop every node value that points into it. This
    // is how a node value is kept from outliving its tree silently.
    static constexpr plat::WPARAM kTreeDeleted = 0x30000;
    static constexpr int kMaxNoticeDepth = 4;

    const std::vector<QVNodeWatch*>& watchers() const { return watchers_; }
    const std::string& linkPath() const { return linkPath_; }

private:
    friend class QVDataNode;
    // Called when the top node is detached or deleted: the root lets go of it.
    void releaseTop(QVDataNode* node) {
        if (top_ == node && !linkSource_) top_ = nullptr;
    }
    bool updateWatchList(std::vector<QVNodeWatch*>& list, QVWindowHandle window, bool add);

    // The views linked to this root let go of it when it is deleted; a
    // deleted view takes its entries out of this root's list.
    void forgetView(QVDataRoot* view);
    // Unlinks the views whose top node is node or lies below it, as node
    // leaves this tree; views of those views too.
    void dropViewsInto(QVDataNode* node);
    // Every view of this root and of its views, each with the root it is
    // listed in: all of them show nodes of this tree.
    std::vector<std::pair<QVDataRoot*, QVDataRoot*>> viewFamily() const;
    void unlinkView(QVDataRoot* view);
    void sendTreeDeleted();

    QVDataNode* top_ = nullptr;
    QVDataRoot* linkSource_ = nullptr;
    std::string linkPath_;
    std::vector<QVNodeWatch*> watchers_;
    std::vector<QVDataRoot*> views_;
    int noticeDepth_ = 0;
};
