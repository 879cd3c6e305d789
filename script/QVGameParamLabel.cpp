#include "script/QVGameParamLabel.h"

namespace {

constexpr QVParamDef kParams[] = {{QVGameParamLabel::kLabelId, "LabelID", ""}};

}  // namespace

QVGameParamLabel::QVGameParamLabel() {
    registerDefaults();
}

QVParamTable QVGameParamLabel::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamLabel::checkParams(const std::vector<std::string>& names, std::string* error) {
    return requireOnly(names, "LabelID", error);
}
