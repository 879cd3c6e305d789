#include "script/QVGameParamTrigger.h"

#include "script/QVParamTable.h"

namespace {

constexpr QVParamDef kParams[] = {
    {QVGameParamTrigger::kMode, "MODE", "1"},
    {QVGameParamTrigger::kName, "NAME", ""},
    {QVGameParamTrigger::kCallback, "CALLBACK", ""},
    {QVGameParamTrigger::kDelayTime, "DelayTime", ""},
    {QVGameParamTrigger::kSubName, "SubName", nullptr},
};

constexpr QVValueWord kModeWords[] = {{"ADDMENU", QVGameParamTrigger::kModeAddMenu},
                                      {"LINKCCP", QVGameParamTrigger::kModeLinkControl},
                                      {"TIMER", QVGameParamTrigger::kModeTimer},
                                      {"LINKNETRECV", QVGameParamTrigger::kModeLinkNetReceive}};

}  // namespace

QVGameParamTrigger::QVGameParamTrigger() {
    registerDefaults();
}

QVParamTable QVGameParamTrigger::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamTrigger::acceptsStoredId(int id) const {
    return QVTableStatement::acceptsStoredId(id) || id == kSubName;
}

bool QVGameParamTrigger::setTextByName(const char* name, const char* text) {
    if (!name || !text) return false;
    int id = getParamId(name);
    if (id == kMode) {
        int mode = QVParamTable::wordNumber(kModeWords, text, 0);
        return mode != 0 && setInt(kMode, mode);
    }
    if (id == kSubName) return addText(id, text);
    return QVTableStatement::setTextByName(name, text);
}
