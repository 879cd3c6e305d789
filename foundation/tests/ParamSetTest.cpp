#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/QVParamSet.h"

namespace {

// A value that counts its destructions, to see what the set frees.
class CountedValue : public QVParamInt {
public:
    explicit CountedValue(int* deaths) : deaths_(deaths) {}
    ~CountedValue() override { ++*deaths_; }

private:
    int* deaths_;
};

TEST(QVParamSetOwnership, DeletesEveryValueAndSkipsEmptySlots) {
    int deaths = 0;
    {
        auto set = std::make_unique<QVParamSet>();
        set->append(std::make_unique<CountedValue>(&deaths));
        set->append(nullptr);
        set->append(std::make_unique<CountedValue>(&deaths));
        set->append(nullptr);
        EXPECT_EQ(set->size(), 4u);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(QVParamSetOwnership, ValuesKeepTheirPositionsAroundEmptySlots) {
    QVParamSet set;
    set.append(std::make_unique<QVParamString>("", "first"));
    set.append(nullptr);
    set.append(std::make_unique<QVParamInt>("Row", 3));
    EXPECT_EQ(set.at(1), nullptr);
    ASSERT_NE(set.get<QVParamString>(0), nullptr);
    EXPECT_EQ(set.get<QVParamString>(0)->value, "first");
    ASSERT_NE(set.get<QVParamInt>(2), nullptr);
    EXPECT_EQ(set.get<QVParamInt>(2)->name, "Row");
    EXPECT_EQ(set.get<QVParamInt>(2)->value, 3);
}

TEST(QVParamSetAccess, OutOfRangeEmptyOrOtherKindGivesNull) {
    QVParamSet set;
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.at(0), nullptr);
    set.append(std::make_unique<QVParamInt>("", 1));
    set.append(nullptr);
    EXPECT_FALSE(set.empty());
    EXPECT_EQ(set.at(2), nullptr);
    EXPECT_EQ(set.at(static_cast<size_t>(-1)), nullptr);
    EXPECT_EQ(set.get<QVParamString>(0), nullptr);
    EXPECT_EQ(set.get<QVParamNode>(0), nullptr);
    EXPECT_EQ(set.get<QVParamInt>(1), nullptr);
    EXPECT_NE(set.get<QVParamInt>(0), nullptr);
}

}  // namespace
