#pragma once
// @FUNC: a function definition (Mode Def, whose body is the braced block after
// it), a call, or a call by a name held in a variable.
#include "script/QVOpenTableStatement.h"
#include "script/QVStatementTypes.h"

class QVGameParamFunc : public QVOpenTableStatement {
public:
    static constexpr int kType = QVStatementType::kFunc;
    static constexpr int kMode = 10200001;
    static constexpr int kName = 10200002;
    static constexpr int kArgCount = 10200003;
    static constexpr int kOption = 10200004;
    static constexpr int kVarlistCount = 10200005;
    static constexpr int kArgBase = 10200100;  // + NN, NN from 0 to 99
    static constexpr int kMaxArgs = 100;
    static constexpr int kVarlistBase = 10200300;
    static constexpr int kMaxVarlist = 128;

    static constexpr int kModeCall = 1;
    static constexpr int kModeDef = 2;
    static constexpr int kModeDynamicCall = 3;
    // Option flags.
    static constexpr int kRestore = 1;
    static constexpr int kDisableControl = 2;
    static constexpr int kHideControl = 4;

    QVGameParamFunc();

    bool setTextByName(const char* name, const char* text) override;
    int getKind() const override;
    std::string getParamName(int id) const override;
    int getParamId(const char* name) const override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@FUNC"; }
    bool acceptsStoredId(int id) const override;

protected:
    QVParamTable table() const override;

private:
    bool setOption(const char* text);
    bool setVarlist(const char* text);
};
