#pragma once
// @ROOT: the statement the reader makes for the whole script. Its values may
// be long enough to hold the script text itself (kept for the debugger).
#include "script/QVStatementTypes.h"
#include "script/QVTableStatement.h"

class QVGameParamRoot : public QVTableStatement {
public:
    static constexpr int kType = QVStatementType::kRoot;
    static constexpr int kScriptText = 10000001;
    static constexpr int kAppId = 10000002;
    static constexpr int kAppName = 10000003;
    static constexpr int kAuthor = 10000004;
    static constexpr int kWaitUnit = 10000005;
    static constexpr int kNetUrl = 10000006;
    static constexpr int kAutoClose = 10000007;
    static constexpr int kMessageLines = 10000008;
    static constexpr int kMaxText = 2097152;

    QVGameParamRoot();

    int getMaxTextLength() const override { return kMaxText; }
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@ROOT"; }
    // Generation adds the game's settings under ids that have no names.
    bool acceptsStoredId(int id) const override;

protected:
    QVParamTable table() const override;
};
