#pragma once
// @VAR: defines, assigns and edits script variables. The element $name=value
// carries most of its meaning; VarMode, BEGIN and END qualify it. The named
// parameters LeftVar, RightVar, VarOperation are storage only.
#include <vector>

#include "script/QVStatement.h"
#include "script/QVStatementTypes.h"
#include "script/QVVarDefinition.h"

class QVGameParamVar : public QVStatement {
public:
    static constexpr int kType = QVStatementType::kVar;
    static constexpr int kVarMode = 120001;
    static constexpr int kLeftVar = 120002;  // member or index part at + 1
    static constexpr int kOperation = 120004;
    static constexpr int kRightVar = 120005;  // expression record with base kExprBase
    static constexpr int kExprBase = 120000;
    static constexpr int kRangeLow = 130101;
    static constexpr int kRangeHigh = 130301;
    static constexpr int kListCount = 131000;
    static constexpr int kListItems = 131100;
    static constexpr int kStorage = 131200;
    static constexpr int kBeginBase = 132000;
    static constexpr int kEndBase = 133000;
    static constexpr int kMaxListItems = 99;

    // VarMode numbers.
    static constexpr int kModeDef = 1;
    static constexpr int kModeSet = 2;
    static constexpr int kModeRemove = 3;
    static constexpr int kModeInc = 4;
    static constexpr int kModeSize = 5;
    static constexpr int kModeAdd = 6;
    static constexpr int kModeDel = 7;
    static constexpr int kModeDefStorage = 11;
    static constexpr int kModeList = 12;
    static constexpr int kModeRandom = 13;
    static constexpr int kModeShuffle = 14;
    static constexpr int kModeDataHandle = 16;
    static constexpr int kModeBinaryStorage = 31;

    QVGameParamVar();

    bool checkParamName(const char* name, const char* value, std::string* error) override;
    bool setTextByName(const char* name, const char* text) override;
    bool registerDefaults() override;
    std::string getParamName(int id) const override;
    int getParamId(const char* name) const override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@VAR"; }
    bool acceptsStoredId(int id) const override;

    // Whether the left variable (unless skipped) and every "$" operand of
    // the expression record at base are defined before the statement's line.
    static bool isValidCheck(const QVVarDefinitions& definitions,
                             const QVStatement* statement, std::string* error, int base,
                             bool skipLeft);

private:
    bool setMode(const char* word);
    bool setAssignment(std::string name, const std::string& value);
    bool setList(const std::string& value);
    bool setRange(const std::string& value);
    bool setIncrement(std::string value);
};
