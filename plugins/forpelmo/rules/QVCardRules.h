#pragma once
// The card-battle rules over two sides: what the attacker's hand costs and
// regains in MP, the damage and healing of an attack, and the computer
// player's next move.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/forpelmo/rules/QVCardBattle.h"

// The cards of one attribute in a hand, counted together.
struct QVCardCombo {
    int32_t type = 0;
    std::array<int32_t, 5> numbers{-1, -1, -1, -1, -1};
    int32_t power = 0;
    int32_t count = 0;
    int32_t dup = 0;
};

using QVCardCombos = std::vector<QVCardCombo>;

// The combos of a side's Work cards, each card's Power counted factor times.
QVCardCombos buildCardCombos(const QVCardSide& side, int factor);
// Adds the side's affinities and items to its combos, then lets opposed
// attributes (fire and water, light and dark) cancel each other.
void applyCardAffinities(const QVCardSide& side, QVCardCombos& combos);

int consumeMP(const QVCardSide& attacker);
int recoverMP(const QVCardSide& attacker);

struct QVCardDamage {
    int damage = 0;
    int healing = 0;
    std::array<std::string, QVCardSide::kWork> attackerTexts;
    std::array<std::string, QVCardSide::kWork> defenderTexts;
};
QVCardDamage cardDamage(const QVCardSide& attacker, const QVCardSide& defender);

struct QVCardMove {
    enum : int { kExchange = 1, kUseHeld = 2, kAttack = 3 };
    int move = kExchange;
    int target = 0;
    int source = 0;
    std::array<bool, QVCardSide::kWork> hungUp{};
};
QVCardMove cardAlgorithm1(const QVCardSide& attacker);
// "交換", "持物" or "攻撃".
const char* cardMoveWord(int move);

// Decimal digits in their double-byte form: 12 gives "１２".
std::string toFullWidthNumber(int number);
