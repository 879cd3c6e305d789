#pragma once
// @NETWORK: one step of network play (ready, variable exchange, priority,
// status). Parameters named "$..." are variables sent with the step, each in
// a record of its own.
#include "script/QVOpenTableStatement.h"
#include "script/QVStatementTypes.h"

class QVGameParamNetwork : public QVOpenTableStatement {
public:
    static constexpr int kType = QVStatementType::kNetwork;
    static constexpr int kAction = 10400001;
    static constexpr int kMyVar = 10400003;
    static constexpr int kYourVar = 10400004;
    static constexpr int kCallback = 10400007;
    static constexpr int kErrJumpId = 10400008;
    static constexpr int kVarlistCount = 10400010;
    static constexpr int kVarCount = 10400011;
    static constexpr int kStatus = 10400012;
    static constexpr int kVarlistBase = 10401001;    // + 100 k
    static constexpr int kVarRecordBase = 10403000;  // + 100 c
    // Varlist items stay below the first variable record.
    static constexpr int kMaxVarlist = (kVarRecordBase - kVarlistBase) / 100 + 1;
    // Variable records stay inside the statement's id range.
    static constexpr int kMaxVarRecords = (10500000 - kVarRecordBase) / 100;
    // Within a record: compound flag, name, then an expression record.
    static constexpr int kRecordCompound = 1;
    static constexpr int kRecordName = 2;
    static constexpr int kRecordOperands = 10;

    static constexpr int kActionReady = 1;
    static constexpr int kActionVarSync = 2;
    static constexpr int kActionPriority = 3;
    static constexpr int kActionSerial = 4;

    QVGameParamNetwork();

    bool checkParams(const std::vector<std::string>& names, std::string* error) override;
    bool setTextByName(const char* name, const char* text) override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@NETWORK"; }
    bool acceptsStoredId(int id) const override;

    // The Status word of a number; "" for a number without one.
    static std::string statusName(int number);
    static int varRecord(int c) { return kVarRecordBase + 100 * c; }
    int variableCount() const { return variables_; }

protected:
    QVParamTable table() const override;

private:
    bool setVarlist(const char* text);
    bool addVariable(const char* name, const char* text);

    int32_t variables_ = 0;
};
