/*
 * Evaluates one card-battle rule per parameter set and posts the answer to the parent window as an
 * event. setData clones the set, cardRuleCode turns the first value into a rule code,
 * loadCardBattle fills attacker_ and defender_ from the game tree, and evaluate writes the results
 * into the clone from slot 5 on. The two sides are members, but a rule runs only after the same
 * call has loaded them anew.
 */
#include "plugins/forpelmo/QVCardRuleCtrl.h"

#include <memory>

#include "datanode/QVNodeWatch.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"
#include "pluginbase/CtrlMessages.h"
#include "plugins/forpelmo/rules/QVCardRules.h"

int cardRuleCode(const std::string& word) {
    using plat::text::equalsNoCase;
    if (equalsNoCase(word, "ConsumeMP")) return QVCardRuleCtrl::kConsumeMP;
    if (equalsNoCase(word, "Damage")) return QVCardRuleCtrl::kDamage;
    if (equalsNoCase(word, "RecoverMP")) return QVCardRuleCtrl::kRecoverMP;
    if (equalsNoCase(word, "Algorithm1")) return QVCardRuleCtrl::kAlgorithm1;
    return QVCardRuleCtrl::kNone;
}

namespace {

// Keeps the empty texts too, so that list item i stays the text of Work card i.
std::vector<std::string> texts(const std::array<std::string, QVCardSide::kWork>& in) {
    return {in.begin(), in.end()};
}

}  // namespace

// Slot 0 holds the rule word, 1 the game node, 2 the attacker's deck and 3 the defender's; slot 4
// is not read here. A slot that comes back null leads to a trace line, not to an early return,
// because the event below must still be posted.
bool QVCardRuleCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    auto out = std::make_unique<QVParamSet>();
    // A null value keeps its place as null, so the slot numbers used in evaluate match the
    // positions in the script's list.
    if (set)
        for (QVParamValue* v : set->values()) out->append(v ? v->clone() : nullptr);

    const auto* word = set ? set->get<QVParamString>(0) : nullptr;
    const auto* game = set ? set->get<QVParamNode>(1) : nullptr;
    const auto* a = set ? set->get<QVParamInt>(2) : nullptr;
    const auto* b = set ? set->get<QVParamInt>(3) : nullptr;
    const int rule = word ? cardRuleCode(word->value) : kNone;
    // A missing word also ends here as kNone, which is why the branches below may use word without
    // a check.
    if (rule == kNone) {
        traceOut("card rule unknown. rule=%s", word ? word->value.c_str() : "");
    } else if (!game || !a || !b) {
        traceOut("card rule without game or decks. rule=%s", word->value.c_str());
    } else if (!loadCardBattle(game->node, a->value, b->value, attacker_, defender_)) {
        // Nothing of an earlier battle is used: the results keep their inputs.
        traceOut("card battle not loaded. deck=%d, %d", a->value, b->value);
    } else {
        evaluate(rule, *out);
    }
    // The event takes the clone over, so the results must be in it by now. Failed calls come
    // through here as well and hand back the values they were given.
    postCtrlEvent(parent(), WM_QV_CTRLEVENT, id(), std::move(out));
    return true;
}

void QVCardRuleCtrl::evaluate(int rule, QVParamSet& out) {
    // Three rules answer with an integer in slot 5; Algorithm1 has its move word there and asks
    // for the slot as a string instead.
    auto* slot5 = out.get<QVParamInt>(5);
    switch (rule) {
        case kConsumeMP:
            if (slot5) slot5->value = consumeMP(attacker_);
            break;
        case kRecoverMP:
            if (slot5) slot5->value = recoverMP(attacker_);
            break;
        case kDamage: {
            auto* healing = out.get<QVParamInt>(6);
            // Both numbers or neither: without a healing slot the damage is not written either.
            // The text lists in slots 7 and 8 are optional.
            if (!slot5 || !healing) break;
            const QVCardDamage d = cardDamage(attacker_, defender_);
            slot5->value = d.damage;
            healing->value = d.healing;
            if (auto* mine = out.get<QVParamList>(7)) mine->values = texts(d.attackerTexts);
            if (auto* theirs = out.get<QVParamList>(8)) theirs->values = texts(d.defenderTexts);
            break;
        }
        case kAlgorithm1: {
            auto* move = out.get<QVParamString>(5);
            auto* target = out.get<QVParamInt>(6);
            auto* source = out.get<QVParamInt>(7);
            auto* flags = out.get<QVParamList>(8);
            // Move, target, source and flags belong together, so one missing slot leaves the other
            // three at their inputs.
            if (!move || !target || !source || !flags) break;
            const QVCardMove m = cardAlgorithm1(attacker_);
            move->value = cardMoveWord(m.move);
            target->value = m.target;
            source->value = m.source;
            // Whatever the script's list held is dropped, so it ends with exactly five flags, one
            // per Work card.
            flags->values.clear();
            for (bool hung : m.hungUp) flags->values.push_back(hung ? "TRUE" : "FALSE");
            break;
        }
        default:
            break;
    }
}

plat::LRESULT QVCardRuleCtrl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                        bool& handled) {
    if (msg == WM_QV_NODECHANGED) {
        // This control never registers; a notice that still arrives is freed.
        handled = true;
        delete reinterpret_cast<QVNodeWatch*>(lp);
        return 0;
    }
    return QVCustomCtrl::onMessage(msg, wp, lp, handled);
}
