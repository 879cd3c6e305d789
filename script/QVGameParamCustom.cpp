#include "script/QVGameParamCustom.h"

#include <cstdint>

#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/QVParamTable.h"
#include "script/VarSyntax.h"

namespace {

constexpr QVParamDef kParams[] = {
    {QVGameParamCustom::kAction, "Action", "0"},
    {QVGameParamCustom::kMode, "Mode", nullptr},
    {QVGameParamCustom::kResId, "ResID", ""},
    {QVGameParamCustom::kDllName, "DLLName", nullptr},
    {QVGameParamCustom::kVarlistCount, "VarlistCount", "0"},
    {QVGameParamCustom::kX, "X", nullptr},
    {QVGameParamCustom::kY, "Y", nullptr},
    {QVGameParamCustom::kCX, "CX", nullptr},
    {QVGameParamCustom::kCY, "CY", nullptr},
    {QVGameParamCustom::kResIdListCount, "ResIdListCount", "0"},
    {QVGameParamCustom::kEnable, "Enable", nullptr},
    {QVGameParamCustom::kParentResId, "ParentResID", nullptr},
    {QVGameParamCustom::kDrawMode, "DrawMode", nullptr},
    {QVGameParamCustom::kVisible, "Visible", nullptr},
    {QVGameParamCustom::kVarlistBase, "Varlist", nullptr},
    {QVGameParamCustom::kResIdListBase, "ResIdList", nullptr},
};

constexpr QVValueWord kActionWords[] = {
    {"Startup", 1},  {"Update", 2}, {"Finaly", 3},  {"Enable", 4},
    {"ModalDlg", 5}, {"KeySet", 6}, {"Visible", 7},
};

struct ActionNames {
    std::vector<const char*> required;
    std::vector<const char*> allowed;
};

ActionNames namesOf(int action) {
    switch (action) {
        case 1:
            return {{"Action", "DLLName", "X", "Y", "CX", "CY", "ResID", "Varlist"},
                    {"Enable", "ParentResID", "DrawMode"}};
        case 2:
        case 5:
            return {{"Action", "ResID", "Varlist"}, {}};
        case 3:
        case 6:
            return {{"Action", "ResID"}, {}};
        case 4:
            return {{"Action", "ResIdList", "Enable"}, {}};
        default:
            return {{"Action", "ResIdList", "Visible"}, {}};
    }
}

bool inControlRange(int id) {
    return id >= QVGameParamCustom::kFirstControlId && id < QVGameParamCustom::kControlIdEnd;
}

}  // namespace

QVGameParamCustom::QVGameParamCustom() {
    registerDefaults();
}

QVParamTable QVGameParamCustom::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamCustom::acceptsStoredId(int id) const {
    return QVTableStatement::acceptsStoredId(id) || (id >= kMode && id <= kVisible) ||
           (id >= kVarlistBase && id < kVarlistBase + kMaxListItems) ||
           (id >= kResIdListBase && id < kResIdListBase + kMaxListItems);
}

bool QVGameParamCustom::setTextByName(const char* name, const char* text) {
    if (!name || !text) return false;
    int id = getParamId(name);
    switch (id) {
        case kVarlistBase:
            return setList(text, kVarlistBase, kVarlistCount);
        case kResIdListBase:
            return setList(text, kResIdListBase, kResIdListCount);
        case kAction: {
            int action = QVParamTable::wordNumber(kActionWords, text, 0);
            return action != 0 && setInt(kAction, action);
        }
        case kEnable:
            return addInt(kEnable, isOnText(text) ? 1 : 0);
        case kVisible:
            return addInt(kVisible, plat::text::equalsNoCase(text, "Hide") ? 2 : 1);
        default:
            return id != kLineId && addText(id, text);
    }
}

bool QVGameParamCustom::setList(const char* text, int base, int countId) {
    std::vector<std::string> items;
    int count = 1;
    splitText(text, ";", count, items);
    if (items.empty() || items.size() > kMaxListItems) return false;
    for (size_t k = 0; k < items.size(); ++k) {
        std::string item = items[k];
        trimLeftSet(item, L" \t");
        trimRightSet(item, L" \t");
        if (!addText(base + static_cast<int>(k), item.c_str())) return false;
    }
    return setInt(countId, static_cast<int>(items.size()));
}

bool QVGameParamCustom::checkParams(const std::vector<std::string>& names, std::string* error) {
    int action = getIntValue(kAction);
    if (action < kActionStartup || action > kActionVisible) {
        if (error) *error = plat::format("not define Action(%d)", action);
        return false;
    }
    ActionNames table = namesOf(action);
    for (const char* name : table.required) {
        if (QVParamTable::hasName(names, name)) continue;
        if (error) *error = plat::format("not define parameter. name=%s", name);
        return false;
    }
    for (const std::string& name : names) {
        bool known = false;
        for (const char* n : table.required) known = known || plat::text::equalsNoCase(name, n);
        for (const char* n : table.allowed) known = known || plat::text::equalsNoCase(name, n);
        if (!known) {
            if (error) *error = plat::format("invalid define parameter. name=%s", name.c_str());
            return false;
        }
    }
    if (!checkControlIds(action, error)) return false;
    if (action == kActionStartup && !checkPlacement(error)) return false;
    if ((action == kActionStartup || action == kActionUpdate) && getIntValue(kVarlistCount) <= 0) {
        if (error) *error = "not define varlist";
        return false;
    }
    return true;
}

// Every checked id must name a control; only a parent may also be the
// message window.
bool QVGameParamCustom::checkControlIds(int action, std::string* error) const {
    auto bad = [&](int id, bool listItem) {
        if (error)
            *error = listItem ? plat::format("invalid resId = %d(range:%d-%d)", id, kFirstControlId,
                                             kControlIdEnd)
                              : plat::format("invalid resId = %d(range:%d - %d)", id,
                                             kFirstControlId, kControlIdEnd);
        return false;
    };
    switch (action) {
        case kActionStartup: {
            std::string parent;
            if (getText(kParentResId, parent) && !plat::text::equalsNoCase(parent, "MsgWnd") &&
                !inControlRange(toInt(parent)))
                return bad(toInt(parent), false);
            [[fallthrough]];
        }
        case kActionUpdate:
        case kActionFinish:
        case kActionKeySet:
            if (!inControlRange(getIntValue(kResId))) return bad(getIntValue(kResId), false);
            return true;
        case kActionEnable:
        case kActionVisible: {
            int count = getIntValue(kResIdListCount);
            for (int k = 0; k < count && k < kMaxListItems; ++k) {
                int id = getIntValue(kResIdListBase + k);
                if (!inControlRange(id)) return bad(id, true);
            }
            return true;
        }
        default:
            return true;
    }
}

bool QVGameParamCustom::checkPlacement(std::string* error) const {
    int64_t x = getIntValue(kX), y = getIntValue(kY), cx = getIntValue(kCX), cy = getIntValue(kCY);
    // A negative size would also pass the right and bottom edge tests.
    bool ok = x >= 0 && x <= 640 && y >= 0 && y <= 480 && cx >= 0 && x + cx <= 640 && cy >= 0 &&
              y + cy <= 480;
    if (!ok && error)
        *error =
            plat::format("invalid value. control pos(%d, %d), size(%d, %d)", static_cast<int>(x),
                         static_cast<int>(y), static_cast<int>(cx), static_cast<int>(cy));
    return ok;
}
