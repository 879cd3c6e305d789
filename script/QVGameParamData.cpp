#include "script/QVGameParamData.h"

#include <algorithm>

#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/VarSyntax.h"

namespace {

constexpr QVParamDef kParams[] = {
    {QVGameParamData::kMode, "Mode", ""},
    {QVGameParamData::kHandle, "Handle", ""},
    {QVGameParamData::kDllName, "DllName", nullptr},
    {QVGameParamData::kSrcName, "SrcName", nullptr},
    {QVGameParamData::kSrcHandle, "SrcHandle", nullptr},
    {QVGameParamData::kPath, "Path", nullptr},
    {QVGameParamData::kSrcPath, "SrcPath", nullptr},
    {QVGameParamData::kUpdate, "Update", nullptr},
    {QVGameParamData::kSaveName, "SaveName", nullptr},
    {QVGameParamData::kTarget, "Target", nullptr},
    {QVGameParamData::kOption, "Option", nullptr},
    {QVGameParamData::kNodeName, "NodeName", nullptr},
    {QVGameParamData::kOverWrite, "OverWrite", nullptr},
    {QVGameParamData::kCountVar, "CountVar", nullptr},
    {QVGameParamData::kData, "Data", nullptr},
    {QVGameParamData::kVar, "Var", nullptr},
};

constexpr QVValueWord kModeWords[] = {
    {"Create", 1}, {"Ref", 2},        {"Set", 3},   {"Get", 4},   {"Clone", 5},
    {"Remove", 6}, {"CreateNode", 7}, {"Count", 8}, {"Save", 10},
};

constexpr QVValueWord kTargetWords[] = {{"First", 1}, {"All", 9}};

struct ModeNeeds {
    int mode;
    std::vector<const char*> names;
    bool notifies;  // Update defaults to 1
};

const std::vector<ModeNeeds>& modeNeeds() {
    static const std::vector<ModeNeeds> needs = {
        {1, {"DllName", "SrcName"}, false},
        {2, {"SrcHandle", "Path"}, false},
        {3, {"Path"}, true},
        {4, {"Var", "Path"}, false},
        {5, {"SrcHandle", "SrcPath"}, true},
        {6, {"Path"}, true},
        {7, {"Path", "NodeName"}, true},
        {8, {"Path", "CountVar"}, false},
        {10, {"DllName", "SaveName"}, false},
    };
    return needs;
}

}  // namespace

int dataModeNumber(const char* text) {
    return QVParamTable::wordNumber(kModeWords, text, -1);
}

int dataTargetNumber(const char* text) {
    return QVParamTable::wordNumber(kTargetWords, text, -1);
}

QVGameParamData::QVGameParamData() {
    registerDefaults();
}

QVParamTable QVGameParamData::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamData::acceptsStoredId(int id) const {
    return QVTableStatement::acceptsStoredId(id) || !getParamName(id).empty();
}

bool QVGameParamData::setTextByName(const char* name, const char* text) {
    if (!name || !text) return false;
    int id = getParamId(name);
    if (id == kMode) return setWord(kMode, kModeWords, text);
    if (id == kTarget) return addInt(kTarget, dataTargetNumber(text));
    if (id == kOverWrite) return addInt(kOverWrite, isOnText(text) ? 1 : 0);
    return id != kLineId && addText(id, text);
}

bool QVGameParamData::checkParams(const std::vector<std::string>& names, std::string* error) {
    int mode = getIntValue(kMode);
    const ModeNeeds* needs = nullptr;
    for (const ModeNeeds& n : modeNeeds())
        if (n.mode == mode) needs = &n;
    if (needs && needs->notifies && !hasParam(kUpdate)) addInt(kUpdate, 1);
    std::vector<const char*> required = {"Mode", "Handle"};
    if (needs) required.insert(required.end(), needs->names.begin(), needs->names.end());
    for (const char* name : required)
        if (!requireName(names, name, error)) return false;
    return true;
}

bool QVGameParamData::storesTree() const {
    std::string option;
    return getText(kOption, option) && plat::text::equalsNoCase(option, "Store");
}

void QVGameParamData::setEmbeddedTree(const std::string& text) {
    tree_.assign(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
}

bool QVGameParamData::serialize(bool write, uint8_t* buffer, uint32_t& position, uint32_t size,
                                QVStatementFactory factory) {
    if (!QVTableStatement::serialize(write, buffer, position, size, factory)) return false;
    if (!storesTree()) return true;
    return serializeTree(write, buffer, position, size);
}

// A length field, then the tree text. The length comes from the file, so a
// read checks that the text lies inside the buffer before anything moves.
bool QVGameParamData::serializeTree(bool write, uint8_t* buffer, uint32_t& position,
                                    uint32_t size) {
    uint32_t length = tree_.length();
    if (write) {
        if (position > UINT32_MAX - 4 || length > UINT32_MAX - 4 - position) return false;
        if (buffer) {
            if (!fits(position, 4 + length, size)) return false;
            putU32(buffer + position, length);
            if (length) std::copy(tree_.data(), tree_.data() + length, buffer + position + 4);
        }
        position += 4 + length;
        return true;
    }
    tree_.clear();
    if (!buffer || !fits(position, 4, size)) return false;
    length = getU32(buffer + position);
    if (!fits(position + 4, length, size)) return false;
    if (length) tree_.assign(buffer + position + 4, length);
    position += 4 + length;
    return true;
}

bool QVGameParamData::checkHandle(int id, const QVVarDefinitions& definitions, std::string* error,
                                  int line) const {
    std::string name;
    getText(id, name);
    // The first definition before the use decides.
    if (const QVVarDefinition* d =
            definitions.find(name, [&](const QVVarDefinition& d) { return d.line < line; })) {
        if (d->isDataHandle) return true;
        if (error)
            *error = plat::format("Not DataHandle. variable name=%s,line=%d", name.c_str(), line);
        return false;
    }
    if (error)
        *error = plat::format("not define variable for @Data. name=%s,line=%d", name.c_str(), line);
    return false;
}
