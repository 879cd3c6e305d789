// The statement tree: children and execution links, helpers, and the binary form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "script/QVGameParamCond.h"
#include "script/QVGameParamJump.h"
#include "script/QVGameParamMsg.h"
#include "script/QVGameParamVar.h"
#include "script/QVStatement.h"
#include "script/StatementText.h"
#include "support/TestStatements.h"
#include "support/TreeDump.h"

namespace {

QVStatement* block() {
    return testTypeFactory(101);
}
QVStatement* detached() {
    return testTypeFactory(7);
}

// The statements reached from the first child by following next.
std::vector<QVStatement*> chain(const QVStatement& parent) {
    std::vector<QVStatement*> out;
    for (QVStatement* s = parent.getFirstChild(); s; s = s->next()) out.push_back(s);
    return out;
}

std::vector<uint8_t> write(QVStatement& root) {
    uint32_t size = 0;
    EXPECT_TRUE(root.serialize(true, nullptr, size, 0, testTypeFactory));
    std::vector<uint8_t> bytes(size + 1);  // the spare byte the compiled file adds
    uint32_t position = 0;
    EXPECT_TRUE(root.serialize(true, bytes.data(), position, size + 1, testTypeFactory));
    EXPECT_EQ(position, size);
    return bytes;
}

std::unique_ptr<QVStatement> read(const std::vector<uint8_t>& bytes, size_t size, bool* ok) {
    std::unique_ptr<QVStatement> root(testTypeFactory(100));
    uint32_t position = 0;
    *ok = root->serialize(false, const_cast<uint8_t*>(bytes.data()), position,
                          static_cast<uint32_t>(size), testTypeFactory);
    return root;
}

// root: a message, a detached record, a condition "($a=1&$b.c>2)" whose
// body is a block holding a jump, and a variable statement with an expression.
std::unique_ptr<QVStatement> mixedTree() {
    std::unique_ptr<QVStatement> root(testTypeFactory(100));
    auto* msg = new QVGameParamMsg;
    msg->addInt(0, 3);
    msg->setText(QVGameParamMsg::kMessage, "こんにちは\n表示");
    root->appendStatement(msg);
    QVStatement* record = detached();
    record->addText(5, "kept");
    root->appendStatement(record);
    auto* cond = new QVGameParamCond;
    cond->initCondition(QVCondNode::kNodeRoot, QVCondNode::kChainFirst, "@While", nullptr);
    for (auto [chainKind, text] : {std::pair{1, "$a=1"}, std::pair{2, "$b.c>2"}}) {
        auto* value = new QVGameParamCond;
        EXPECT_TRUE(value->initCondition(QVCondNode::kNodeValue, chainKind, text, nullptr));
        cond->addCondition(value);
    }
    QVStatement* body = block();
    auto* jump = new QVGameParamJump;
    jump->setText(QVGameParamJump::kJumpId, "end");
    body->appendStatement(jump);
    cond->setBody(body);
    root->appendStatement(cond);
    auto* var = new QVGameParamVar;
    EXPECT_TRUE(var->setTextByName("$x", "$y+2*3"));
    root->appendStatement(var);
    return root;
}

TEST(StatementTreeTest, RemovingAChildRelinksTheOthers) {
    QVStatement* child[4];
    TestStatement parent(100, "@ROOT");
    for (auto*& c : child) parent.appendStatement(c = block());

    QVStatement* taken = nullptr;
    ASSERT_TRUE(parent.removeChildAt(1, &taken));
    EXPECT_EQ(taken, child[1]);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(taken->next(), nullptr);
    EXPECT_EQ(chain(parent), (std::vector<QVStatement*>{child[0], child[2], child[3]}));
    delete taken;

    ASSERT_TRUE(parent.removeChild(child[3]));
    EXPECT_EQ(child[2]->next(), nullptr);
    delete child[3];
    EXPECT_FALSE(parent.removeChild(child[3]));
    EXPECT_FALSE(parent.removeChildAt(2, nullptr));
    EXPECT_FALSE(parent.removeChildAt(-1, nullptr));
    ASSERT_TRUE(parent.removeChildAt(0, nullptr));  // deleted
    EXPECT_EQ(chain(parent), (std::vector<QVStatement*>{child[2]}));
}

TEST(StatementTreeTest, DetachedChildrenStayOutOfTheChain) {
    TestStatement parent(100, "@ROOT");
    QVStatement* first = detached();
    QVStatement* a = block();
    QVStatement* middle = detached();
    QVStatement* b = block();
    for (QVStatement* s : {first, a, middle, b}) parent.appendStatement(s);

    EXPECT_EQ(parent.getFirstChild(), nullptr);
    EXPECT_EQ(a->next(), b);
    std::vector<QVStatement*> all;
    parent.collectTree(all);
    EXPECT_EQ(all, (std::vector<QVStatement*>{&parent, a, b}));
    std::vector<QVStatement*> children;
    EXPECT_TRUE(parent.getChildren(children));
    EXPECT_EQ(children.size(), 4u);
}

TEST(StatementTreeTest, FunctionHelpersLookAtDefinitions) {
    TestStatement root(100, "@ROOT");
    QVStatement* def = testTypeFactory(102);
    def->addText(10200001, "2");
    QVStatement* call = testTypeFactory(102);
    call->addText(10200001, "1");
    QVStatement* inner = block();
    QVStatement* deepest = new QVGameParamJump;
    root.appendStatement(def);
    root.appendStatement(call);
    def->appendStatement(inner);
    inner->appendStatement(deepest);

    EXPECT_TRUE(QVStatement::isOutsideFunction(nullptr));
    EXPECT_TRUE(QVStatement::isOutsideFunction(def));  // by its parents only
    EXPECT_TRUE(QVStatement::isOutsideFunction(call));
    EXPECT_FALSE(QVStatement::isOutsideFunction(deepest));
    EXPECT_EQ(QVStatement::findFunctionBody(def), inner);
    EXPECT_EQ(QVStatement::findFunctionBody(deepest), inner);
    EXPECT_EQ(QVStatement::findFunctionBody(call), nullptr);
    EXPECT_EQ(QVStatement::getLine(deepest), 0);
}

TEST(StatementTreeTest, BoolTextAndBreakTags) {
    for (auto [text, expected] : std::vector<std::pair<const char*, bool>>{{"FALSE", false},
                                                                           {"None", false},
                                                                           {"0", false},
                                                                           {"no", true},
                                                                           {"", true},
                                                                           {"00", true}}) {
        EXPECT_EQ(parseBoolText(text), expected) << text;
    }
    struct Case {
        const char* text;
        const char* expected;
        bool replaced;
    };
    for (const Case& c :
         std::vector<Case>{{"a<BR>b[BR]c", "a\nb\nc", true},
                           {"a<br>b[Br]", "a<br>b[Br]", false},
                           {"<BR[BR]>", "<BR\n>", true},
                           // "ー" ends in 0x5B, the byte of "[": no tag begins inside it.
                           {"ーBR]", "ーBR]", false}}) {
        std::string text = c.text;
        EXPECT_EQ(replaceBreakTags(text), c.replaced) << c.text;
        EXPECT_EQ(text, c.expected);
    }
}

TEST(StatementTreeTest, BinaryFormRoundTripsAMixedTree) {
    std::unique_ptr<QVStatement> tree = mixedTree();
    std::vector<uint8_t> bytes = write(*tree);
    bool ok = false;
    std::unique_ptr<QVStatement> back = read(bytes, bytes.size(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(dumpTree(back.get()), dumpTree(tree.get()));
    EXPECT_NE(dumpTree(back.get()).find("? 140001=2 140002=$b 140003=c 140005=2"),
              std::string::npos)
        << dumpTree(back.get());

    // Links are rebuilt as the reader goes.
    std::vector<QVStatement*> runs = chain(*back);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1]->getTypeId(), QVGameParamCond::kType);
    EXPECT_EQ(runs[1]->parent(), back.get());
    QVStatement* body = runs[1]->getFirstChild();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->parent(), runs[1]);
    EXPECT_EQ(body->getFirstChild()->parent(), body);
    auto* cond = static_cast<QVCondNode*>(runs[1]);
    ASSERT_NE(cond->firstCondition(), nullptr);
    EXPECT_EQ(cond->firstCondition()->nextCondition()->parentCondition(), cond);
}

TEST(StatementTreeTest, ChildlessStatementReadsBackWithNoChildren) {
    QVGameParamJump jump;
    jump.setText(QVGameParamJump::kJumpId, "x");
    std::vector<uint8_t> bytes = write(jump);
    // Memory form (count, one value of 8 + 2 bytes, spare), then a count of 0.
    ASSERT_EQ(bytes.size(), 4u + 10 + 1 + 4 + 1);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 5, bytes.end() - 1),
              (std::vector<uint8_t>{0, 0, 0, 0}));
    QVGameParamJump back;
    uint32_t position = 0;
    ASSERT_TRUE(back.serialize(false, bytes.data(), position, bytes.size(), testTypeFactory));
    EXPECT_TRUE(back.children().empty());
    std::string id;
    EXPECT_TRUE(back.getText(QVGameParamJump::kJumpId, id));
    EXPECT_EQ(id, "x");
}

// Every cut of the file, down to nothing, fails cleanly; the count that ends
// exactly at the end of the buffer does too.
TEST(StatementTreeTest, TruncatedBinaryFormsFail) {
    std::unique_ptr<QVStatement> tree = mixedTree();
    std::vector<uint8_t> bytes = write(*tree);
    for (size_t size = 0; size < bytes.size(); ++size) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
        bool ok = true;
        read(cut, cut.size(), &ok);
        EXPECT_FALSE(ok) << "size " << size << " of " << bytes.size();
    }
    bool ok = true;
    read(bytes, 0, &ok);
    EXPECT_FALSE(ok);
    std::unique_ptr<QVStatement> root(testTypeFactory(100));
    uint32_t position = 0;
    EXPECT_FALSE(root->serialize(false, nullptr, position, 100, testTypeFactory));
}

// Builds a binary form field by field: 32-bit words and the spare byte that
// ends every memory form. empty() is the memory form of a bag without values.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& u32(uint32_t w) {
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(w >> (8 * i)));
        return *this;
    }
    Bytes& empty() {
        u32(0);
        data.push_back(0);
        return *this;
    }
    Bytes& spare() {
        data.push_back(0);
        return *this;
    }
};

TEST(StatementTreeTest, DamagedChildrenFailTheRead) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
    };
    std::vector<Case> cases = {
        {"no children", Bytes().empty().u32(0).spare(), true},
        {"negative count", Bytes().empty().u32(0xFFFFFFFFu).spare(), true},
        {"one block", Bytes().empty().u32(1).u32(101).empty().u32(0).spare(), true},
        {"unknown type", Bytes().empty().u32(1).u32(3).empty().u32(0).spare(), false},
        {"huge count runs out", Bytes().empty().u32(0x7FFFFFFF).u32(101).empty().u32(0).spare(),
         false},
        {"condition", Bytes().empty().u32(1).u32(14).empty().u32(0).u32(0).spare(), true},
        {"message as a condition node",
         Bytes().empty().u32(1).u32(14).empty().u32(0).u32(1).u32(1).empty().u32(0).spare(), false},
        {"condition with two bodies",
         Bytes()
             .empty()
             .u32(1)
             .u32(14)
             .empty()
             .u32(2)
             .u32(101)
             .empty()
             .u32(0)
             .u32(101)
             .empty()
             .u32(0)
             .u32(0)
             .spare(),
         false},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        read(c.bytes.data, c.bytes.data.size(), &ok);
        EXPECT_EQ(ok, c.ok) << c.what;
    }
}

// A nesting level per statement: a crafted chain of blocks must not exhaust
// the stack, and the deepest tree the limit admits still round trips.
TEST(StatementTreeTest, NestingDepthIsBounded) {
    auto nested = [](int levels) {
        std::unique_ptr<QVStatement> root(testTypeFactory(100));
        QVStatement* at = root.get();
        for (int i = 1; i < levels; ++i) {
            QVStatement* child = block();
            at->appendStatement(child);
            at = child;
        }
        return root;
    };
    std::unique_ptr<QVStatement> deepest = nested(QVStatement::kMaxTreeDepth);
    std::vector<uint8_t> bytes = write(*deepest);
    bool ok = false;
    read(bytes, bytes.size(), &ok);
    EXPECT_TRUE(ok);

    std::unique_ptr<QVStatement> tooDeep = nested(QVStatement::kMaxTreeDepth + 1);
    uint32_t size = 0;
    EXPECT_FALSE(tooDeep->serialize(true, nullptr, size, 0, testTypeFactory));

    // 200000 levels of "no values, one child of type BLOCK".
    std::vector<uint8_t> crafted;
    for (int i = 0; i < 200000; ++i)
        crafted.insert(crafted.end(), {0, 0, 0, 0, 0, 1, 0, 0, 0, 101, 0, 0, 0});
    crafted.insert(crafted.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    read(crafted, crafted.size(), &ok);
    EXPECT_FALSE(ok);
}

}  // namespace
