#pragma once
// One watcher entry of a root: the window to tell of changes, the root it
// registered on and a node path. A copy travels with each change notice and
// the receiving window deletes it.
#include <string>

#include "platform/ui/Types.h"

class QVDataRoot;

// Watchers are held by handle, so a notice to a window that is gone is dropped.
using QVWindowHandle = plat::HWND;

class QVNodeWatch final {
public:
    QVNodeWatch() = default;
    QVNodeWatch(QVWindowHandle w, QVDataRoot* r, std::string p)
        : window(w), root(r), path(std::move(p)) {}
    QVNodeWatch(const QVNodeWatch&) = delete;
    QVNodeWatch& operator=(const QVNodeWatch&) = delete;

    // The one virtual operation: copies window, root and path.
    virtual void assign(const QVNodeWatch& other);

    QVWindowHandle window = 0;
    QVDataRoot* root = nullptr;  // not owned
    std::string path;
};
