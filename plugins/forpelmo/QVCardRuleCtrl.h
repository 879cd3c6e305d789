#pragma once
// The card-battle rules control: draws nothing; each configuration names a
// rule, which is evaluated over the card-game data tree, and the results come
// back to the script in one WM_QV_CTRLEVENT that the statement waits for.
#include "pluginbase/QVCustomCtrl.h"
#include "plugins/forpelmo/rules/QVCardBattle.h"

class QVCardRuleCtrl : public QVCustomCtrl {
public:
    enum Rule : int { kNone = 0, kConsumeMP = 1, kDamage = 2, kRecoverMP = 3, kAlgorithm1 = 101 };

    explicit QVCardRuleCtrl(const QVCustomCtrlInfo&) {}

    bool setParamString(const char*) override { return true; }
    // Always true: the event is posted for every set, so the script never
    // waits in vain; what the rule could not compute keeps its input value.
    bool setData(QVParamSet* set) override;
    bool redraw() override { return true; }

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    // Writes the rule's results into the slots of the clone.
    void evaluate(int rule, QVParamSet& out);

    QVCardSide attacker_;
    QVCardSide defender_;
};

// The rule a word names, without regard to case; kNone for any other word.
int cardRuleCode(const std::string& word);
