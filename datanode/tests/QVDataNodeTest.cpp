#include "datanode/QVDataNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "datanode/QVNodePath.h"
#include "support/NodeFixture.h"

using namespace nodetest;

namespace {

std::vector<int> indicesOf(QVDataNode* parent) {
    std::vector<int> out;
    for (int i = 0; i < parent->getChildCount(); ++i) out.push_back(parent->getChild(i)->getIndex());
    return out;
}

std::string namesOf(QVDataNode* parent) {
    std::string out;
    for (QVDataNode* c = parent->getFirstChild(); c; c = c->getNext()) out += c->getName();
    return out;
}

// Children are added by name; each "-k" detaches (and deletes) the child at k.
struct NumberingCase {
    std::vector<std::string> steps;
    std::string names;
    std::vector<int> indices;
};

void PrintTo(const NumberingCase& c, std::ostream* os) {
    for (const std::string& step : c.steps) *os << step << ' ';
}

class Numbering : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(Numbering, PositionsCountEarlierNamesakesAndPathsFindTheirNode) {
    const NumberingCase& c = GetParam();
    QVDataNode top("Top");
    for (const std::string& step : c.steps) {
        if (step[0] == '-') {
            QVDataNode* gone = top.getChild(std::stoi(step.substr(1)));
            ASSERT_NE(gone, nullptr);
            gone->detach();
            EXPECT_EQ(gone->getParent(), nullptr);
            EXPECT_EQ(gone->getNext(), nullptr);
            EXPECT_EQ(gone->getIndex(), -1);
            delete gone;
        } else {
            add(&top, step.c_str());
        }
        ASSERT_TRUE(linksConsistent(&top, &top));
    }
    EXPECT_EQ(namesOf(&top), c.names);
    EXPECT_EQ(indicesOf(&top), c.indices);
}

INSTANTIATE_TEST_SUITE_P(
    AddAndDetach, Numbering,
    ::testing::Values(
        NumberingCase{{"A", "B", "A"}, "ABA", {0, 0, 1}},
        NumberingCase{{"A", "B", "A", "-1"}, "AA", {0, 1}},
        NumberingCase{{"A", "B", "A", "-0"}, "BA", {0, 0}},
        NumberingCase{{"A", "A", "B", "B", "-0"}, "ABB", {0, 0, 1}},
        // Namesakes that are not neighbours keep counting across a detach.
        NumberingCase{{"A", "B", "A", "C", "A", "-3"}, "ABAA", {0, 0, 1, 2}},
        NumberingCase{{"A", "B", "A", "B", "A", "-1", "-0"}, "ABA", {0, 0, 1}},
        // Case does not separate names.
        NumberingCase{{"a", "B", "A", "-1"}, "aA", {0, 1}},
        NumberingCase{{"Ab", "A", "AB"}, "AbAAB", {0, 0, 1}},
        // Trail bytes that read as ASCII letters do not make two names alike:
        // "ア" ends in 0x41 and "ヂ" in 0x61.
        NumberingCase{{"ア", "ヂ", "ア", "-0"}, "ヂア", {0, 0}}));

// Random adds, detaches, moves between two parents and deletions, with names
// that differ only in case or in a trail byte: after every step each child's
// written path must name that child, and the sibling links must follow the
// children. A fixed seed keeps the run repeatable.
TEST(DataNode, PathsStayExactUnderRandomEdits) {
    const char* names[] = {"A", "a", "B", "ア", "ヂ"};
    QVDataNode top("Top");
    QVDataNode* left = add(&top, "L");
    QVDataNode* right = add(&top, "R");
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 3000; ++step) {
        QVDataNode* from = next(2) ? left : right;
        QVDataNode* to = from == left ? right : left;
        int count = from->getChildCount();
        switch (count ? next(4) : 0) {
            case 0: add(from, names[next(5)]); break;
            case 1: delete from->getChild(int(next(unsigned(count)))); break;
            case 2: to->addChild(from->getChild(int(next(unsigned(count))))); break;
            case 3: {
                QVDataNode* node = from->getChild(int(next(unsigned(count))));
                node->detach();
                from->addChild(node);  // back at the end
                break;
            }
        }
        ASSERT_TRUE(linksConsistent(&top, left)) << "step " << step;
        ASSERT_TRUE(linksConsistent(&top, right)) << "step " << step;
    }
}

// A node with many children counts its names in a table instead of scanning
// its children: positions must be what counting the earlier namesakes gives,
// through appends, detaches and moves, whatever case the names are in.
TEST(DataNode, ManyChildrenAreNumberedAsTheirEarlierNamesakesCount) {
    const char* names[] = {"A", "a", "B", "ア", "ヂ", "Item"};
    QVDataNode top("Top");
    QVDataNode* many = add(&top, "Many");
    QVDataNode* other = add(&top, "Other");
    auto check = [](QVDataNode* parent) {
        for (int i = 0; i < parent->getChildCount(); ++i) {
            int earlier = 0;
            for (int j = 0; j < i; ++j)
                earlier += QVNodePath::namesMatch(parent->getChild(j)->wideName(),
                                                  parent->getChild(i)->wideName());
            if (parent->getChild(i)->getIndex() != earlier) return false;
        }
        return true;
    };
    for (int i = 0; i < 200; ++i)
        add(many, i % 7 == 6 ? ("n" + std::to_string(i)).c_str() : names[i % 6]);
    ASSERT_TRUE(check(many));
    unsigned seed = 777;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 600; ++step) {
        const int count = many->getChildCount();
        switch (next(3)) {
            case 0: delete many->getChild(int(next(unsigned(count)))); break;
            case 1: other->addChild(many->getChild(int(next(unsigned(count))))); break;
            default: add(many, names[next(6)]);
        }
        if (other->getChildCount() > 40) many->addChild(other->getChild(int(next(40))));
        ASSERT_TRUE(check(many)) << "step " << step;
        ASSERT_TRUE(check(other)) << "step " << step;
        ASSERT_TRUE(linksConsistent(&top, many)) << "step " << step;
    }
}

TEST(DataNode, DeletingAnAttachedNodeUnlinksItFromItsParent) {
    QVDataNode top("Top");
    add(&top, "A");
    QVDataNode* middle = add(&top, "A");
    QVDataNode* last = add(&top, "A");
    delete middle;
    ASSERT_EQ(top.getChildCount(), 2);
    EXPECT_EQ(top.getFirstChild()->getNext(), last);
    EXPECT_EQ(last->getIndex(), 1);
    EXPECT_TRUE(linksConsistent(&top, &top));
}

TEST(DataNode, AddChildMovesAnAttachedChildAndRefusesCycles) {
    QVDataNode top("Top");
    QVDataNode* a = add(&top, "A");
    QVDataNode* b = add(&top, "B");
    QVDataNode* x = add(a, "X");

    b->addChild(x);  // moves, no second owner
    EXPECT_EQ(a->getChildCount(), 0);
    EXPECT_EQ(x->getParent(), b);

    b->addChild(b);
    x->addChild(b);
    x->addChild(&top);
    top.addChild(nullptr);
    EXPECT_EQ(b->getParent(), &top);
    EXPECT_EQ(x->getChildCount(), 0);
    EXPECT_EQ(top.getChildCount(), 2);
    EXPECT_TRUE(linksConsistent(&top, &top));

    // A root holds its top node outside its children, and is above it still.
    QVDataRoot root;
    root.addChild(new QVDataNode("T"));
    QVDataNode* t = root.getFirstChild();
    t->addChild(&root);
    add(t, "Leaf")->addChild(&root);
    EXPECT_EQ(root.getParent(), nullptr);
    EXPECT_EQ(t->getChildCount(), 1);
}

TEST(DataNode, PositionsBeyondSixteenBitsKeepWorkingPaths) {
    QVDataNode top("Top");
    const int count = 40000;
    for (int i = 0; i < count; ++i) add(&top, "Item");
    QVDataNode* last = top.getChild(count - 1);
    EXPECT_EQ(last->getIndex(), INT16_MAX);
    EXPECT_EQ(pathOf(last), "/Top/Item[39999]");
    EXPECT_EQ(find(&top, "Top/Item[39999]"), last);
    EXPECT_EQ(find(&top, "Top/Item[40000]"), nullptr);
    delete top.getChild(0);
    EXPECT_EQ(pathOf(last), "/Top/Item[39998]");
    EXPECT_EQ(find(&top, "Top/Item[39998]"), last);
}

TEST(DataNode, GetChildOutOfRangeIsNull) {
    QVDataNode top("Top");
    add(&top, "A");
    for (int index : {-1, 1, 1 << 20}) EXPECT_EQ(top.getChild(index), nullptr) << index;
    EXPECT_NE(top.getChild(0), nullptr);
}

TEST(DataNode, PathWritesPositionsOfOneOrMoreOnly) {
    QVDataRoot root;
    auto* top = new QVDataNode("Top");
    root.addChild(top);
    QVDataNode* items = add(top, "Items");
    QVDataNode* first = add(items, "Item");
    QVDataNode* second = add(items, "Item");
    EXPECT_EQ(pathOf(first), "/Top/Items/Item");
    EXPECT_EQ(pathOf(second), "/Top/Items/Item[1]");
    EXPECT_EQ(pathOf(top), "/Top");
    EXPECT_EQ(top->getIndex(), -1);
}

TEST(DataNode, CloneCopiesTheSubtreeAndNumbersCopiesAfresh) {
    QVDataRoot root;
    auto* top = new QVDataNode("Top");
    root.addChild(top);
    QVDataNode* a = add(top, "A", "1");
    add(a, "X", "x");
    add(a, "X", "y");
    add(top, "A", "2");

    QVDataNode* copy = a->clone(top);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), top);
    EXPECT_EQ(copy->getIndex(), 2);
    EXPECT_STREQ(copy->getValue(), "1");
    EXPECT_EQ(namesOf(copy), "XX");
    EXPECT_STREQ(copy->getChild(1)->getValue(), "y");
    EXPECT_EQ(copy->getChild(1)->getIndex(), 1);
    EXPECT_NE(copy->getFirstChild(), a->getFirstChild());
    EXPECT_TRUE(linksConsistent(top, top));
    EXPECT_TRUE(linksConsistent(top, copy));
}

TEST(DataNode, CloneOfANodeUnderNoRootMakesPlainNodes) {
    QVDataNode top("Top");  // the chain ends at a plain node, not a root
    QVDataNode* a = add(&top, "A", "v");
    add(a, "X");
    std::unique_ptr<QVDataNode> copy(a->clone(nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getTag(), "QVSDN");
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getChildCount(), 1);
}

// A root family that cannot make nodes (as an XML root without a document).
class BarrenRoot : public QVDataRoot {
public:
    QVDataNode* createNode(const char*) override { return nullptr; }
};

TEST(DataNode, CloneFailsCleanlyWhenTheFamilyMakesNoNode) {
    BarrenRoot root;
    auto* top = new QVDataNode("Top");
    root.addChild(top);
    add(top, "A");
    EXPECT_EQ(top->getFirstChild()->clone(top), nullptr);
    EXPECT_EQ(top->getChildCount(), 1);
    EXPECT_EQ(root.cloneTree(), nullptr);
}

TEST(DataNode, SetValueAcceptsNull) {
    QVDataNode node("N");
    node.setValue("x");
    EXPECT_TRUE(node.setValue(nullptr));
    EXPECT_STREQ(node.getValue(), "");
}

}  // namespace
