#pragma once
// @CONDITION: every node of a parsed condition, and the @COND / @WHILE
// statement line. A root holds the prefix, a value node one comparison.
#include "script/QVCondNode.h"
#include "script/QVStatementTypes.h"

class QVGameParamCond : public QVCondNode {
public:
    static constexpr int kType = QVStatementType::kCondition;
    static constexpr int kPrefix = 140000;
    static constexpr int kIfMode = 140001;
    static constexpr int kLeft = 140002;   // member or index part at + 1
    static constexpr int kRight = 140005;  // member or index part at + 1
    static constexpr int kNodeKind = 140007;
    static constexpr int kChainKind = 140008;
    // Comparison operators (IfMode).
    static constexpr int kNotEqual = 0;
    static constexpr int kEqual = 1;
    static constexpr int kGreater = 2;
    static constexpr int kLess = 3;
    static constexpr int kGreaterEqual = 4;
    static constexpr int kLessEqual = 5;
    static constexpr int kAlways = 9;

    QVGameParamCond();

    bool registerDefaults() override;
    std::string getParamName(int id) const override;
    int getParamId(const char* name) const override;
    int getTypeId() const override { return kType; }
    bool acceptsStoredId(int id) const override;
    bool initCondition(int nodeKind, int chainKind, const std::string& text,
                       std::string* error) override;

private:
    bool readComparison(const std::string& text, std::string* error);
    bool storeOperand(const std::string& operand, int id);
};
