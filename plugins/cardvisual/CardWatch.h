#pragma once
// A card control's registration on the tree it shows. It keeps the root it
// registered on, so a new configuration moves the registration instead of
// piling up a second one, and forgets a tree that tells it that it goes.
#include "platform/ui/Types.h"

class QVDataNode;
class QVDataRoot;

class CardWatch {
public:
    // Registers window on the root that node belongs to, after unregistering
    // from the previous one; false when node is under no root.
    bool watch(plat::HWND window, QVDataNode* node);
    void unwatch(plat::HWND window);
    // The tree went away: nothing of it may be touched, not even to unregister.
    void forget() { root_ = nullptr; }

private:
    QVDataRoot* root_ = nullptr;
};
