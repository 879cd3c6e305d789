#include "engine/controls/QVCtrlHostSite.h"

#include "engine/vars/QVVarParamValue.h"
#include "engine/vars/QVVarTable.h"

QVCtrlHostSite::~QVCtrlHostSite() = default;

// The values of statements everywhere: lists and trees as themselves, a
// variable by its type, an undefined one as nothing.
std::unique_ptr<QVParamValue> QVCtrlHostSite::makeParamValue(const std::string& text) {
    if (QVVarTable* scope = currentScope()) return ::makeParamValue(*scope, text);
    static const QVVarTable kNoVariables(nullptr, nullptr);
    return ::makeParamValue(kNoVariables, text);
}

bool QVCtrlHostSite::paramValueToBool(const QVParamValue& value) {
    return ::paramValueToBool(&value);
}
