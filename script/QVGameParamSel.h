#pragma once
// @SEL: 2 to 36 choices shown as buttons, written one by one ("Sel01Caption",
// "Sel01JumpID", ...) or taken from the children of a data node. A choice
// jumps to its label or gives its value to a variable.
#include "script/QVOpenTableStatement.h"
#include "script/QVStatementTypes.h"

class QVGameParamSel : public QVOpenTableStatement {
public:
    static constexpr int kType = QVStatementType::kSelect;
    static constexpr int kCount = 40001;
    static constexpr int kMode = 40002;
    static constexpr int kAction = 40003;
    static constexpr int kSetVar = 40004;
    static constexpr int kBmpMethod = 40005;
    static constexpr int kVarType = 40006;
    // Node choices: one set of the choice parameters (the ids of choice 1).
    static constexpr int kNodeCaption = 40101;
    static constexpr int kNodeJumpId = 40102;
    static constexpr int kNodeBitmap = 40103;
    static constexpr int kNodePointX = 40104;
    static constexpr int kNodePointY = 40105;
    static constexpr int kNodeVar = 40106;
    static constexpr int kNodeDisenable = 40107;
    static constexpr int kSrcNode = 40120;
    static constexpr int kCtrlVar = 40121;
    static constexpr int kCtrlInit = 40122;
    static constexpr int kCtrlNext = 40123;
    // Offsets of a plain choice's parameters from 40000 + 100 n.
    static constexpr int kCaption = 1;
    static constexpr int kJumpId = 2;
    static constexpr int kBitmap = 3;
    static constexpr int kPointX = 4;
    static constexpr int kPointY = 5;
    static constexpr int kVar = 6;
    static constexpr int kDisenable = 7;

    static constexpr int kMinChoices = 2;
    static constexpr int kMaxChoices = 36;
    // Terms of a choice's value: the tenth would sit on the next choice's ids.
    static constexpr int kMaxValueTerms = 9;

    QVGameParamSel();

    bool checkParams(const std::vector<std::string>& names, std::string* error) override;
    bool setTextByName(const char* name, const char* text) override;
    std::string getParamName(int id) const override;
    int getParamId(const char* name) const override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@SEL"; }
    bool acceptsStoredId(int id) const override;

    static int choiceId(int n, int offset) { return 40000 + 100 * n + offset; }
    // Base of choice n's value expression.
    static int choiceValueId(int n) { return 40010 + 100 * n; }
    static int bmpMethodFromText(const std::string& text);
    // The choice number of a plain choice's name ("Sel" NN suffix), or -1 when
    // NN is not two digits naming a choice from 1 on.
    static int choiceNumber(const std::string& name);

protected:
    QVParamTable table() const override;

private:
    bool checkPlainChoices(const std::vector<std::string>& names, std::string* error) const;
    bool checkNodeChoices(const std::vector<std::string>& names, std::string* error) const;
};
