#pragma once
// @MUSIC: starts or stops background music or a sound effect by keyword.
#include "script/QVStatementTypes.h"
#include "script/QVTableStatement.h"

class QVGameParamMusic : public QVTableStatement {
public:
    static constexpr int kType = QVStatementType::kMusic;
    static constexpr int kKindId = 160001;
    static constexpr int kAction = 160002;
    static constexpr int kKeyword = 160003;

    QVGameParamMusic();

    bool setTextByName(const char* name, const char* text) override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@MUSIC"; }

protected:
    QVParamTable table() const override;
};
