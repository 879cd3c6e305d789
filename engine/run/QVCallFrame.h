#pragma once
// A variable scope pushed for every entered block, condition, function call
// and trigger, with what the walk needs to return to its opener.
#include <cstdint>
#include <memory>

#include "engine/screen/QVScreenState.h"
#include "engine/vars/QVVarTable.h"

class QVParamSet;
class QVStatement;

class QVCallFrame : public QVVarTable {
public:
    QVCallFrame(QVVarTable* globalScope, QVVarTable* outerScope, QVStatement* opener)
        : QVVarTable(globalScope, outerScope), opener(opener) {}
    // Copies by-reference arguments back to the caller first.
    ~QVCallFrame() override;

    // A call: each argument's value (a "$" name gives that variable's value in
    // the caller scope) is defined under the definition's parameter name.
    void bindArguments(QVStatement* definition, QVStatement* call, QVVarTable* caller,
                       std::unique_ptr<QVScreenState> state);
    // A trigger: the set's numbers and texts, in order, become the parameters.
    void bindParams(QVStatement* definition, const QVParamSet* set,
                    std::unique_ptr<QVScreenState> state);
    // Every argument written as a "$" name gets its parameter's value back.
    void copyBack();

    QVStatement* opener = nullptr;
    QVVarTable* callerScope = nullptr;
    QVStatement* callStatement = nullptr;
    QVStatement* definition = nullptr;
    std::unique_ptr<QVScreenState> savedScreen;
    uint8_t chainState = 0;
    // The opener is considered again when the frame is popped (@While, or a
    // statement a trigger interrupted).
    uint8_t reenter = 0;
    int16_t controlId = 0;
};
