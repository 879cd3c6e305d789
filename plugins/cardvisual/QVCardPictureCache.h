#pragma once
// A control's own pictures, by name, and the names that failed to load: a
// failed name is not tried again until the cache is emptied (the next load of
// the control's data), so the 50 ms draw never retries files that are missing.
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

    std::map<std::string, std::unique_ptr<QVDib>> pictures;
    std::set<std::string> failed;
};
