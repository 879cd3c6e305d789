/*
 * Computes MP cost, MP recovery, damage and the computer player's move from sides that are already
 * loaded. The first three group the Work cards by attribute into combos with buildCardCombos;
 * recovery and damage then pass them through applyCardAffinities, while the cost uses the bare
 * cards. cardAlgorithm1 counts attributes on its own and uses consumeMP to learn whether the hand
 * can be paid for. Sums run in 64 bits and are clamped to int at the end, and the functions keep
 * no state between calls.
 */
#include "plugins/forpelmo/rules/QVCardRules.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/text/Format.h"

namespace {

constexpr int kFire = QVCardSide::kFire, kDark = QVCardSide::kDark;
constexpr int kRecovery = QVCardSide::kRecovery, kItem = QVCardSide::kItem;

int clampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}

// The pointer refers into the vector, so it must not be kept across a push_back.
QVCardCombo* comboOf(QVCardCombos& combos, int type) {
    for (QVCardCombo& c : combos)
        if (c.type == type) return &c;
    return nullptr;
}

const QVCardCombo* comboOf(const QVCardCombos& combos, int type) {
    for (const QVCardCombo& c : combos)
        if (c.type == type) return &c;
    return nullptr;
}

// Fire and water, light and dark; 0 means no opposite, as for recovery.
int opposite(int type) {
    switch (type) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 3:
            return 4;
        case 4:
            return 3;
        default:
            return 0;
    }
}

bool isAttack(int type) {
    return type >= kFire && type <= kDark;
}

// Damage passes factor 2 for the attacker and 1 for the defender; recovery passes 1.
QVCardCombos preparedCombos(const QVCardSide& side, int factor) {
    QVCardCombos combos = buildCardCombos(side, factor);
    applyCardAffinities(side, combos);
    return combos;
}

}  // namespace

// Combos stand in the order their attributes first appear in the hand. Fire cards numbered 1, 1
// and 2 with power 10 and factor 2 give one combo of power 60, count 3 and dup 2.
QVCardCombos buildCardCombos(const QVCardSide& side, int factor) {
    QVCardCombos combos;
    for (const QVCardWork& card : side.work) {
        // Leaves out hung-up cards, items and the attribute 0 of an empty place.
        if (card.hangup > 0 || card.attribute < kFire || card.attribute > kRecovery) continue;
        QVCardCombo* combo = comboOf(combos, card.attribute);
        if (!combo) {
            QVCardCombo fresh;
            fresh.type = card.attribute;
            fresh.power = card.power * factor;
            fresh.count = 1;
            fresh.dup = 1;
            fresh.numbers[0] = card.cardNo;
            combos.push_back(fresh);
            continue;
        }
        combo->power += card.power * factor;
        ++combo->count;
        const bool seen = std::find(combo->numbers.begin(), combo->numbers.end(), card.cardNo) !=
                          combo->numbers.end();
        // Only a repeated card number raises dup, and only if this card's baseHangup is 0;
        // otherwise the card counts as a new one.
        if (seen && card.baseHangup == 0) {
            ++combo->dup;
        } else {
            // Five places are enough, since a hand has five cards.
            auto free = std::find(combo->numbers.begin(), combo->numbers.end(), -1);
            if (free != combo->numbers.end()) *free = card.cardNo;
        }
    }
    return combos;
}

// The first loop must finish before the second starts, because opposed powers are compared with
// affinities and items already included.
void applyCardAffinities(const QVCardSide& side, QVCardCombos& combos) {
    const QVCardWork* attributeUp = side.item1(4);
    for (QVCardCombo& c : combos) {
        c.power += side.affinity(c.type);
        if (side.item2(c.type)) {
            ++c.count;
            // The attribute-up item works only together with an item for this very attribute.
            if (attributeUp) c.power += attributeUp->power;
        }
    }
    const bool sameAttribute = side.item2(12) != nullptr;
    for (QVCardCombo& p : combos) {
        const int other = opposite(p.type);
        QVCardCombo* q = other ? comboOf(combos, other) : nullptr;
        if (!q) continue;
        // Both halves of a pair come by as p, so each gains one count and neither loses power.
        if (sameAttribute) {
            ++p.count;
        } else if (p.power >= q->power) {
            // Fire 34 against water 26 leaves 8 and 0. If the weaker half comes first nothing
            // happens until the stronger one is p, so the order of the cards does not matter.
            p.power -= q->power;
            q->power = 0;
        }
    }
}

// Five fire cards of power 10 make a combo of 100 and a base of 250; with no affinity the weight
// is 140, so the cost is 350.
int consumeMP(const QVCardSide& attacker) {
    int64_t cost = 0;
    for (const QVCardCombo& c : buildCardCombos(attacker, 2)) {
        const int64_t base = static_cast<int64_t>(c.power * 2.5);
        if (isAttack(c.type)) {
            // The weight falls to 0 at affinity 88 and rises again beyond it: affinity 100 gives
            // |140 - 160| = 20 percent.
            const int64_t weight =
                std::llabs(140 - static_cast<int64_t>(attacker.affinity(c.type) * 1.6));
            cost += weight * base / 100;
        } else {
            cost += base;
        }
    }
    return clampInt(cost);
}

int recoverMP(const QVCardSide& attacker) {
    int64_t recovery = 0;
    for (const QVCardCombo& c : preparedCombos(attacker, 1)) {
        if (isAttack(c.type)) {
            recovery += static_cast<int64_t>(c.count) * c.power / 4;
            // A combo cancelled to 0 earns no affinity share. With power 8, count 1 and affinity 4
            // the two parts are 2 and 2.
            if (c.power > 0)
                recovery += static_cast<int64_t>(c.count) * attacker.affinity(c.type) / 2;
        } else {
            recovery += static_cast<int64_t>(c.count) * c.power * 2;
        }
    }
    return clampInt(recovery);
}

// Replaces the power of the attacker's combos by the hit they land, sums them, applies the items
// and then derives the texts. Count and dup stay as they were, so the texts can still use them.
QVCardDamage cardDamage(const QVCardSide& attacker, const QVCardSide& defender) {
    QVCardCombos a = preparedCombos(attacker, 2);
    // With the same-attribute item this step is skipped as a whole: the defender's combos do not
    // guard, but attack, dup and count do not multiply either.
    if (!attacker.item2(12)) {
        const QVCardCombos b = preparedCombos(defender, 1);
        for (QVCardCombo& c : a) {
            // A cancelled combo must not hit again through the attack value alone.
            if (!isAttack(c.type) || c.power == 0) continue;
            const QVCardCombo* guard = comboOf(b, c.type);
            const int64_t f = guard ? static_cast<int64_t>(guard->count) * guard->power : 0;
            // Power 60 with attack 5, dup 2 and count 3 gives 65 x 6 = 390, less the guard's count
            // times power.
            const int64_t hit =
                static_cast<int64_t>(c.power + attacker.attack) * c.dup * c.count - f;
            c.power = clampInt(std::max<int64_t>(0, hit));
        }
    }
    int64_t damage = 0, healing = 0;
    for (const QVCardCombo& c : a) {
        if (isAttack(c.type)) damage += c.power;
        if (c.type == kRecovery) healing = static_cast<int64_t>(c.dup) * c.count * c.power * 5;
    }
    // Added before the defence percentage, so the defender's item reduces this part too: (390 +
    // 30) x 70 / 100 = 294.
    if (const QVCardWork* item = attacker.item1(1)) damage += item->power * 10;
    // Power above 100 raises the damage again: the formula the game data is tuned to.
    if (const QVCardWork* item = defender.item1(2))
        damage = std::llabs(100 - static_cast<int64_t>(item->power)) * damage / 100;
    if (const QVCardWork* item = attacker.item1(3)) healing += item->power * 20;

    QVCardDamage result;
    result.damage = clampInt(damage);
    result.healing = clampInt(healing);
    for (int i = 0; i < QVCardSide::kWork; ++i) {
        const QVCardWork& mine = attacker.work[i];
        const QVCardCombo* combo = comboOf(a, mine.attribute);
        if (mine.hangup != 0)
            result.attackerTexts[i] = "壊";
        else if (combo && combo->dup * combo->count >= 2)
            result.attackerTexts[i] = "×" + toFullWidthNumber(combo->dup * combo->count);
        const QVCardWork& theirs = defender.work[i];
        // Looks in the attacker's combos, not the defender's: the text marks a defender's card
        // whose attribute the attacker plays at least twice.
        const QVCardCombo* echo = comboOf(a, theirs.attribute);
        if (theirs.hangup == 0 && echo && echo->count >= 2) result.defenderTexts[i] = "共鳴";
    }
    return result;
}

namespace {

struct HandCounts {
    std::array<int, 7> of{};  // by attribute 0 to 6
};

// Hung-up cards and items count here, unlike in buildCardCombos. Attribute 0 is left out, so of[0]
// stays 0.
HandCounts countAttributes(const QVCardSide& side) {
    HandCounts h;
    for (const QVCardWork& w : side.work)
        if (w.attribute >= kFire && w.attribute <= kItem) ++h.of[w.attribute];
    return h;
}

int firstOfAttribute(const QVCardSide& side, int attribute) {
    for (int i = 0; i < QVCardSide::kWork; ++i)
        if (side.work[i].attribute == attribute) return i;
    return -1;
}

// The first opposed pair with both attributes in the hand decides; light and dark are not tried
// after fire and water. On equal counts the second of the pair is the weaker, and key names an
// attribute that must not be given up, 0 for none.
int exchangeCandidate(const QVCardSide& side, const HandCounts& h, int key) {
    for (auto [x, y] : {std::pair{1, 2}, std::pair{3, 4}}) {
        if (!h.of[x] || !h.of[y]) continue;
        const int weaker = h.of[x] < h.of[y] ? x : y;
        return weaker == key ? -1 : firstOfAttribute(side, weaker);
    }
    return -1;
}

// The first Work card of an attribute other than a and b (and, on the first
// pass, not an item).
int otherCard(const QVCardSide& side, int a, int b) {
    // Items go only when nothing else can. A 0 passed for a or b also keeps empty places from
    // being chosen.
    for (bool itemsToo : {false, true})
        for (int i = 0; i < QVCardSide::kWork; ++i) {
            const int at = side.work[i].attribute;
            if (at != a && at != b && (itemsToo || at != kItem)) return i;
        }
    return -1;
}

// The first card wins a tie. Gives -1 only when hungUpOnly is set and no card is hung up.
int strongest(const QVCardSide& side, bool hungUpOnly) {
    int best = -1;
    for (int i = 0; i < QVCardSide::kWork; ++i) {
        if (hungUpOnly && side.work[i].hangup < 1) continue;
        if (best < 0 || side.work[i].power > side.work[best].power) best = i;
    }
    return best;
}

int discardCandidate(const QVCardSide& side, int a, int b, bool fallback) {
    const int other = otherCard(side, a, b);
    if (other >= 0) return other;
    return fallback ? strongest(side, false) : -1;
}

// Writes to move only on success. The card going out lies outside a and b; the one coming in is
// the first usable held card of a or b.
bool heldSwap(const QVCardSide& side, int a, int b, QVCardMove& move) {
    const int out = otherCard(side, a, b);
    if (out < 0) return false;
    // Stopping at attribute 0 also keeps an empty place from matching when b is 0.
    for (int i = 0; i < QVCardSide::kHave && side.have[i].attribute != 0; ++i) {
        const QVCardHave& h = side.have[i];
        if (h.hangup == 0 && (h.attribute == a || h.attribute == b)) {
            move.move = QVCardMove::kUseHeld;
            move.target = out;
            move.source = i;
            return true;
        }
    }
    return false;
}

}  // namespace

// Chooses a move from the shape of the hand first, then lets hung-up cards overrule it. The
// default is to exchange card 0, so branches that only set target mean an exchange.
QVCardMove cardAlgorithm1(const QVCardSide& attacker) {
    QVCardMove move;
    const bool shortOfMP = consumeMP(attacker) > attacker.mp;
    const HandCounts h = countAttributes(attacker);
    int triple = 0;
    for (int at = kFire; at <= kItem && !triple; ++at)
        if (h.of[at] >= 3) triple = at;
    // The two lowest attributes held at least twice; a triple is one of them.
    int p1 = 0, p2 = 0;
    for (int at = kFire; at <= kItem; ++at) {
        if (h.of[at] < 2) continue;
        if (!p1)
            p1 = at;
        else if (!p2)
            p2 = at;
    }

    // Gives up the weaker of an opposed pair, else a card outside the pairs, else, when short of
    // MP, the strongest card. It attacks only if none of these yields a card.
    if (!triple) {
        const int exchange = exchangeCandidate(attacker, h, 0);
        const int discard =
            exchange >= 0 ? exchange : discardCandidate(attacker, p1, p2, shortOfMP);
        if (discard >= 0)
            move.target = discard;
        else
            move.move = QVCardMove::kAttack;
    } else {
        const int count = h.of[triple];
        bool itemLeft = false;
        // With four alike exactly one card differs, so this tells whether that one is a usable
        // item.
        if (count == 4)
            for (const QVCardWork& w : attacker.work)
                if (w.attribute != triple) itemLeft = w.attribute == kItem && w.hangup == 0;
        if (!shortOfMP && (count == 5 || (count == 4 && itemLeft))) {
            move.move = QVCardMove::kAttack;
        } else if (const int exchange = exchangeCandidate(attacker, h, p1); exchange >= 0) {
            // The held card may push out a different card than exchange: any card outside p1 and
            // p2 will do.
            if (!heldSwap(attacker, p1, p2, move)) move.target = exchange;
        } else if (p1 && p2 && !shortOfMP) {
            move.move = QVCardMove::kAttack;
        } else if (!heldSwap(attacker, triple, 0, move)) {
            move.target = std::max(0, discardCandidate(attacker, p1, 0, true));
        }
    }

    int hung = 0;
    for (int i = 0; i < QVCardSide::kWork; ++i) {
        move.hungUp[i] = attacker.work[i].hangup >= 1;
        hung += move.hungUp[i];
    }
    if (hung) {
        // With three or more hung up and enough MP it attacks and keeps the target chosen above;
        // otherwise the strongest hung-up card is exchanged, whatever was decided before.
        if (hung >= 3 && !shortOfMP) {
            move.move = QVCardMove::kAttack;
        } else {
            move.move = QVCardMove::kExchange;
            const int best = strongest(attacker, true);
            move.target = best >= 0 && attacker.work[best].power > 0 ? best : 0;
        }
    }
    return move;
}

const char* cardMoveWord(int move) {
    switch (move) {
        case QVCardMove::kUseHeld:
            return "持物";
        case QVCardMove::kAttack:
            return "攻撃";
        default:
            return "交換";
    }
}

std::string toFullWidthNumber(int number) {
    const std::string digits = plat::format("%d", number);
    std::string out;
    for (char d : digits) {
        if (d >= '0' && d <= '9') {
            out += static_cast<char>(0x82);
            // Shift_JIS has the wide digits in a row from 0x82 0x4F, so 1 becomes 0x82 0x50. A
            // minus sign would stay single-byte.
            out += static_cast<char>(0x4F + (d - '0'));
        } else {
            out += d;
        }
    }
    return out;
}
