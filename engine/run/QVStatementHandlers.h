#pragma once
// The steps of the statements whose execution the run loop hands on: the
// variable statement, condition tests, selections, pictures, controls, data,
// system, network, triggers and function calls. Each answers whether the run
// stops at the statement. The defaults run the engine's own steps; those not
// built yet say so in the trace and let the run go on.
#include <string>

class QVStatement;
class QVGameEngine;
class QVVarTable;

class QVStatementHandlers {
public:
    virtual ~QVStatementHandlers();
    // The engine whose own steps the defaults run; the engine gives itself
    // when it takes the handlers. Without one the defaults do nothing.
    void attach(QVGameEngine* engine) { engine_ = engine; }

    virtual bool testCondition(QVVarTable& scope, QVStatement& condition);
    virtual void execVarStatement(QVVarTable& scope, QVStatement& statement);
    // Creates the selection's buttons; the run stops at a selection in any case.
    virtual bool execSelect(QVStatement& statement);
    // True when a transition started.
    virtual bool execPicture(QVStatement& statement);
    virtual bool execCustom(QVStatement& statement);
    virtual void execData(QVStatement& statement, int line);
    virtual bool execSystem(QVStatement& statement, bool& loaded);
    virtual void execTrigger(QVStatement& statement);
    virtual bool execNetwork(QVStatement& statement, bool& pendingJump, std::string& label);

protected:
    static void notRunYet(QVStatement& statement);
    QVGameEngine* engine_ = nullptr;
};
