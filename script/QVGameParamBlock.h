#pragma once
// @BLOCK: the statements between "{" and "}". It has no parameters.
#include "script/QVStatement.h"
#include "script/QVStatementTypes.h"

class QVGameParamBlock : public QVStatement {
public:
    static constexpr int kType = QVStatementType::kBlock;

    bool registerDefaults() override { return true; }
    std::string getParamName(int id) const override { return {}; }
    int getParamId(const char* name) const override { return 0; }
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@BLOCK"; }
};
