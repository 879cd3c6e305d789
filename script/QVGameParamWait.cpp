#include "script/QVGameParamWait.h"

#include "script/VarSyntax.h"

namespace {

constexpr QVParamDef kParams[] = {{QVGameParamWait::kWait, "Wait", "0"},
                                  {QVGameParamWait::kMode, "Mode", "0"}};

constexpr QVValueWord kModeWords[] = {{"Signal", QVGameParamWait::kModeSignal}};

}  // namespace

QVGameParamWait::QVGameParamWait() {
    registerDefaults();
}

QVParamTable QVGameParamWait::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamWait::setTextByName(const char* name, const char* text) {
    int id = getParamId(name);
    if (id == kMode) return setInt(kMode, QVParamTable::wordNumber(kModeWords, text, kModeWait));
    if (id == kWait) {
        // Digits with an optional leading "-", from -1 to 600.
        int seconds = 0;
        return text && parseDecimalInt(text, seconds) && seconds >= -1 && seconds <= 600 &&
               setInt(kWait, seconds);
    }
    return QVTableStatement::setTextByName(name, text);
}
