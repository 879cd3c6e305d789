// The values of a bag in one block behave as an ordered map of id to text.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "foundation/QVValueBlock.h"

namespace {

std::map<int32_t, std::string> asMap(const QVValueBlock& block) {
    std::map<int32_t, std::string> out;
    int32_t last = INT32_MIN;
    for (const auto& [id, text] : block) {
        EXPECT_TRUE(out.empty() || id > last) << "ids not ascending";
        last = id;
        out.emplace(id, std::string(text));
    }
    return out;
}

}  // namespace

TEST(ValueBlock, ActsAsAnOrderedMapThroughInsertsAndReplacements) {
    std::mt19937 rng(3);
    QVValueBlock block;
    std::map<int32_t, std::string> model;
    for (int step = 0; step < 20000; ++step) {
        const int32_t id = static_cast<int32_t>(rng() % 40) - 5;
        const size_t length = rng() % 5 == 0 ? 0 : rng() % 70;
        std::string text(length, static_cast<char>('a' + rng() % 26));
        switch (rng() % 4) {
            case 0:
            case 1:
                block.put(id, text);
                model[id] = text;
                break;
            case 2: {
                // A text taken from the block itself, which the change moves.
                if (block.empty()) break;
                const size_t from = rng() % block.size();
                const std::string copied(block.textAt(from));
                block.put(id, block.textAt(from));
                model[id] = copied;
                break;
            }
            case 3:
                if (rng() % 50 == 0) {
                    block.clear();
                    model.clear();
                }
                break;
        }
        ASSERT_EQ(asMap(block), model) << "step " << step;
        ASSERT_EQ(block.size(), model.size());
    }
    for (const auto& [id, text] : model) {
        const int at = block.find(id);
        ASSERT_GE(at, 0);
        EXPECT_EQ(block.textAt(static_cast<size_t>(at)), text);
    }
    EXPECT_EQ(block.find(1000), -1);
}

TEST(ValueBlock, CopiesAreEqualAndIndependent) {
    QVValueBlock a;
    a.put(12, "twelve");
    a.put(1, "");
    a.put(-3, "minus three");
    QVValueBlock b = a;
    EXPECT_TRUE(b == a);
    b.setAt(0, "changed");
    EXPECT_FALSE(b == a);
    EXPECT_EQ(a.textAt(0), "minus three");
    QVValueBlock moved = std::move(b);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(moved.textAt(0), "changed");
    a = moved;
    EXPECT_TRUE(a == moved);
    QVValueBlock empty;
    EXPECT_FALSE(empty == a);
    a = empty;
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.begin(), a.end());
}
