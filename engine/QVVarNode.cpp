#include "engine/QVVarNode.h"

#include "datanode/QVDataRoot.h"

QVVarNode::~QVVarNode() {
    delete tree_;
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

void QVVarNode::memberAccess(QVVarTable&, QVVarEntry&, QVStatement*, int, int, int* outFlags) {
    // FIXME: reading and writing a node by its path needs the scope's node
    // lookup, which comes with variable references; until then a handle only
    // reports what it is.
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
    delete tree_;
    tree_ = tree;
}

bool QVVarNode::isReference() const {
    return tree_ && !tree_->ownsTree();
}
