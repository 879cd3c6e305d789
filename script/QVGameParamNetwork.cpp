#include "script/QVGameParamNetwork.h"

#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/QVParamTable.h"
#include "script/VarSyntax.h"

namespace {

constexpr QVParamDef kParams[] = {
    {QVGameParamNetwork::kAction, "Action", "1"},
    {QVGameParamNetwork::kMyVar, "MyVar", nullptr},
    {QVGameParamNetwork::kYourVar, "YourVar", nullptr},
    {QVGameParamNetwork::kCallback, "CALLBACK", nullptr},
    {QVGameParamNetwork::kErrJumpId, "ErrJumpID", nullptr},
    {QVGameParamNetwork::kStatus, "Status", nullptr},
};

constexpr QVValueWord kActionWords[] = {{"NetReady", QVGameParamNetwork::kActionReady},
                                        {"VarSync", QVGameParamNetwork::kActionVarSync},
                                        {"Priority", QVGameParamNetwork::kActionPriority},
                                        {"DynmSerial", QVGameParamNetwork::kActionSerial}};

constexpr QVValueWord kStatusWords[] = {
    {"STARTUP", 21}, {"STARTUPACK", 22}, {"END", 24}, {"ATGAME", 31}, {"FINALY", 41}};

}  // namespace

QVGameParamNetwork::QVGameParamNetwork() {
    registerDefaults();
}

QVParamTable QVGameParamNetwork::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamNetwork::acceptsStoredId(int id) const {
    return QVTableStatement::acceptsStoredId(id) ||
           (id > kType * 100000 && id < (kType + 1) * 100000);
}

std::string QVGameParamNetwork::statusName(int number) {
    for (const QVValueWord& w : kStatusWords)
        if (w.number == number) return w.word;
    return {};
}

bool QVGameParamNetwork::setTextByName(const char* name, const char* text) {
    if (!name || !text) return false;
    if (name[0] == '$') return addVariable(name, text);
    if (plat::text::equalsNoCase(name, "Varlist")) return setVarlist(text);
    int id = getParamId(name);
    if (id == kAction) {
        int action = QVParamTable::wordNumber(kActionWords, text, 0);
        return action != 0 && setInt(kAction, action);
    }
    if (id == kStatus) {
        int status = QVParamTable::wordNumber(kStatusWords, text, 0);
        return status != 0 && addInt(kStatus, status);
    }
    return id != kLineId && addText(id, text);
}

bool QVGameParamNetwork::setVarlist(const char* text) {
    std::vector<std::string> items;
    int count = 1;
    splitText(text, ":", count, items);
    // Item 20 would sit on the first variable record's ids.
    if (items.empty() || items.size() > static_cast<size_t>(kMaxVarlist)) return false;
    for (size_t k = 0; k < items.size(); ++k)
        if (!addText(kVarlistBase + 100 * static_cast<int>(k), items[k].c_str())) return false;
    return addInt(kVarlistCount, static_cast<int>(items.size()));
}

bool QVGameParamNetwork::addVariable(const char* name, const char* text) {
    if (variables_ >= kMaxVarRecords || !isVarName(name, 0)) return false;
    int base = varRecord(variables_);
    bool compound = false;
    if (!addText(base + kRecordName, name) ||
        !parseVarExpression(*this, text, base, nullptr, &compound, kRecordOperands) ||
        !addInt(base + kRecordCompound, compound ? 1 : 0))
        return false;
    ++variables_;
    return true;
}

bool QVGameParamNetwork::checkParams(const std::vector<std::string>& names, std::string* error) {
    int action = getIntValue(kAction);
    std::vector<const char*> required;
    switch (action) {
        case kActionReady:
            required = {"ErrJumpID"};
            break;
        case kActionVarSync:
            required = {"Varlist"};
            break;
        case kActionPriority:
            required = {"MyVar", "YourVar"};
            break;
        case kActionSerial:
            required = {"Status"};
            break;
        default:
            if (error) *error = plat::format("not define action(%d)", action);
            return false;
    }
    bool anyVariable = false;
    for (const std::string& n : names)
        if (!n.empty() && n[0] == '$') anyVariable = true;
    for (const char* name : required) {
        if (QVParamTable::hasName(names, name)) continue;
        if (action == kActionSerial && anyVariable) continue;
        if (error) *error = plat::format("not define parameter. name=%s", name);
        return false;
    }
    if (action == kActionSerial && variables_ > 0) addInt(kVarCount, variables_);
    return true;
}
