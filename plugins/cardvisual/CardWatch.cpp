/*
 * Finds a node's root by its tag before casting to it, and drops the old registration even when
 * the new node leads to no root.
 */
#include "plugins/cardvisual/CardWatch.h"

#include "datanode/QVDataRoot.h"

bool CardWatch::watch(plat::HWND window, QVDataNode* node) {
    QVDataNode* top = node ? node->getRoot() : nullptr;
    QVDataRoot* root = top && isRootTag(top->getTag()) ? static_cast<QVDataRoot*>(top) : nullptr;
    if (root != root_) unwatch(window);
    if (!root) return false;
    root_ = root;
    return root->watch(window, true);
}

void CardWatch::unwatch(plat::HWND window) {
    if (root_) root_->watch(window, false);
    root_ = nullptr;
}
