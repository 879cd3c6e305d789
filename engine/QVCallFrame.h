#pragma once
// A variable scope pushed for every entered block, condition, function call
// and trigger, with what the walk needs to return to its opener.
#include <cstdint>
#include <memory>

#include "engine/QVScreenState.h"
#include "engine/QVVarTable.h"

class QVStatement;

class QVCallFrame : public QVVarTable {
public:
    QVCallFrame(QVVarTable* globalScope, QVVarTable* outerScope, QVStatement* opener)
        : QVVarTable(globalScope, outerScope), opener(opener) {}
    ~QVCallFrame() override;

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
