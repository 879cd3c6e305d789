// The network variable payload: the bytes a block is packed into, and how a
// received block, whole or damaged, reaches the receiving game's variables
// and the network trigger's parameters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"
#include "engine/net/QVNetVars.h"
#include "engine/tests/support/VarScript.h"
#include "engine/tests/support/VarTrace.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVParamSet.h"
#include "script/QVNodeText.h"

namespace {

using nodetest::add;
using nodetest::dump;

// The count, type and length fields are little-endian: the lowest byte goes first, so word(0x0102)
// gives 02 01 00 00.
std::string word(uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// One item as the block lays it out.
std::string item(const std::string& name, uint32_t type, const std::string& data) {
    // The length field counts the data's own zero bytes: z("12") is sent with length 3, not 2.
    return name + std::string(1, '\0') + word(type) + word(uint32_t(data.size())) + data;
}

// Takes the text only up to its first zero byte, so data with zero bytes inside has to be built
// with an explicit length instead.
std::string z(const char* text) {
    return std::string(text) + std::string(1, '\0');
}

// Copies by size, not up to a zero byte, because a packed block is full of them.
std::string bytesOf(const QVDataBlob& blob) {
    return std::string(reinterpret_cast<const char*>(blob.data), blob.size);
}

// A received block in a buffer of exactly its size, so that a read past its
// end is a read past the allocation.
std::unique_ptr<QVDataBlob> received(const std::string& bytes) {
    auto blob = std::make_unique<QVDataBlob>();
    // malloc(0) may return null, so an empty block still gets one byte; size stays 0 and the
    // memcpy copies nothing.
    blob->data = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    std::memcpy(blob->data, bytes.data(), bytes.size());
    blob->size = uint32_t(bytes.size());
    // Marks the blob as owner of the buffer; nothing in the tests frees it by hand.
    blob->flags = QVDataBlob::kOwnsData;
    return blob;
}

// Gives null both for an unknown name and for a variable of another kind; the cast is made only
// after the kind has been checked.
QVVarNode* handle(const QVVarTable& scope, const std::string& name) {
    QVVarValue* value = scope.findComplexValue(name);
    return value && value->getKind() == QVVarValue::kKindNode ? static_cast<QVVarNode*>(value)
                                                              : nullptr;
}

// name=value of a parameter; "int:" marks an integer, "null" a null value.
std::string param(const QVParamSet& set, size_t i) {
    const QVParamValue* v = set.at(i);
    if (!v) return "(empty slot)";
    if (auto* n = v->as<QVParamInt>()) return v->name + "=int:" + std::to_string(n->value);
    if (auto* s = v->as<QVParamString>()) return v->name + "=" + s->value;
    if (v->as<QVParamNull>()) return v->name + "=null";
    // Any other kind prints its type number, so an unexpected parameter shows up in a failed
    // comparison instead of passing as a text.
    return v->name + "=(kind " + std::to_string(v->getType()) + ")";
}

std::vector<std::string> params(const QVParamSet& set) {
    std::vector<std::string> out;
    for (size_t i = 0; i < set.size(); ++i) out.push_back(param(set, i));
    return out;
}

// Starts with a null set, so the call has to create one, which the returned pointer then owns. The
// blob is gone when this returns: whatever the tests look at afterwards must not point into the
// block. Damaged blocks come through here too, so they are also expected to return true.
std::unique_ptr<QVParamSet> unpack(QVVarTable& scope, int status, const std::string& bytes) {
    auto blob = received(bytes);
    QVParamSet* set = nullptr;
    EXPECT_TRUE(unpackNetVars(scope, status, blob.get(), set));
    return std::unique_ptr<QVParamSet>(set);
}

// Both tables have neither a global nor an outer scope above them, which makes each a global scope
// of its own. A value can pass from sender to receiver only as bytes. The trace collects the
// messages that the refusal and bound tests look for.
class NetVars : public ::testing::Test {
protected:
    QVVarTable sender{nullptr, nullptr};
    QVVarTable receiver{nullptr, nullptr};
    TraceCapture trace;
};

// Spells out the whole block by hand, without word() and item(), so that a mistake in those
// helpers can't hide one in the packing. The name sent is the second of the pair, $got; the
// sender's own name $n doesn't appear.
TEST_F(NetVars, ANumberPacksAsItsDecimalText) {
    ASSERT_TRUE(runVar(sender, "Def", "$n", "12"));
    auto blob = packNetVars(sender, {{"$n", "$got"}});
    ASSERT_NE(blob, nullptr);
    EXPECT_TRUE(blob->ownsData());
    // The length is given because the literal holds zero bytes. It is split into pieces because a
    // hex escape takes every hex digit after it: written together, \x00 and 12 would be read as
    // one escape.
    const std::string expected(
        "\x01\x00\x00\x00"
        "$got\x00"
        "\x00\x00\x00\x00"
        "\x03\x00\x00\x00"
        "12\x00",
        4 + 5 + 4 + 4 + 3);
    EXPECT_EQ(bytesOf(*blob), expected);
}

// $word is defined first but sent second: the order of the pairs decides, not that of the
// definitions. The list has type 1 and length 5, two bytes for "x" and three for "yz", each with
// its zero byte.
TEST_F(NetVars, ItemsFollowInPairOrderWithTheirTypes) {
    ASSERT_TRUE(runVar(sender, "Def", "$word", "hello"));
    ASSERT_TRUE(runVar(sender, "List", "$l", "x;yz"));
    auto blob = packNetVars(sender, {{"$l", "$b"}, {"$word", "$a"}});
    const std::string expected(
        "\x02\x00\x00\x00"
        "$b\x00"
        "\x01\x00\x00\x00"
        "\x05\x00\x00\x00"
        "x\x00yz\x00"
        "$a\x00"
        "\x00\x00\x00\x00"
        "\x06\x00\x00\x00"
        "hello\x00",
        4 + 3 + 8 + 5 + 3 + 8 + 6);
    EXPECT_EQ(bytesOf(*blob), expected);
}

// Packs one source at a time and compares the entire block, so the count of 1 and the receiving
// name are checked along with the data.
TEST_F(NetVars, EachKindOfSourceSendsWhatItHolds) {
    ASSERT_TRUE(runVar(sender, "Def", "$lo", "1"));
    ASSERT_TRUE(runVar(sender, "Def", "$hi", "6"));
    ASSERT_TRUE(runVar(sender, "RandamNum", "$die", "$lo:$hi"));
    ASSERT_TRUE(runVar(sender, "ShuffleList", "$deck", "p;q"));
    ASSERT_TRUE(runVar(sender, "DataHandle", "$tree", ""));
    auto* root = new QVDataRoot;
    QVDataNode* top = add(root, "bag", "full");
    add(top, "coin", "3");
    ASSERT_TRUE(sender.setNodeRoot("$tree", root));
    std::string treeText;
    // The tree is still read through root after setNodeRoot. It isn't deleted here; the tests
    // delete only roots they never hand to a table.
    ASSERT_TRUE(writeNodeTextBytes(root, treeText));
    // The roll and the shuffled card differ from run to run, so the expected values are read from
    // the table before packing. The comparison holds only as long as packing neither rolls nor
    // draws again.
    const std::string die = std::to_string(sender.find("$die")->number);
    const std::string card = sender.find("$deck")->valueText();
    // An empty card would be left out of the block like any empty text, and the $deck case would
    // then fail for the wrong reason.
    ASSERT_FALSE(card.empty());

    struct Case {
        const char* source;
        uint32_t type;
        std::string data;
    } cases[] = {
        {"7", kNetItemText, z("7")},               // a literal number
        {"plain", kNetItemText, z("plain")},       // a literal text
        {"$die", kNetItemText, z(die.c_str())},    // a random number: its current value
        {"$deck", kNetItemText, z(card.c_str())},  // a shuffle: its current item
        {"$tree", kNetItemTree, treeText + '\0'},  // a tree: its text form
    };
    for (const Case& c : cases) {
        auto blob = packNetVars(sender, {{c.source, "$to"}});
        EXPECT_EQ(bytesOf(*blob), word(1) + item("$to", c.type, c.data)) << c.source;
    }
}

// Covers an emptied list, an empty text, a handle without a tree, an undefined name and an empty
// source. Each still gives a block, four bytes holding a count of 0, rather than a null pointer.
TEST_F(NetVars, SourcesWithNothingToSendAreLeftOut) {
    ASSERT_TRUE(runVar(sender, "List", "$l", "a"));
    // The list is created with one item and then emptied; the assertion on itemsOf below makes
    // sure that it really is empty before packing.
    sender.findComplexValue("$l")->removeItem(-1, nullptr);
    ASSERT_TRUE(runVar(sender, "Def", "$empty", ""));
    ASSERT_TRUE(runVar(sender, "DataHandle", "$h", ""));
    ASSERT_TRUE(itemsOf(sender, "$l").empty());
    const char* sources[] = {"$l", "$empty", "$h", "$undefined", ""};
    for (const char* source : sources) {
        auto blob = packNetVars(sender, {{source, "$x"}});
        EXPECT_EQ(bytesOf(*blob), word(0)) << source;
        EXPECT_TRUE(blob->ownsData()) << source;
    }
    ASSERT_TRUE(runVar(sender, "Def", "$n", "5"));
    // The count covers the items written, not the pairs asked for: three pairs with one usable
    // source give a count of 1.
    auto blob = packNetVars(sender, {{"$empty", "$a"}, {"$n", "$b"}, {"$h", "$c"}});
    EXPECT_EQ(bytesOf(*blob), word(1) + item("$b", kNetItemText, z("5")));
}

// The full round trip, from the sender's variables through the bytes to the receiver's. Each
// receiving variable starts with a different value, so an item that was not stored would be
// noticed.
TEST_F(NetVars, TextListAndTreeArriveInTheReceiversVariables) {
    ASSERT_TRUE(runVar(sender, "Def", "$msg", "hi there"));
    ASSERT_TRUE(runVar(sender, "List", "$hand", "c1;c2;c3"));
    ASSERT_TRUE(runVar(sender, "DataHandle", "$party", ""));
    auto* source = new QVDataRoot;
    QVDataNode* top = add(source, "party", "new");
    add(top, "gold", "100");
    QVDataNode* hero = add(top, "hero", "Aki");
    add(hero, "hp", "30");
    ASSERT_TRUE(sender.setNodeRoot("$party", source));

    ASSERT_TRUE(runVar(receiver, "Def", "$msg", "old"));
    ASSERT_TRUE(runVar(receiver, "List", "$hand", "z"));
    ASSERT_TRUE(runVar(receiver, "DataHandle", "$party", ""));
    // The receiving tree lacks the hero's hp node and has one of its own.
    auto* target = new QVDataRoot;
    QVDataNode* mine = add(target, "party", "old");
    add(mine, "gold", "0");
    add(mine, "hero", "none");
    ASSERT_TRUE(receiver.setNodeRoot("$party", target));

    auto blob = packNetVars(sender, {{"$msg", "$msg"}, {"$hand", "$hand"}, {"$party", "$party"}});
    auto set = unpack(receiver, 31, bytesOf(*blob));
    EXPECT_EQ(show(receiver.find("$msg")), "text 'hi there'");
    EXPECT_EQ(itemsOf(receiver, "$hand"), (std::vector<std::string>{"c1", "c2", "c3"}));
    // The sent hp=30 has no node to go to under the receiver's hero and is dropped; the nodes
    // present on both sides take the sent values.
    EXPECT_EQ(dump(handle(receiver, "$party")->tree()->getFirstChild()),
              "party=new{gold=100;hero=Aki;}");
    // All three names were found as variables, so none of them is passed on as a parameter as
    // well.
    EXPECT_EQ(params(*set), (std::vector<std::string>{"Status=ATGAME"}));
}

// The top nodes are called bag and purse, so the update stops there. The coin below keeps 1
// although both trees have a coin node.
TEST_F(NetVars, ATreeOnlyUpdatesAReceivingTreeWhoseNodesMatch) {
    ASSERT_TRUE(runVar(receiver, "DataHandle", "$bag", ""));
    ASSERT_TRUE(runVar(receiver, "DataHandle", "$none", ""));
    auto* target = new QVDataRoot;
    QVDataNode* top = add(target, "purse", "mine");
    add(top, "coin", "1");
    ASSERT_TRUE(receiver.setNodeRoot("$bag", target));
    auto* sent = new QVDataRoot;
    // The inner add returns the bag node, which makes coin its child.
    add(add(sent, "bag", "theirs"), "coin", "9");
    std::string text;
    ASSERT_TRUE(writeNodeTextBytes(sent, text));
    // This tree was only needed for its text and no table took it, so the test deletes it.
    delete sent;
    // The tree item carries one zero byte after the text form, as packNetVars sends it.
    text += '\0';
    auto set =
        unpack(receiver, 21,
               word(2) + item("$bag", kNetItemTree, text) + item("$none", kNetItemTree, text));
    EXPECT_EQ(dump(handle(receiver, "$bag")->tree()->getFirstChild()), "purse=mine{coin=1;}");
    EXPECT_EQ(handle(receiver, "$none")->tree(), nullptr);  // nothing is created
}

// The rows run in order on the same receiver and build on each other: "many" leaves $num at 17
// because the row before it stored 17. A list sent to a text variable leaves its first entry
// there, "first", and the rest is dropped.
TEST_F(NetVars, AValueMeetsTheReceivingVariableAsItsTypeAllows) {
    ASSERT_TRUE(runVar(receiver, "Def", "$text", "old"));
    ASSERT_TRUE(runVar(receiver, "Def", "$num", "4"));
    ASSERT_TRUE(runVar(receiver, "List", "$list", "a;b"));
    struct Case {
        const char* name;
        uint32_t type;
        std::string data;
        const char* shown;  // show() of the variable afterwards
    } cases[] = {
        {"$text", kNetItemList, std::string("first\0second\0", 13), "text 'first'"},
        {"$text", kNetItemText, z("new"), "text 'new'"},
        {"$num", kNetItemText, z("17"), "num 17"},
        {"$num", kNetItemText, z("many"), "num 17"},  // a number variable takes numbers only
        {"$list", kNetItemText, z("x"), "text 'x'"},  // a text item sets the plain value only
    };
    for (const Case& c : cases) {
        auto set = unpack(receiver, 22, word(1) + item(c.name, c.type, c.data));
        EXPECT_EQ(show(receiver.find(c.name)), c.shown) << c.name << " " << c.data;
        // Status alone, even for the refused "many": an item whose variable exists doesn't turn
        // into a parameter when its value can't be stored.
        EXPECT_EQ(set->size(), 1u) << c.name;
    }
    // The text item changed what show() reports for $list to 'x', while its items stay as they
    // were.
    EXPECT_EQ(itemsOf(receiver, "$list"), (std::vector<std::string>{"a", "b"}));
}

// Only text items become parameters; the list $cards and the tree $tree find no variable and are
// dropped. The text decides the kind of parameter: "120" becomes an integer, "NULL" a null value,
// and an empty text stays an empty string.
TEST_F(NetVars, ItemsWithoutAVisibleVariableBecomeParametersAfterStatus) {
    ASSERT_TRUE(runVar(receiver, "Def", "$mine", "secret"));
    // In the $tree item the two bytes after the empty value are the node's child count, here 0.
    const std::string bytes =
        word(7) + item("$score", kNetItemText, z("120")) +
        item("$cards", kNetItemList, z("a") + z("b")) + item("$who", kNetItemText, z("Ben")) +
        item("$tree", kNetItemTree, z("top") + z("") + std::string(2, '\0')) +
        item("$none", kNetItemText, z("NULL")) +
        // The sender's text, not a name to look up on this side.
        item("$ref", kNetItemText, z("$mine")) + item("odd name", kNetItemText, z(""));
    auto set = unpack(receiver, 24, bytes);
    EXPECT_EQ(params(*set), (std::vector<std::string>{"Status=END", "$score=int:120", "$who=Ben",
                                                      "$none=null", "$ref=$mine", "odd name="}));
    // Passing a value on as a parameter doesn't define a variable under its name.
    EXPECT_EQ(receiver.find("$score"), nullptr);
    EXPECT_EQ(show(receiver.find("$mine")), "text 'secret'");
}

// A code without a word still gives a Status parameter, with an empty value, so the trigger finds
// Status at the same place whatever the code.
TEST_F(NetVars, StatusIsTheWordOfTheCodeAndComesFirstInAGivenSet) {
    struct Case {
        int code;
        const char* word;
    } cases[] = {{21, "STARTUP"}, {22, "STARTUPACK"}, {24, "END"}, {31, "ATGAME"},
                 {41, "FINALY"},  {23, ""},           {0, ""},     {-1, ""}};
    for (const Case& c : cases) {
        auto set = unpack(receiver, c.code, word(1) + item("$v", kNetItemText, z("1")));
        ASSERT_EQ(set->size(), 2u) << c.code;
        EXPECT_EQ(param(*set, 0), std::string("Status=") + c.word) << c.code;
        EXPECT_EQ(param(*set, 1), "$v=int:1") << c.code;
    }
    // A given set is appended to, not replaced; a missing block gives Status alone.
    QVParamSet* given = new QVParamSet;
    given->append(std::make_unique<QVParamInt>("before", 1));
    QVParamSet* set = given;
    // Status leads what this call appends but doesn't move ahead of what the set already held:
    // "before" stays at index 0.
    EXPECT_TRUE(unpackNetVars(receiver, 21, nullptr, set));
    std::unique_ptr<QVParamSet> owned(set);
    EXPECT_EQ(set, given);
    EXPECT_EQ(params(*set), (std::vector<std::string>{"before=int:1", "Status=STARTUP"}));
}

// A valid block of items that each leave a trace in the receiver, and the
// offset at which each of them ends.
struct SampleBlock {
    std::string bytes;
    // ends[i] is the offset just past item i, so a block cut at ends[i] still holds that item
    // whole.
    std::vector<size_t> ends;
};

// The first item takes 3 bytes of name, 8 of type and length and 5 of data, 16 in all, so it ends
// at 20 after the count. The others end at 39, 56 and 70.
SampleBlock sample() {
    SampleBlock b;
    b.bytes = word(4);
    auto append = [&b](const std::string& it) {
        b.bytes += it;
        b.ends.push_back(b.bytes.size());
    };
    append(item("$t", kNetItemText, z("text")));
    append(item("$l", kNetItemList, z("one") + z("two")));
    append(item("$p", kNetItemText, z("param")));
    append(item("$q", kNetItemText, z("77")));
    return b;
}

// Tries every length from 0 to the full 70 bytes. The count still says 4 in every cut that keeps
// it, so the reader has to stop at the end of the bytes and not rely on the count.
TEST_F(NetVars, ABlockCutAnywhereStoresOnlyItsWholeItems) {
    const SampleBlock b = sample();
    for (size_t cut = 0; cut <= b.bytes.size(); ++cut) {
        // A fresh scope for each cut, since values stored by an earlier one would hide an item
        // that wasn't stored this time.
        QVVarTable scope(nullptr, nullptr);
        ASSERT_TRUE(runVar(scope, "Def", "$t", "before"));
        ASSERT_TRUE(runVar(scope, "List", "$l", "x"));
        auto set = unpack(scope, 31, b.bytes.substr(0, cut));
        // Counts the items that end at or before the cut. At 38 the list lacks only its last zero
        // byte, so whole is 1 and $l keeps "x"; at 39 whole is 2 and it becomes one, two.
        size_t whole = 0;
        while (whole < b.ends.size() && b.ends[whole] <= cut) ++whole;
        EXPECT_EQ(show(scope.find("$t")), whole >= 1 ? "text 'text'" : "text 'before'") << cut;
        const std::vector<std::string> list =
            whole >= 2 ? std::vector<std::string>{"one", "two"} : std::vector<std::string>{"x"};
        EXPECT_EQ(itemsOf(scope, "$l"), list) << cut;
        std::vector<std::string> expected{"Status=ATGAME"};
        if (whole >= 3) expected.push_back("$p=param");
        if (whole >= 4) expected.push_back("$q=int:77");
        EXPECT_EQ(params(*set), expected) << cut;
    }
}

// The position of the good item tells what is checked. In front of the damage it shows that
// earlier items are kept; behind it, that reading goes on at the next item, which works only when
// the damaged item's length field is still right.
TEST_F(NetVars, DamagedFieldsStopAtTheItemOrStayWithinItsLength) {
    const std::string good = item("$a", kNetItemText, z("A"));
    // In the "largest length" row the data of $b starts at offset 28 of 29 bytes. Added in 32
    // bits, 28 + 0xFFFFFFFF wraps to 27, which would look as if it were inside the block; the row
    // expects $b to be dropped. Empty list data, by contrast, is a valid item and empties $l.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> params;  // after Status
        std::vector<std::string> list;    // the receiver's $l afterwards
    } cases[] = {
        {"count far beyond the items", word(0xFFFFFFFF) + good, {"$a=A"}, {"x"}},
        {"count below the items",
         word(1) + good + item("$b", kNetItemText, z("B")),
         {"$a=A"},
         {"x"}},
        {"name runs to the end", word(2) + good + "$b", {"$a=A"}, {"x"}},
        {"length runs past the end",
         word(2) + good + "$b" + std::string(1, '\0') + word(0) + word(4) + "B",
         {"$a=A"},
         {"x"}},
        {"largest length",
         word(2) + good + "$b" + std::string(1, '\0') + word(0) + word(0xFFFFFFFF) + "B",
         {"$a=A"},
         {"x"}},
        {"text without its zero byte",
         word(2) + item("$b", kNetItemText, "BB") + good,
         {"$b=BB", "$a=A"},
         {"x"}},
        {"text with bytes after its zero byte",
         word(1) + item("$b", kNetItemText, std::string("B\0junk", 6)),
         {"$b=B"},
         {"x"}},
        {"last list item without its zero byte",
         word(2) + item("$l", kNetItemList, z("p") + "qr") + good,
         {"$a=A"},
         {"p", "qr"}},
        {"empty list data", word(1) + item("$l", kNetItemList, ""), {}, {}},
        {"unknown type to no variable", word(2) + item("$b", 5, z("B")) + good, {"$a=A"}, {"x"}},
        {"too short for a count", std::string("\x01\x00", 2), {}, {"x"}},
    };
    for (const Case& c : cases) {
        QVVarTable scope(nullptr, nullptr);
        ASSERT_TRUE(runVar(scope, "List", "$l", "x"));
        auto set = unpack(scope, 21, c.bytes);
        std::vector<std::string> expected{"Status=STARTUP"};
        expected.insert(expected.end(), c.params.begin(), c.params.end());
        EXPECT_EQ(params(*set), expected) << c.what;
        EXPECT_EQ(itemsOf(scope, "$l"), c.list) << c.what;
    }
}

// The item itself is whole, with a length that matches its data; only the tree inside it ends too
// early. What was read before the end is kept: top and a take the new values, while b stays 2.
TEST_F(NetVars, ADamagedTreeIsReadWithinItsItem) {
    ASSERT_TRUE(runVar(receiver, "DataHandle", "$h", ""));
    auto* target = new QVDataRoot;
    QVDataNode* top = add(target, "top", "old");
    add(top, "a", "1");
    add(top, "b", "2");
    ASSERT_TRUE(receiver.setNodeRoot("$h", target));
    // top=new with two children, the second of which the item's length cuts off;
    // the item after it must still be read from its own offset.
    const std::string tree = z("top") + z("new") + std::string("\x02\x00", 2) + z("a") + z("9") +
                             std::string(2, '\0') + z("b") + z("8") + std::string(2, '\0');
    // Of the tree's 22 bytes 17 remain, and the last of them is the name b without its zero byte,
    // so neither a value nor a child count follows it.
    const std::string cut = tree.substr(0, tree.size() - 5);
    auto set = unpack(receiver, 21,
                      word(2) + item("$h", kNetItemTree, cut) + item("$p", kNetItemText, z("P")));
    EXPECT_EQ(dump(handle(receiver, "$h")->tree()->getFirstChild()), "top=new{a=9;b=2;}");
    EXPECT_EQ(params(*set), (std::vector<std::string>{"Status=STARTUP", "$p=P"}));
}

// What a peer may write: only a variable the game has and can see where it
// stands, never a built-in one; a tree never through a view into another
// handle's tree; a list only up to its bound.
TEST_F(NetVars, APeerWritesOnlyTheGamesOwnVisibleVariables) {
    // receiver is a global scope, with the built-ins.
    ASSERT_TRUE(runVar(receiver, "Def", "$t", "keep"));
    ASSERT_TRUE(runVar(receiver, "List", "$l", "x"));
    ASSERT_TRUE(runVar(receiver, "List", "$full", "x"));
    ASSERT_TRUE(runVar(receiver, "DataHandle", "$src", ""));
    auto* tree = new QVDataRoot;
    add(add(tree, "bag", "mine"), "coin", "1");
    ASSERT_TRUE(receiver.setNodeRoot("$src", tree));
    ASSERT_TRUE(runVar(receiver, "DataHandle", "$view", ""));
    // $view has no tree of its own but shows the bag node of $src, so a write through it would
    // change the other handle's tree.
    ASSERT_TRUE(receiver.setNodeReference("$view", "$src", "bag"));
    // The scope the game stands in, and another function's, which it cannot see.
    QVVarTable here(&receiver, nullptr);
    ASSERT_TRUE(runVar(here, "Def", "$here", "keep"));
    // Shares the global scope with here, but neither of the two is above the other, so a lookup
    // from here doesn't find $local.
    QVVarTable elsewhere(&receiver, nullptr);
    ASSERT_TRUE(runVar(elsewhere, "Def", "$local", "keep"));

    auto* sent = new QVDataRoot;
    add(add(sent, "bag", "theirs"), "coin", "9");
    std::string treeText;
    ASSERT_TRUE(writeNodeTextBytes(sent, treeText));
    delete sent;
    std::string tooLong;
    // The <= makes this one item longer than the bound; the loop for longest stops exactly at it.
    for (size_t i = 0; i <= kMaxNetListItems; ++i) tooLong += z("c");
    std::string longest;
    for (size_t i = 0; i < kMaxNetListItems; ++i) longest += z("d");
    const std::string bytes =
        word(10) + item("$LastErrNo", kNetItemText, z("99")) +
        item("$LastSelection", kNetItemText, z("7")) +
        item("$LastSaveTime02", kNetItemText, z("forged")) +
        item("$view", kNetItemTree, treeText + '\0') + item("$l", kNetItemList, tooLong) +
        item("$full", kNetItemList, longest) + item("$local", kNetItemText, z("hacked")) +
        item("$here", kNetItemText, z("new")) + item("$t", kNetItemText, z("new")) +
        item("$undefined", kNetItemList, z("a"));
    // Unpacks into here, not the receiver, so $t and $l are reached through its global scope.
    auto set = unpack(here, 21, bytes);

    EXPECT_EQ(show(receiver.find("$LastErrNo")), "num 0");
    EXPECT_EQ(show(receiver.find("$LastSelection")), "num 1");
    EXPECT_EQ(show(receiver.find("$LastSaveTime02")), "text ''");
    EXPECT_EQ(dump(handle(receiver, "$src")->tree()->getFirstChild()), "bag=mine{coin=1;}");
    // A list over the bound is refused whole and not shortened, so the old item is still there.
    EXPECT_EQ(itemsOf(receiver, "$l"), std::vector<std::string>{"x"});
    EXPECT_EQ(itemsOf(receiver, "$full").size(), kMaxNetListItems);
    EXPECT_EQ(show(elsewhere.find("$local")), "text 'keep'");
    EXPECT_EQ(show(here.find("$here")), "text 'new'");
    EXPECT_EQ(show(receiver.find("$t")), "text 'new'");
    // A list for an unknown name neither creates a variable nor becomes a parameter.
    EXPECT_EQ(here.find("$undefined"), nullptr);
    // What the game cannot see reaches the trigger, and nothing else.
    EXPECT_EQ(params(*set), (std::vector<std::string>{"Status=STARTUP", "$local=hacked"}));
    // Refused items are reported in the trace but don't show up in the set, so the trigger can't
    // mistake them for values that merely had no variable.
    EXPECT_EQ(trace.count("net var refused. name=$LastErrNo"), 1u);
    EXPECT_TRUE(trace.contains("net var refused. name=$view"));
    EXPECT_TRUE(trace.contains("net list too long. name=$l"));
}

// The items up to the bound all write $n, so its final value, one less than the bound, proves that
// the last permitted item was stored. The one after it goes to $t, which must keep its text.
TEST_F(NetVars, ABlockStoresAtMostItsBoundOfItems) {
    ASSERT_TRUE(runVar(receiver, "Def", "$n", "none"));
    ASSERT_TRUE(runVar(receiver, "Def", "$t", "keep"));
    std::string bytes = word(kMaxNetItems + 1);
    for (uint32_t i = 0; i < kMaxNetItems; ++i)
        bytes += item("$n", kNetItemText, z(std::to_string(i).c_str()));
    bytes += item("$t", kNetItemText, z("late"));
    auto set = unpack(receiver, 31, bytes);
    // The value is shown as text although digits were sent, because $n was defined with a text.
    EXPECT_EQ(show(receiver.find("$n")), "text '" + std::to_string(kMaxNetItems - 1) + "'");
    EXPECT_EQ(show(receiver.find("$t")), "text 'keep'");
    EXPECT_TRUE(trace.contains("net vars too many. count=" + std::to_string(kMaxNetItems + 1)));
}

// A null pointer and a default-built blob are treated alike: the call still returns true and
// creates the set, so the trigger gets its Status.
TEST_F(NetVars, AnEmptyOrMissingBlockGivesStatusAlone) {
    QVDataBlob none;
    const QVDataBlob* blobs[] = {nullptr, &none};
    for (const QVDataBlob* blob : blobs) {
        QVParamSet* set = nullptr;
        EXPECT_TRUE(unpackNetVars(receiver, 22, blob, set));
        std::unique_ptr<QVParamSet> owned(set);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(params(*set), (std::vector<std::string>{"Status=STARTUPACK"}));
    }
}

}  // namespace
