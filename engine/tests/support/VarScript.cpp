#include "VarScript.h"

#include "engine/QVVarTable.h"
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
