#pragma once
// @TRIGGER: binds a menu item, a control's notice, a timer or a network
// receipt to the function that handles it.
#include "script/QVOpenTableStatement.h"
#include "script/QVStatementTypes.h"

class QVGameParamTrigger : public QVOpenTableStatement {
public:
    static constexpr int kType = QVStatementType::kTrigger;
    static constexpr int kMode = 10300001;
    static constexpr int kName = 10300002;
    static constexpr int kCallback = 10300003;
    static constexpr int kDelayTime = 10300004;
    static constexpr int kSubName = 10300005;

    static constexpr int kModeAddMenu = 1;
    static constexpr int kModeLinkControl = 3;
    static constexpr int kModeTimer = 4;
    static constexpr int kModeLinkNetReceive = 5;

    QVGameParamTrigger();

    bool setTextByName(const char* name, const char* text) override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@TRIGGER"; }
    bool acceptsStoredId(int id) const override;

protected:
    QVParamTable table() const override;
};
