#pragma once
// @LABEL: a jump target.
#include "script/QVStatementTypes.h"
#include "script/QVTableStatement.h"

class QVGameParamLabel : public QVTableStatement {
public:
    static constexpr int kType = QVStatementType::kLabel;
    static constexpr int kLabelId = 60001;

    QVGameParamLabel();

    bool checkParams(const std::vector<std::string>& names, std::string* error) override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@LABEL"; }

protected:
    QVParamTable table() const override;
};
