#pragma once
// @BMP: the background and two picture layers, each shown, hidden or changed
// with a transition. Show -1 leaves a layer as it is.
#include "script/QVStatementTypes.h"
#include "script/QVTableStatement.h"

class QVGameParamBmp : public QVTableStatement {
public:
    static constexpr int kType = QVStatementType::kPicture;
    // Layer 0 is the background (Show and Path only), 1 and 2 the pictures.
    static constexpr int kShow = 1;
    static constexpr int kPath = 2;
    static constexpr int kX = 3;
    static constexpr int kY = 4;
    static constexpr int layerId(int layer, int field) { return 20000 + 100 * layer + field; }

    QVGameParamBmp();

    bool checkParams(const std::vector<std::string>& names, std::string* error) override;
    bool setTextByName(const char* name, const char* text) override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@BMP"; }

protected:
    QVParamTable table() const override;
};
