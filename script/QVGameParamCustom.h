#pragma once
// @CUSTOM: one action (start up, update, finish, enable, modal dialog, key
// set, visibility) on one plug-in control or on a list of them, named by
// control ids 1201 to 1236.
#include "script/QVOpenTableStatement.h"
#include "script/QVStatementTypes.h"

class QVGameParamCustom : public QVOpenTableStatement {
public:
    static constexpr int kType = QVStatementType::kControl;
    static constexpr int kAction = 180001;
    static constexpr int kMode = 180002;
    static constexpr int kResId = 180003;
    static constexpr int kDllName = 180004;
    static constexpr int kVarlistCount = 180005;
    static constexpr int kX = 180006;
    static constexpr int kY = 180007;
    static constexpr int kCX = 180008;
    static constexpr int kCY = 180009;
    static constexpr int kResIdListCount = 180010;
    static constexpr int kEnable = 180011;
    static constexpr int kParentResId = 180012;
    static constexpr int kDrawMode = 180013;
    static constexpr int kVisible = 180014;
    static constexpr int kVarlistBase = 180100;
    static constexpr int kResIdListBase = 180500;
    static constexpr int kMaxListItems = 128;
    static constexpr int kFirstControlId = 1201;
    static constexpr int kControlIdEnd = 1237;  // exclusive

    static constexpr int kActionStartup = 1;
    static constexpr int kActionUpdate = 2;
    static constexpr int kActionFinish = 3;
    static constexpr int kActionEnable = 4;
    static constexpr int kActionModal = 5;
    static constexpr int kActionKeySet = 6;
    static constexpr int kActionVisible = 7;

    QVGameParamCustom();

    bool checkParams(const std::vector<std::string>& names, std::string* error) override;
    bool setTextByName(const char* name, const char* text) override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@CUSTOM"; }
    bool acceptsStoredId(int id) const override;

protected:
    QVParamTable table() const override;

private:
    bool setList(const char* text, int base, int countId);
    bool checkControlIds(int action, std::string* error) const;
    bool checkPlacement(std::string* error) const;
};
