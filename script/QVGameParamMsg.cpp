#include "script/QVGameParamMsg.h"

#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/StatementText.h"

namespace {

constexpr QVParamDef kParams[] = {
    {QVGameParamMsg::kMessage, "Message", ""},
    {QVGameParamMsg::kMode, "Mode", "1"},
    {QVGameParamMsg::kVarStr, "VarStr", ""},
};

constexpr QVValueWord kModeWords[] = {{"Var", QVGameParamMsg::kModeVar},
                                      {"Ext", QVGameParamMsg::kModeExt}};

}  // namespace

QVGameParamMsg::QVGameParamMsg() {
    registerDefaults();
}

QVParamTable QVGameParamMsg::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamMsg::setTextByName(const char* name, const char* text) {
    int id = getParamId(name);
    if (id == kMode) return setInt(kMode, QVParamTable::wordNumber(kModeWords, text, kModeText));
    if (id == kMessage && text) return setMessage(text, nullptr);
    return QVTableStatement::setTextByName(name, text);
}

// A message is stored with its break tags as line feeds, ending in one.
bool QVGameParamMsg::setMessage(const std::string& text, std::string* error) {
    if (text.empty()) return false;
    std::string message = text;
    replaceBreakTags(message);
    if (message.back() != '\n') message += '\n';
    if (setText(kMessage, message.c_str())) return true;
    if (error) *error = plat::format("too long message. length=%zu", message.size());
    return false;
}

bool QVGameParamMsg::checkParams(const std::vector<std::string>& names, std::string* error) {
    const char* needed = getIntValue(kMode) == kModeVar ? "VarStr" : "Message";
    if (!requireName(names, needed, error)) return false;
    return QVTableStatement::checkParams(names, error);
}

bool QVGameParamMsg::serializeText(bool write, std::string& text, int form, std::string* error) {
    if (write) {
        if (!QVTableStatement::serializeText(true, text, form, error)) return false;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        replaceBreakTags(text);
        return true;
    }
    if (form != kTextFormByName || containsText(text, "Message=") || containsText(text, "Mode="))
        return QVTableStatement::serializeText(false, text, form, error);
    return setMessage(text, error);
}
