#include "VarScript.h"

#include "engine/vars/QVVarTable.h"
#include "script/CondParser.h"
#include "script/StatementFactory.h"

std::unique_ptr<QVGameParamVar> varStatement(const std::string& mode, const std::string& name,
                                             const std::string& value, const VarParams& extra) {
    auto statement = std::make_unique<QVGameParamVar>();
    if (!mode.empty() && !statement->setTextByName("VarMode", mode.c_str())) return nullptr;
    if (!statement->setTextByName(name.c_str(), value.c_str())) return nullptr;
    for (const auto& [key, text] : extra) {
        if (!statement->setTextByName(key.c_str(), text.c_str())) return nullptr;
    }
    return statement;
}

bool runVar(QVVarTable& scope, const std::string& mode, const std::string& name,
            const std::string& value, const VarParams& extra) {
    auto statement = varStatement(mode, name, value, extra);
    if (!statement) return false;
    return scope.execVarStatement(*statement);
}

std::unique_ptr<QVCondNode> condition(const std::string& text) {
    std::string error;
    return std::unique_ptr<QVCondNode>(parseCondition(text, createStatementByKeyword, &error));
}

std::string show(const QVVarEntry* entry) {
    if (!entry) return "undefined";
    switch (entry->type) {
        case QVVarEntry::kTypeNumber:
            return "num " + std::to_string(entry->number);
        case QVVarEntry::kTypeText:
            return "text '" + entry->text + "'";
    }
    return "none";
}

std::vector<std::string> itemsOf(const QVVarTable& scope, const std::string& name) {
    std::vector<std::string> items;
    if (QVVarValue* value = scope.findComplexValue(name)) value->getItems(items);
    return items;
}
