/*
 * Turns one parameter text into an owned, typed value and reads such a value back as a bool. A "$"
 * text is looked up through the scope, and the value made from it carries that text as its name,
 * which is what QVVarTable::applyParams needs to store a value back. Literals get an empty name,
 * which applyParams skips.
 */
#include "engine/vars/QVVarParamValue.h"

#include <vector>

#include "datanode/QVDataRoot.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "script/StatementText.h"

std::unique_ptr<QVParamValue> makeParamValue(const QVVarTable& scope, const std::string& text) {
    if (text.empty()) return std::make_unique<QVParamString>("", "");
    if (text[0] == '$') {
        const QVVarEntry* entry = scope.find(text);
        // The complex kinds are tested before the entry's type, because define gives an entry a
        // number or text type even when it has a complex value. Other kinds, such as a shuffle,
        // fall through to the number or text held in the entry.
        if (entry && entry->value && entry->value->getKind() == QVVarValue::kKindList) {
            std::vector<std::string> items;
            entry->value->getItems(items);
            return std::make_unique<QVParamList>(text, std::move(items));
        }
        if (entry && entry->value && entry->value->getKind() == QVVarValue::kKindNode)
            return std::make_unique<QVParamNode>(text,
                                                 static_cast<QVVarNode*>(entry->value)->tree());
        if (entry && entry->type == QVVarEntry::kTypeNumber)
            return std::make_unique<QVParamInt>(text, entry->number);
        if (entry && entry->type == QVVarEntry::kTypeText)
            return std::make_unique<QVParamString>(text, entry->text);
        traceOut("invalid varname. name=%s", text.c_str());
        return nullptr;
    }
    if (plat::text::equalsNoCase(text, "NULL")) return std::make_unique<QVParamNull>();
    if (isNumber(text.c_str())) return std::make_unique<QVParamInt>("", toInt(text));
    return std::make_unique<QVParamString>("", text);
}

bool paramValueToBool(const QVParamValue* value) {
    if (!value) return false;
    if (const auto* number = value->as<QVParamInt>()) return number->value != 0;
    if (const auto* text = value->as<QVParamString>()) return parseBoolText(text->value);
    return false;
}
