#pragma once
// @WAIT: waits a number of seconds (-1 to 600), or for a signal.
#include "script/QVStatementTypes.h"
#include "script/QVTableStatement.h"

class QVGameParamWait : public QVTableStatement {
public:
    static constexpr int kType = QVStatementType::kWait;
    static constexpr int kWait = 100001;
    static constexpr int kMode = 100002;
    // The name a signal picks its wait by; no keyword of the script sets it yet.
    static constexpr int kName = 100003;
    static constexpr int kModeWait = 0;
    static constexpr int kModeSignal = 1;

    QVGameParamWait();

    bool setTextByName(const char* name, const char* text) override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@WAIT"; }

protected:
    QVParamTable table() const override;
};
