#include "engine/QVStatementHandlers.h"

#include "foundation/QVTraceManager.h"
#include "script/QVStatement.h"

QVStatementHandlers::~QVStatementHandlers() = default;

void QVStatementHandlers::notRunYet(QVStatement& statement) {
    traceOut("[%d], statement not run. type=%d", QVStatement::getLine(&statement), statement.getTypeId());
}

// FIXME: condition evaluation over the condition tree belongs to the variable
// expressions; until it is built every condition is false.
bool QVStatementHandlers::testCondition(QVVarTable&, QVStatement& condition) {
    notRunYet(condition);
    return false;
}

// FIXME: the variable statement's execution is built with the variable expressions.
void QVStatementHandlers::execVarStatement(QVVarTable&, QVStatement& statement) { notRunYet(statement); }

// FIXME: selection buttons and items are built with the selection's execution.
void QVStatementHandlers::execSelect(QVStatement& statement) { notRunYet(statement); }

// FIXME: the picture statement's layer requests are built with its execution;
// the game screen already takes them through QVGameWnd::setLayers.
bool QVStatementHandlers::execPicture(QVStatement& statement) {
    notRunYet(statement);
    return false;
}

// FIXME: the control host (plug-in controls) comes later.
bool QVStatementHandlers::execCustom(QVStatement& statement) {
    notRunYet(statement);
    return false;
}

// FIXME: data-node statements come with the data statement's execution.
void QVStatementHandlers::execData(QVStatement& statement, int) { notRunYet(statement); }

// FIXME: system statements (save, load, restart, window switches) come later.
bool QVStatementHandlers::execSystem(QVStatement& statement, bool&) {
    notRunYet(statement);
    return false;
}

// FIXME: triggers are registered by their own statement's execution, later.
void QVStatementHandlers::execTrigger(QVStatement& statement) { notRunYet(statement); }

// FIXME: network play comes with the network versus window.
bool QVStatementHandlers::execNetwork(QVStatement& statement, bool&, std::string&) {
    notRunYet(statement);
    return false;
}
