/*
 * Turns the card-game data tree into two plain QVCardSide values that the rules can work on
 * without touching the tree again. loadCardBattle checks that the two decks belong to different
 * players, then readSide fills a side from its deck and from the player that the deck's PlayerNo
 * points to. Attribute and special words become small codes on the way, with 0 for a word that is
 * not in the table. The item lookups then search the finished hand by those codes.
 */
#include "plugins/forpelmo/rules/QVCardBattle.h"

#include <vector>

#include "datanode/QVDataNode.h"
#include "foundation/TextUtil.h"
#include "platform/text/Format.h"
#include "pluginbase/NodeHelpers.h"

namespace {

struct Word {
    const char* text;
    int code;
};

// Compares exactly, case included; 0 is kept free as the answer for no match, so no table may use
// it as a code.
int lookUp(const std::string& word, std::initializer_list<Word> words) {
    for (const Word& w : words)
        if (word == w.text) return w.code;
    return 0;
}

// The fields Work and Have cards share; answers the card's Status node.
template <class Card>
QVDataNode* readCard(QVDataNode* base, Card& card) {
    QVDataNode* status = findChildNode(base, "Status");
    card.cardNo = static_cast<int16_t>(toInt(childNodeValue(base, "CardNo")));
    card.attribute = static_cast<int16_t>(cardAttributeCode(childNodeValue(status, "Attribute")));
    card.power = static_cast<int16_t>(toInt(childNodeValue(status, "Power")));
    card.hangup = static_cast<int16_t>(toInt(childNodeValue(status, "Hangup")));
    return status;
}

// Starts from an empty side, so whatever the tree lacks stays at its default and nothing of an
// earlier read remains.
void readSide(QVDataNode* top, int deck, QVCardSide& side) {
    side = QVCardSide{};
    const std::string deckPath = plat::format("QVCardGame/QVCardDeck[%d]", deck);
    std::vector<QVDataNode*> work;
    findAllNodes(top, deckPath + "/Work/Card/CardBase", work);
    // The Work cards are taken as a full hand of five or not at all: with four cards in the deck
    // the hand keeps five default cards of attribute 0, which the rules skip. Cards after the
    // fifth are ignored.
    if (work.size() >= QVCardSide::kWork) {
        for (int i = 0; i < QVCardSide::kWork; ++i) {
            QVCardWork& w = side.work[i];
            QVDataNode* status = readCard(work[i], w);
            w.baseHangup = toInt(childNodeValue(status, "BaseHangup"));
            w.special1 = cardSpecial1Code(childNodeValue(status, "Special1"));
            w.special2 = cardSpecial2Code(childNodeValue(status, "Special2"));
        }
    }
    std::vector<QVDataNode*> have;
    findAllNodes(top, deckPath + "/Have/Card/CardBase", have);
    // Unlike the Work cards, held cards may be fewer than ten; the places left over keep attribute
    // 0, which heldSwap in the rules takes as the end of the list.
    for (size_t i = 0; i < have.size() && i < QVCardSide::kHave; ++i)
        readCard(have[i], side.have[i]);
    const std::string playerNo = nodePathValue(top, deckPath + "/PlayerNo");
    // PlayerNo is used directly as the index of the Player node: a deck with PlayerNo 2 reads
    // Player[2].
    QVDataNode* player = findNodePath(
        top, plat::format("QVCardGame/QVPlayer/Player[%d]/Card/CardBase/Status", toInt(playerNo)));
    // Without a player the cards read so far stay, while MP, attack and affinities remain 0.
    if (!player) return;
    side.mp = static_cast<int16_t>(toInt(childNodeValue(player, "MP")));
    side.attack = static_cast<int16_t>(toInt(childNodeValue(player, "Attack")));
    QVDataNode* affinity = findChildNode(player, "Attribute");
    side.fire = static_cast<int16_t>(toInt(childNodeValue(affinity, "Fire")));
    side.water = static_cast<int16_t>(toInt(childNodeValue(affinity, "Water")));
    side.light = static_cast<int16_t>(toInt(childNodeValue(affinity, "Light")));
    side.dark = static_cast<int16_t>(toInt(childNodeValue(affinity, "Dark")));
}

}  // namespace

int QVCardSide::affinity(int attribute) const {
    switch (attribute) {
        case kFire:
            return fire;
        case kWater:
            return water;
        case kLight:
            return light;
        case kDark:
            return dark;
        default:
            return 0;
    }
}

// A hung-up item does not count. The pointer refers into this side's work array, so it is good
// only as long as the side lives and is not reloaded.
const QVCardWork* QVCardSide::item1(int k) const {
    for (const QVCardWork& w : work)
        if (w.attribute == kItem && w.hangup == 0 && w.special1 == k) return &w;
    return nullptr;
}

const QVCardWork* QVCardSide::item2(int k) const {
    for (const QVCardWork& w : work)
        if (w.attribute == kItem && w.hangup == 0 && w.special2 == k) return &w;
    return nullptr;
}

int cardAttributeCode(const std::string& word) {
    return lookUp(word, {{"火", 1}, {"水", 2}, {"光", 3}, {"闇", 4}, {"回", 5}, {"物", 6}});
}

int cardSpecial1Code(const std::string& word) {
    return lookUp(word, {{"攻撃", 1}, {"防御", 2}, {"回復", 3}, {"属性アップ", 4}});
}

// Codes 1 to 5 equal the attribute codes of the cards they strengthen, because applyCardAffinities
// passes a combo's type straight to item2. Renumbering one table means renumbering the other.
int cardSpecial2Code(const std::string& word) {
    return lookUp(word, {{"火", 1},
                         {"水", 2},
                         {"光", 3},
                         {"闇", 4},
                         {"回復", 5},
                         {"属性無視", 11},
                         {"同属性", 12}});
}

bool loadCardBattle(QVDataNode* game, int a, int b, QVCardSide& attacker, QVCardSide& defender) {
    // Emptied before the first check, so that a failed load cannot leave the battle of an earlier
    // call behind.
    attacker = QVCardSide{};
    defender = QVCardSide{};
    QVDataNode* top = game ? game->getFirstChild() : nullptr;
    if (!top) return false;
    QVDataNode* playerA = findNodePath(top, plat::format("QVCardGame/QVCardDeck[%d]/PlayerNo", a));
    QVDataNode* playerB = findNodePath(top, plat::format("QVCardGame/QVCardDeck[%d]/PlayerNo", b));
    // Player numbers are compared, not deck numbers: decks 0 and 2 are refused when both carry
    // PlayerNo 1, and so is a deck set against itself.
    if (!playerA || !playerB || toInt(playerA->getValue()) == toInt(playerB->getValue()))
        return false;
    if (a >= 0) readSide(top, a, attacker);
    if (b >= 0) readSide(top, b, defender);
    return true;
}
