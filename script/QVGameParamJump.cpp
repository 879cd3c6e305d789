#include "script/QVGameParamJump.h"

namespace {

constexpr QVParamDef kParams[] = {{QVGameParamJump::kJumpId, "JumpID", ""}};

}  // namespace

QVGameParamJump::QVGameParamJump() {
    registerDefaults();
}

QVParamTable QVGameParamJump::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamJump::checkParams(const std::vector<std::string>& names, std::string* error) {
    return requireOnly(names, "JumpID", error);
}
