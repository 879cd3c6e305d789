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

bool QVGameParamTrigger::registerDefaults() {
    return QVParamTable(kParams).registerDefaults(*this);
}

std::string QVGameParamTrigger::getParamName(int id) const {
    return QVParamTable(kParams).nameOf(id);
}

int QVGameParamTrigger::getParamId(const char* name) const {
    return QVParamTable(kParams).idOf(name);
}

bool QVGameParamTrigger::checkParamName(const char* name, const char* value, std::string* error) {
    return true;
}

bool QVGameParamTrigger::acceptsStoredId(int id) const {
    return QVStatement::acceptsStoredId(id) || id == kSubName;
}

bool QVGameParamTrigger::setTextByName(const char* name, const char* text) {
    if (!name || !text) return false;
    int id = getParamId(name);
    if (id == kMode) {
        int mode = QVParamTable::wordNumber(kModeWords, text, 0);
        return mode != 0 && setInt(kMode, mode);
    }
    if (id == kSubName) return addText(id, text);
    return QVStatement::setTextByName(name, text);
}
