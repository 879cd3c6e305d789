#include "script/QVParamTable.h"

#include "foundation/QVObject.h"

#include <string_view>
#include <utility>
#include "platform/text/Cp932.h"

bool QVParamTable::registerDefaults(QVObject& bag) const {
    // Every statement the reader makes starts here: the defaults go in at once.
    constexpr size_t kBatch = 64;
    std::pair<int32_t, std::string_view> batch[kBatch];
    size_t n = 0;
    for (const QVParamDef& def : defs_) {
        if (!def.defaultText) continue;
        if (n == kBatch) {
            bag.addTexts(batch, n);
            n = 0;
        }
        batch[n++] = {def.id, def.defaultText};
    }
    bag.addTexts(batch, n);
    return true;
}

int QVParamTable::idOf(const char* name) const {
    if (!name) return 0;
    const std::string_view given(name);
    for (const QVParamDef& def : defs_)
        if (plat::text::equalsNoCase(def.name, given)) return def.id;
    return 0;
}

std::string QVParamTable::nameOf(int id) const {
    for (const QVParamDef& def : defs_)
        if (def.id == id) return std::string(def.name);
    return {};
}

int QVParamTable::wordNumber(std::span<const QVValueWord> words, const char* text, int fallback) {
    if (!text) return fallback;
    for (const QVValueWord& w : words)
        if (plat::text::equalsNoCase(w.word, text)) return w.number;
    return fallback;
}

bool QVParamTable::hasName(const std::vector<std::string>& names, const char* name) {
    for (const std::string& n : names)
        if (plat::text::equalsNoCase(n, name)) return true;
    return false;
}
