#include "script/QVGameParamMusic.h"

namespace {

constexpr QVParamDef kParams[] = {{QVGameParamMusic::kKindId, "Type", "1"},
                                  {QVGameParamMusic::kAction, "Action", "2"},
                                  {QVGameParamMusic::kKeyword, "Keyword", ""}};

constexpr QVValueWord kTypeWords[] = {{"BGM", 1}, {"SE", 2}};
constexpr QVValueWord kActionWords[] = {{"Start", 1}, {"Stop", 2}};

}  // namespace

QVGameParamMusic::QVGameParamMusic() {
    registerDefaults();
}

QVParamTable QVGameParamMusic::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamMusic::setTextByName(const char* name, const char* text) {
    int id = getParamId(name);
    if (id == kKindId) return setWord(id, kTypeWords, text);
    if (id == kAction) return setWord(id, kActionWords, text);
    return QVTableStatement::setTextByName(name, text);
}
