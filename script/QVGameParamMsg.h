#pragma once
// @MSG: a message. Plain message text and parameter texts without "Message="
// or "Mode=" become the Message as a whole.
#include "script/QVStatementTypes.h"
#include "script/QVTableStatement.h"

class QVGameParamMsg : public QVTableStatement {
public:
    static constexpr int kType = QVStatementType::kMessage;
    static constexpr int kMessage = 10001;
    static constexpr int kMode = 10002;
    static constexpr int kVarStr = 10003;
    static constexpr int kModeText = 1;
    static constexpr int kModeVar = 2;
    static constexpr int kModeExt = 3;

    QVGameParamMsg();

    bool checkParams(const std::vector<std::string>& names, std::string* error) override;
    bool setTextByName(const char* name, const char* text) override;
    bool serializeText(bool write, std::string& text, int form, std::string* error) override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@MSG"; }

protected:
    QVParamTable table() const override;

private:
    bool setMessage(const std::string& text, std::string* error);
};
