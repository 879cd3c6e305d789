#include "engine/QVCtrlHostSite.h"

#include "engine/QVVarTable.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"

QVCtrlHostSite::~QVCtrlHostSite() = default;

std::unique_ptr<QVParamValue> QVCtrlHostSite::makeParamValue(const std::string& text) {
    if (plat::text::equalsNoCase(text, "NULL")) return std::make_unique<QVParamNull>();
    std::string name;
    std::string value = text;
    int32_t number = 0;
    bool isNumberVariable = false;
    if (!text.empty() && text[0] == '$') {
        QVVarTable* scope = currentScope();
        QVVarEntry* entry = scope ? scope->find(text) : nullptr;
        if (!entry) return std::make_unique<QVParamString>("", text);
        name = text;
        isNumberVariable = entry->type == QVVarEntry::kTypeNumber;
        number = entry->number;
        value = entry->valueText();
    }
    if (isNumberVariable) return std::make_unique<QVParamInt>(name, number);
    if (isNumber(value.c_str())) return std::make_unique<QVParamInt>(name, toInt(value));
    return std::make_unique<QVParamString>(name, value);
}

bool QVCtrlHostSite::paramValueToBool(const QVParamValue& value) {
    if (const auto* i = value.as<QVParamInt>()) return i->value != 0;
    if (const auto* s = value.as<QVParamString>())
        return plat::text::equalsNoCase(s->value, "true") ||
               (isNumber(s->value.c_str()) && toInt(s->value) != 0);
    return false;
}
