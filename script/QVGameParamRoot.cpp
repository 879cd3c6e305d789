#include "script/QVGameParamRoot.h"

namespace {

constexpr QVParamDef kParams[] = {{QVGameParamRoot::kAppId, "AppId", ""}};

}  // namespace

QVGameParamRoot::QVGameParamRoot() {
    registerDefaults();
}

QVParamTable QVGameParamRoot::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamRoot::acceptsStoredId(int id) const {
    return QVTableStatement::acceptsStoredId(id) || (id >= kScriptText && id <= kMessageLines);
}
