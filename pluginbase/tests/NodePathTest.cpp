#include <gtest/gtest.h>

#include <vector>

#include "pluginbase/NodePath.h"

namespace {

struct PathCase {
    const char* a;
    const char* b;
    bool agree;
};

TEST(CompareNodePath, AgreesElementByElementAsFarAsBothReach) {
    const std::vector<PathCase> cases = {
        {"A/B", "A", true},
        {"A", "A/B/C", true},
        {"A[1]", "A", false},
        {"Deck[0]/Card", "deck/card", true},
        {"Deck/Card[1]", "Deck/Card[2]", false},
        {"Deck/Card[1]/X", "deck/card[1]", true},
        {"A/B", "A/C", false},
        {"Ab", "A", false},
        {"A", "Ab", false},
        {"/Top/Items/Item[1]", "/top/items/item[1]/Name", true},
        {"/Top", "Top", false},
        {"A[ 2]", "A[2]", true},
        {"A[]", "A", true},
        {"A[x]", "A", true},
        {"A[2", "A", false},
        {"A[2]tail", "A[2]", true},
        {"", "", true},
        {"A/", "A/B", false},
        // 16-digit index: only the first 15 characters count.
        {"A[1234567890123456]", "A[123456789012345]", true},
        {"表/項目", "表/項目[0]", true},
        {"表/項目", "表/項目[1]", false},
        // Trail bytes of ポ (0x7C) and 能 (0x5C) are not path characters.
        {"ポ/能", "ポ/能", true},
        // Case is folded for ASCII letters only, as node searches fold it.
        {"ｂ", "Ｂ", false},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compareNodePath(c.a, c.b), c.agree);
        EXPECT_EQ(compareNodePath(c.b, c.a), c.agree);
    }
}

TEST(CompareNodePath, NullPathsCountAsEmpty) {
    EXPECT_TRUE(compareNodePath(nullptr, ""));
    EXPECT_FALSE(compareNodePath(nullptr, "A"));
}

}  // namespace
