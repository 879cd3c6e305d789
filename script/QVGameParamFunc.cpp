#include "script/QVGameParamFunc.h"

#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/QVParamTable.h"
#include "script/VarSyntax.h"

namespace {

constexpr QVParamDef kParams[] = {
    {QVGameParamFunc::kMode, "Mode", "1"},
    {QVGameParamFunc::kName, "Name", ""},
    {QVGameParamFunc::kArgCount, "ArgCount", "0"},
    {QVGameParamFunc::kOption, "Option", nullptr},
};

constexpr QVValueWord kModeWords[] = {{"Call", QVGameParamFunc::kModeCall},
                                      {"Def", QVGameParamFunc::kModeDef},
                                      {"DynmCall", QVGameParamFunc::kModeDynamicCall}};

constexpr QVValueWord kOptionWords[] = {{"RESTORE", QVGameParamFunc::kRestore},
                                        {"DECCP", QVGameParamFunc::kDisableControl},
                                        {"HideCCP", QVGameParamFunc::kHideControl}};

// "Arg" and a decimal number from 0 to 99; -1 otherwise.
int argNumber(const char* name) {
    std::string text(name);
    if (text.size() < 4 || !plat::text::equalsNoCase(text.substr(0, 3), "Arg")) return -1;
    std::string digits = text.substr(3);
    int n = -1;
    if (digits[0] == '-' || !parseDecimalInt(digits, n) || n >= QVGameParamFunc::kMaxArgs)
        return -1;
    return n;
}

}  // namespace

QVGameParamFunc::QVGameParamFunc() {
    registerDefaults();
}

QVParamTable QVGameParamFunc::table() const {
    return QVParamTable(kParams);
}

std::string QVGameParamFunc::getParamName(int id) const {
    if (id >= kArgBase && id <= kArgBase + kMaxArgs) return plat::format("Arg%02d", id - kArgBase);
    return QVParamTable(kParams).nameOf(id);
}

int QVGameParamFunc::getParamId(const char* name) const {
    if (!name) return 0;
    int n = argNumber(name);
    if (n >= 0) return kArgBase + n;
    return QVParamTable(kParams).idOf(name);
}

int QVGameParamFunc::getKind() const {
    return getIntValue(kMode) == kModeDef ? kKindContainer : kKindPlain;
}

bool QVGameParamFunc::acceptsStoredId(int id) const {
    return QVTableStatement::acceptsStoredId(id) || id == kOption || id == kVarlistCount ||
           (id >= kArgBase && id < kArgBase + kMaxArgs) ||
           (id >= kVarlistBase && id < kVarlistBase + kMaxVarlist);
}

bool QVGameParamFunc::setTextByName(const char* name, const char* text) {
    if (!name || !text) return false;
    if (plat::text::equalsNoCase(name, "Varlist")) return setVarlist(text);
    int id = getParamId(name);
    if (id == kMode) {
        int mode = QVParamTable::wordNumber(kModeWords, text, 0);
        return mode != 0 && setInt(kMode, mode);
    }
    if (id == kOption) return setOption(text);
    return id != kLineId && addText(id, text);
}

bool QVGameParamFunc::setOption(const char* text) {
    std::vector<std::string> words;
    int count = 1;
    splitText(text, "|", count, words);
    int flags = 0;
    for (const std::string& word : words)
        flags |= QVParamTable::wordNumber(kOptionWords, word.c_str(), 0);
    return flags != 0 && addInt(kOption, flags);
}

bool QVGameParamFunc::setVarlist(const char* text) {
    std::vector<std::string> items;
    int count = 1;
    splitText(text, ";", count, items);
    std::vector<std::string> kept;
    for (std::string item : items) {
        trimLeftSet(item, L" ");
        trimRightSet(item, L" ");
        if (!item.empty()) kept.push_back(item);
    }
    if (kept.empty() || kept.size() > kMaxVarlist) return false;
    for (size_t k = 0; k < kept.size(); ++k)
        if (!addText(kVarlistBase + static_cast<int>(k), kept[k].c_str())) return false;
    return addInt(kVarlistCount, static_cast<int>(kept.size()));
}
