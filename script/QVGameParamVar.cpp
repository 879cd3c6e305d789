#include "script/QVGameParamVar.h"

#include <algorithm>

#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/QVParamTable.h"
#include "script/ScriptCheck.h"
#include "script/StatementText.h"
#include "script/VarSyntax.h"

namespace {

constexpr QVParamDef kParams[] = {
    {QVGameParamVar::kVarMode, "VarMode", "2"},
    {QVGameParamVar::kLeftVar, "LeftVar", ""},
    {QVGameParamVar::kOperation, "VarOperation", "0"},
    {QVGameParamVar::kRightVar, "RightVar", ""},
};

constexpr QVValueWord kModeWords[] = {
    {"Def", 1},
    {"Set", 2},
    {"Remove", 3},
    {"Inc", 4},
    {"Size", 5},
    {"Add", 6},
    {"Del", 7},
    {"DefStrage", 11},
    {"ConstList", 12},
    {"List", 12},
    {"ListStrage", 12},
    {"CommonListStrage", 12},
    {"RandamNum", 13},
    {"ShuffleList", 14},
    {"DataHandle", 16},
    {"DataHandleStrage", 16},
    {"CommonDataHandleStrage", 16},
    {"BinaryStrage", 31},
    {"CommonDefStrage", 31},
};

// Storage kinds of list and data-handle variables.
constexpr QVValueWord kStorageWords[] = {
    {"ListStrage", 2},
    {"CommonListStrage", 3},
    {"DataHandleStrage", 2},
    {"CommonDataHandleStrage", 3},
};

}  // namespace

QVGameParamVar::QVGameParamVar() {
    registerDefaults();
}

bool QVGameParamVar::registerDefaults() {
    return QVParamTable(kParams).registerDefaults(*this);
}

std::string QVGameParamVar::getParamName(int id) const {
    return QVParamTable(kParams).nameOf(id);
}

int QVGameParamVar::getParamId(const char* name) const {
    return QVParamTable(kParams).idOf(name);
}

bool QVGameParamVar::checkParamName(const char* name, const char* value, std::string* error) {
    return true;
}

bool QVGameParamVar::acceptsStoredId(int id) const {
    return QVStatement::acceptsStoredId(id) || (id > kExprBase && id < 140000);
}

bool QVGameParamVar::setTextByName(const char* name, const char* text) {
    if (!name || !text) return false;
    if (plat::text::equalsNoCase(name, "VarMode")) return setMode(text);
    if (plat::text::equalsNoCase(name, "BEGIN"))
        return parseVarExpression(*this, text, kBeginBase, nullptr, nullptr);
    if (plat::text::equalsNoCase(name, "END")) {
        const char* value = plat::text::equalsNoCase(text, "MAX") ? "65535" : text;
        return parseVarExpression(*this, value, kEndBase, nullptr, nullptr);
    }
    // Everything else is the assignment element; the named parameters are
    // storage only.
    if (name[0] != '$') return false;
    return setAssignment(name, text);
}

bool QVGameParamVar::setMode(const char* word) {
    int mode = QVParamTable::wordNumber(kModeWords, word, 0);
    if (mode == 0) return false;
    setInt(kVarMode, mode);
    if (mode == kModeList || mode == kModeDataHandle) {
        int storage = QVParamTable::wordNumber(kStorageWords, word, 0);
        if (storage) addInt(kStorage, storage);
    }
    return true;
}

bool QVGameParamVar::setAssignment(std::string name, const std::string& value) {
    int listEdit = 0;
    if (plat::text::findChar(name, '<') != std::string::npos) {
        trimRightSet(name, L"< ");
        listEdit = kModeAdd;
    } else if (plat::text::findChar(name, '~') != std::string::npos) {
        trimRightSet(name, L"~ ");
        listEdit = kModeDel;
    }
    if (plat::text::findChar(name, '.') != std::string::npos) {
        if (!splitMemberRef(*this, name, kLeftVar)) return false;
    } else if (plat::text::findChar(name, '[') != std::string::npos &&
               plat::text::findChar(name, ']') != std::string::npos) {
        if (!splitIndexRef(*this, name, kLeftVar)) return false;
    } else if (!isVarName(name, 0) || !setText(kLeftVar, name.c_str())) {
        return false;
    }

    // The value's syntax follows the mode written before the element.
    int mode = getIntValue(kVarMode);
    if (mode == kModeInc) return setIncrement(value);
    if (mode == kModeList || mode == kModeShuffle) return setList(value);
    if (mode == kModeRandom) return setRange(value);
    if (plat::text::findChar(value, ':') != std::string::npos) return setRange(value);
    if (plat::text::findChar(value, ';') != std::string::npos) return setList(value);
    if (containsText(value, "++")) return setIncrement(value);
    if (!parseVarExpression(*this, value, kExprBase, nullptr, nullptr)) return false;
    if (listEdit) setInt(kVarMode, listEdit);
    return true;
}

bool QVGameParamVar::setIncrement(std::string value) {
    trimRightChar(value, L'+');
    return setText(kRightVar, value.c_str()) && setInt(kVarMode, kModeInc);
}

bool QVGameParamVar::setList(const std::string& value) {
    std::vector<std::string> items;
    int count = 1;
    if (!value.empty()) splitText(value.c_str(), ";", count, items);
    int stored = 0;
    for (const std::string& raw : items) {
        std::string item = trimVarText(raw);
        if (item.empty()) continue;
        if (stored >= kMaxListItems || !addText(kListItems + stored, item.c_str())) return false;
        ++stored;
    }
    return addInt(kListCount, stored);
}

bool QVGameParamVar::setRange(const std::string& value) {
    std::string low, high;
    if (!splitAtFirst(value.c_str(), ":", low, high)) return false;
    int a = 0, b = 0;
    if (parseDecimalInt(low, a) && parseDecimalInt(high, b)) {
        if (a == b) return false;
        addInt(kRangeLow, std::min(a, b));
        addInt(kRangeHigh, std::max(a, b));
    } else if ((!low.empty() && low[0] == '$') || (!high.empty() && high[0] == '$')) {
        if (!addText(kRangeLow, low.c_str()) || !addText(kRangeHigh, high.c_str())) return false;
    } else {
        return false;
    }
    return setInt(kVarMode, kModeRandom);
}

bool QVGameParamVar::isValidCheck(const QVVarDefinitions& definitions,
                                  const QVStatement* statement, std::string* error, int base,
                                  bool skipLeft) {
    int line = getLine(statement);
    auto checkRef = [&](int id, bool required) {
        std::string name;
        if (!statement->getText(id, name)) {
            if (!required) return true;
            traceOut("internal error. QVGameParamVar::isValidCheck 2");
            if (error) *error = plat::format("internal error. line=%d", line);
            return false;
        }
        if (name.empty() || name[0] != '$' ||
            isDefined(definitions, name, line, statement->hasParam(id + 1)))
            return true;
        if (error)
            *error = plat::format("not define variable. name=%s, line=%d", name.c_str(), line);
        return false;
    };
    if (!skipLeft && !checkRef(base + 2, true)) return false;
    if (!checkRef(base + 5, true)) return false;
    for (int id = base + 15; id < base + 1000 && statement->hasParam(id); id += 10)
        if (!checkRef(id, false)) return false;
    return true;
}
