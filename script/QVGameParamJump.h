#pragma once
// @JUMP: jumps to a label; a JumpID beginning with "$" names a variable that
// holds the label.
#include "script/QVStatementTypes.h"
#include "script/QVTableStatement.h"

class QVGameParamJump : public QVTableStatement {
public:
    static constexpr int kType = QVStatementType::kJump;
    static constexpr int kJumpId = 80001;

    QVGameParamJump();

    bool checkParams(const std::vector<std::string>& names, std::string* error) override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@JUMP"; }

protected:
    QVParamTable table() const override;
};
