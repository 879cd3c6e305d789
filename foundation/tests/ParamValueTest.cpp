#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVParamValue.h"

// Node values only carry the pointer; a stand-in node that records its own
// destruction shows whether a value ever frees the node it points at.
class QVDataNode {
public:
    explicit QVDataNode(bool* deleted) : deleted_(deleted) {}
    ~QVDataNode() { *deleted_ = true; }

private:
    bool* deleted_;
};

namespace {

struct KindCase {
    const char* label;
    std::function<std::unique_ptr<QVParamValue>()> make;
    int kind;
};

const std::vector<KindCase>& kindCases() {
    static const std::vector<KindCase> cases = {
        {"null", [] { return std::make_unique<QVParamNull>(); }, 0},
        {"int", [] { return std::make_unique<QVParamInt>(); }, 1},
        {"string", [] { return std::make_unique<QVParamString>(); }, 2},
        {"list", [] { return std::make_unique<QVParamList>(); }, 3},
        {"node", [] { return std::make_unique<QVParamNode>(); }, 4},
    };
    return cases;
}

TEST(QVParamValueKinds, EachClassAnswersItsKindAndStartsEmpty) {
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<QVParamValue> v = c.make();
        EXPECT_EQ(v->getType(), c.kind);
        EXPECT_EQ(v->name, "");
    }
    EXPECT_EQ(QVParamInt().value, 0);
    EXPECT_EQ(QVParamString().value, "");
    EXPECT_TRUE(QVParamList().values.empty());
    EXPECT_EQ(QVParamNode().node, nullptr);
}

TEST(QVParamValueKinds, AsGivesTheValueOnlyForItsOwnKind) {
    QVParamInt i("n", 5);
    QVParamValue& base = i;
    ASSERT_NE(base.as<QVParamInt>(), nullptr);
    EXPECT_EQ(base.as<QVParamInt>()->value, 5);
    EXPECT_EQ(base.as<QVParamString>(), nullptr);
    EXPECT_EQ(base.as<QVParamNull>(), nullptr);
    const QVParamValue& constBase = i;
    EXPECT_EQ(constBase.as<QVParamList>(), nullptr);
    EXPECT_EQ(constBase.as<QVParamInt>(), &i);
}

TEST(QVParamValueClone, CopiesNameKindAndPayload) {
    std::vector<std::unique_ptr<QVParamValue>> originals;
    originals.push_back(std::make_unique<QVParamNull>("nothing"));
    originals.push_back(std::make_unique<QVParamInt>("Status", -7));
    originals.push_back(std::make_unique<QVParamString>("Text", "ＭＳ ゴシック"));
    originals.push_back(
        std::make_unique<QVParamList>("Items", std::vector<std::string>{"a", "", "表示"}));
    for (const auto& original : originals) {
        SCOPED_TRACE(original->name);
        std::unique_ptr<QVParamValue> copy = original->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), original.get());
        EXPECT_EQ(copy->getType(), original->getType());
        EXPECT_EQ(copy->name, original->name);
    }
    EXPECT_EQ(originals[1]->clone()->as<QVParamInt>()->value, -7);
    EXPECT_EQ(originals[2]->clone()->as<QVParamString>()->value, "ＭＳ ゴシック");
    EXPECT_EQ(originals[3]->clone()->as<QVParamList>()->values,
              (std::vector<std::string>{"a", "", "表示"}));
}

TEST(QVParamValueClone, ListCloneIsIndependentOfItsSource) {
    QVParamList source("L", {"a", "b"});
    std::unique_ptr<QVParamValue> copy = source.clone();
    QVParamList* list = copy->as<QVParamList>();
    ASSERT_NE(list, nullptr);
    list->values[0] = "changed";
    list->values.push_back("c");
    source.values.pop_back();
    EXPECT_EQ(source.values, std::vector<std::string>{"a"});
    EXPECT_EQ(list->values, (std::vector<std::string>{"changed", "b", "c"}));
}

TEST(QVParamValueClone, NodeCloneSharesTheNodeAndNeverFreesIt) {
    bool deleted = false;
    auto node = std::make_unique<QVDataNode>(&deleted);
    auto value = std::make_unique<QVParamNode>("Deck", node.get());
    std::unique_ptr<QVParamValue> copy = value->clone();
    ASSERT_NE(copy->as<QVParamNode>(), nullptr);
    EXPECT_EQ(copy->as<QVParamNode>()->node, node.get());
    EXPECT_EQ(copy->name, "Deck");
    copy.reset();
    value.reset();
    EXPECT_FALSE(deleted);
}

}  // namespace
