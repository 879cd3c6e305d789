#include "engine/vars/QVVarNode.h"

#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/TextUtil.h"
#include "script/QVStatement.h"

QVVarNode::~QVVarNode() {
    releaseTree();
}

void QVVarNode::releaseTree() {
    QVDataRoot* tree = tree_;
    tree_ = nullptr;
    if (!tree) return;
    // A view's watchers are also registered on its source tree, which lives
    // on; they must not stay behind there. They hold the view itself, which
    // goes now, so they are told as the watchers of a deleted tree are.
    if (tree->getLinkSource()) {
        std::string path;
        tree->getPath(path);
        tree->notifyWatchers(0, path.c_str(), QVDataRoot::kTreeDeleted, true);
        std::vector<QVWindowHandle> windows;
        for (const QVNodeWatch* watch : tree->watchers()) windows.push_back(watch->window);
        for (QVWindowHandle window : windows) tree->watch(window, false);
    }
    delete tree;
}

bool QVVarNode::setup(QVStatement&) {
    return true;
}
std::string QVVarNode::getValue() {
    return "";
}
bool QVVarNode::advance() {
    return true;
}
std::string QVVarNode::index(int) {
    return "";
}

void QVVarNode::memberAccess(QVVarTable& scope, QVVarEntry& entry, QVStatement* statement,
                             int paramId, int flags, int* outFlags) {
    std::string path;
    if (statement && statement->getText(paramId + 1, path)) {
        QVDataRoot* root = nullptr;
        QVDataNode* node = nullptr;
        if (scope.findNode(name(), path, root, node, this)) {
            if (flags & kAccessRead) {
                const char* value = node->getValue();
                if (isNumber(value)) {
                    entry.type = QVVarEntry::kTypeNumber;
                    entry.number = toInt(value);
                } else {
                    entry.type = QVVarEntry::kTypeText;
                    entry.text = value;
                }
            } else {
                node->setValue(entry.valueText().c_str());
            }
        } else {
            entry.type = QVVarEntry::kTypeNone;
            entry.text.clear();
            entry.number = 0;
        }
        if (outFlags) *outFlags |= 0x10;
    }
    if (outFlags) *outFlags |= 0x08;
}

int QVVarNode::getKind() const {
    return kKindNode;
}
bool QVVarNode::acceptsItems() const {
    return false;
}

void QVVarNode::setTree(QVDataRoot* tree) {
    if (tree == tree_) return;
    releaseTree();
    tree_ = tree;
}

bool QVVarNode::isReference() const {
    return tree_ && !tree_->ownsTree();
}
