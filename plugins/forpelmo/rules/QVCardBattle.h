#pragma once
// The two sides of a card battle, read from the card-game data tree: each
// player's MP, attack and affinities and the cards of the deck in play.
#include <array>
#include <cstdint>
#include <string>

class QVDataNode;

struct QVCardWork {
    int16_t cardNo = -1;
    int16_t attribute = 0;
    int16_t power = 10;
    int16_t hangup = 0;
    int32_t baseHangup = 0;
    int32_t special1 = 0;
    int32_t special2 = 0;
};

struct QVCardHave {
    int16_t cardNo = -1;
    int16_t attribute = 0;
    int16_t power = 0;
    int16_t hangup = 0;
};

struct QVCardSide {
    static constexpr int kWork = 5;
    static constexpr int kHave = 10;

    // Card attributes; an item card is a Work card of attribute kItem that is not hung up.
    enum : int16_t { kFire = 1, kWater = 2, kLight = 3, kDark = 4, kRecovery = 5, kItem = 6 };

    // The side's affinity of attribute 1 to 4; 0 for any other.
    int affinity(int attribute) const;
    // The first item card whose Special1 (or Special2) is k, or null.
    const QVCardWork* item1(int k) const;
    const QVCardWork* item2(int k) const;

    int16_t mp = 0;
    int16_t attack = 0;
    int16_t fire = 0, water = 0, light = 0, dark = 0;
    std::array<QVCardWork, kWork> work{};
    std::array<QVCardHave, kHave> have{};
};

// Codes of the words the card data is written with; 0 for any other word.
int cardAttributeCode(const std::string& word);
int cardSpecial1Code(const std::string& word);
int cardSpecial2Code(const std::string& word);

// Reads deck a (the attacker) and deck b into the sides, from the game node's
// "QVCardGame" top node. False, with both sides emptied, when there is no game
// node, a deck's PlayerNo is missing or both decks belong to one player.
bool loadCardBattle(QVDataNode* game, int a, int b, QVCardSide& attacker, QVCardSide& defender);
