#pragma once
// A control's own pictures, by name, and the names that failed to load. A
// failed name is asked for again at the control's next redraw after a change
// (forgetFailures), not at every draw of its 50 ms card tick: a failed lookup
// searches the game folder and costs a draw many times what drawing does.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "foundation/QVDib.h"

class QVCardPictureCache {
public:
    void clear() {
        pictures.clear();
        failed.clear();
    }
    void forgetFailures() { failed.clear(); }

    std::map<std::string, std::unique_ptr<QVDib>> pictures;
    std::set<std::string> failed;
};
