#pragma once
// The object that owns a data-node tree. Its node part is named "#root" and
// has no children of its own: the tree hangs from the top node. A linked root
// shows a subtree of another root's tree instead and owns nothing of it.
//
// The operations after QVDataNode's continue the fixed interface order.
#include <cstdint>
#include <string>
#include <vector>

#include "datanode/QVDataNode.h"
#include "datanode/QVNodeWatch.h"

class QVDataRoot : public QVDataNode {
public:
    QVDataRoot();
    // Deletes the watcher entries and, unless linked, the top node.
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
    virtual bool notifyWatchers(QVWindowHandle sender, const char* path, plat::WPARAM code,
                                bool ownListOnly);
    virtual bool isXml();

    // Set by the script engine before it notifies; never read here.
    int32_t changeLine = 0;

    const std::vector<QVNodeWatch*>& watchers() const { return watchers_; }
    const std::string& linkPath() const { return linkPath_; }

private:
    friend class QVDataNode;
    // Called when the top node is detached or deleted: the root lets go of it.
    void releaseTop(QVDataNode* node) {
        if (top_ == node && !linkSource_) top_ = nullptr;
    }
    bool updateWatchList(std::vector<QVNodeWatch*>& list, QVWindowHandle window, bool add);

    QVDataNode* top_ = nullptr;
    QVDataRoot* linkSource_ = nullptr;
    std::string linkPath_;
    std::vector<QVNodeWatch*> watchers_;
};
