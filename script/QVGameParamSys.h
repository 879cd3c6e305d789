#pragma once
// @SYS: system requests (end, save, load, reload, message window).
#include "script/QVStatementTypes.h"
#include "script/QVTableStatement.h"

class QVGameParamSys : public QVTableStatement {
public:
    static constexpr int kType = QVStatementType::kSystem;
    static constexpr int kSystemId = 990001;
    static constexpr int kData1 = 990002;
    static constexpr int kData2 = 990003;

    QVGameParamSys();

    bool checkParams(const std::vector<std::string>& names, std::string* error) override;
    bool setTextByName(const char* name, const char* text) override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@SYS"; }

protected:
    QVParamTable table() const override;
};
