#include "script/QVGameParamSys.h"

#include "platform/text/Format.h"

namespace {

constexpr QVParamDef kParams[] = {{QVGameParamSys::kSystemId, "SystemID", ""},
                                  {QVGameParamSys::kData1, "SystemData1", ""},
                                  {QVGameParamSys::kData2, "SystemData2", ""}};

constexpr QVValueWord kSystemWords[] = {{"FIN", 3},       {"SAVE", 4},         {"LOAD", 5},
                                        {"RELOADSRC", 8}, {"SAVEFILEEACH", 9}, {"MSGSHOW", 11},
                                        {"MSGHIDE", 12}};

}  // namespace

QVGameParamSys::QVGameParamSys() {
    registerDefaults();
}

QVParamTable QVGameParamSys::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamSys::setTextByName(const char* name, const char* text) {
    if (getParamId(name) == kSystemId) return setWord(kSystemId, kSystemWords, text);
    return QVTableStatement::setTextByName(name, text);
}

bool QVGameParamSys::checkParams(const std::vector<std::string>& names, std::string* error) {
    if (names.empty() || names.size() > 3) {
        if (error)
            *error = plat::format("invalid parameter. count unmatch. count=%d",
                                  static_cast<int>(names.size()));
        return false;
    }
    if (!requireName(names, "SystemID", error)) return false;
    return QVTableStatement::checkParams(names, error);
}
