/*
 * Forwards statement steps to the attached engine, or to the variable scope passed in, so that a
 * subclass can replace single steps and keep the rest. Without an engine the answers differ by
 * kind: selections, pictures and controls give false, while system and network statements give
 * true.
 */
#include "engine/run/QVStatementHandlers.h"

#include "engine/run/QVGameEngine.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVTraceManager.h"
#include "script/QVCondNode.h"
#include "script/QVStatement.h"

QVStatementHandlers::~QVStatementHandlers() = default;

void QVStatementHandlers::notRunYet(QVStatement& statement) {
    traceOut("[%d], statement not run. type=%d", QVStatement::getLine(&statement),
             statement.getTypeId());
}

bool QVStatementHandlers::testCondition(QVVarTable& scope, QVStatement& condition) {
    auto* node = dynamic_cast<QVCondNode*>(&condition);
    // A statement of another class counts as a false condition, and the trace names its line and
    // type.
    if (!node) {
        notRunYet(condition);
        return false;
    }
    return scope.testCondition(*node);
}

void QVStatementHandlers::execVarStatement(QVVarTable& scope, QVStatement& statement) {
    scope.execVarStatement(statement);
}

bool QVStatementHandlers::execSelect(QVStatement& statement) {
    QVGameEngine* engine = engine_;
    return engine && engine->selExec().execute(statement);
}

bool QVStatementHandlers::execPicture(QVStatement& statement) {
    QVGameEngine* engine = engine_;
    return engine && engine->execPicture(statement);
}

bool QVStatementHandlers::execCustom(QVStatement& statement) {
    QVGameEngine* engine = engine_;
    return engine && engine->ctrlHost().execCustom(statement);
}

void QVStatementHandlers::execData(QVStatement& statement, int line) {
    QVGameEngine* engine = engine_;
    // The engine can be there without a current scope; the data statement is then skipped as well.
    QVVarTable* scope = engine ? engine->currentScope() : nullptr;
    if (!scope) return;
    engine->dataExec().execData({*scope, engine->sources().folder(), engine->gameWindowHandle()},
                                statement, line);
}

bool QVStatementHandlers::execSystem(QVStatement& statement, bool& loaded) {
    QVGameEngine* engine = engine_;
    // With no engine the answer is true and loaded keeps the value the caller gave it.
    return !engine || engine->execSystem(statement, loaded);
}

void QVStatementHandlers::execTrigger(QVStatement& statement) {
    if (QVGameEngine* engine = engine_) engine->execTrigger(statement);
}

bool QVStatementHandlers::execNetwork(QVStatement& statement, bool& pendingJump,
                                      std::string& label) {
    QVGameEngine* engine = engine_;
    // As in execSystem, no engine means true, with pendingJump and label left untouched.
    return !engine || engine->execNetwork(statement, pendingJump, label);
}
