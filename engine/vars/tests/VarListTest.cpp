// Lists, random numbers and shuffles as script variables.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datanode/QVDataNode.h"
#include "engine/tests/support/VarScript.h"
#include "engine/tests/support/VarTrace.h"
#include "engine/vars/QVVarList.h"
#include "engine/vars/QVVarRandom.h"
#include "engine/vars/QVVarShuffle.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVParamSet.h"

namespace {

// The kind is checked before the cast, because the lookup returns the base type for shuffles,
// randoms and node handles as well. Null means undefined or not a list.
QVVarList* listOf(const QVVarTable& scope, const std::string& name) {
    QVVarValue* value = scope.findComplexValue(name);
    return value && value->getKind() == QVVarValue::kKindList ? static_cast<QVVarList*>(value)
                                                              : nullptr;
}

// An undefined name gets its own word, so that a test can tell it from a variable whose value is
// empty.
std::string plain(const QVVarTable& scope, const std::string& name) {
    const QVVarEntry* e = scope.find(name);
    if (!e) return "undefined";
    return e->valueText();
}

TEST(QVVarListDefine, ItemsFromTheDefinition) {
    struct Case {
        const char* items;
        std::vector<std::string> expected;
        const char* value;
    };
    // Empty parts between separators are dropped, so a;b;;c has three items. NULL and empty, in
    // any of the cases tried, mean no items just when they stand alone: Empty;x keeps both words.
    const std::vector<Case> cases = {
        {"a;b;c", {"a", "b", "c"}, "a"},
        {"a;b;;c", {"a", "b", "c"}, "a"},
        // One of these words alone is how a script writes an empty list.
        {"NULL", {}, ""},
        {"empty", {}, ""},
        {"Empty;x", {"Empty", "x"}, "Empty"},
        {"solo", {"solo"}, "solo"},
        {"", {}, ""},
        // Items that look like numbers stay texts; the plain value becomes a number.
        {"07;8", {"07", "8"}, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        QVVarTable global(nullptr, nullptr);
        ASSERT_TRUE(runVar(global, "List", "$l", c.items));
        EXPECT_EQ(itemsOf(global, "$l"), c.expected);
        // The plain value is the first item right after the definition, converted like any other
        // value: item 07 stays a text while the variable reads 7.
        EXPECT_EQ(plain(global, "$l"), c.value);
        EXPECT_EQ(global.find("$l")->typeName(), "List");
    }
}

TEST(QVVarListDefine, StorageWordsAndCountsBeyondTheDefinitionLimit) {
    QVVarTable global(nullptr, nullptr);
    ASSERT_TRUE(runVar(global, "CommonListStrage", "$kept", "a;b"));
    // Storage 3 shows up in the type name as the mark ◎ before the word List.
    EXPECT_EQ(global.find("$kept")->storage, 3);
    EXPECT_EQ(global.find("$kept")->typeName(), "◎List");

    // A count the definition cannot hold leaves the list empty.
    QVGameParamVar statement;
    statement.setTextByName("VarMode", "List");
    statement.addText(QVGameParamVar::kLeftVar, "$big");
    statement.addInt(QVGameParamVar::kListCount, 129);
    // The statement is given a text for each of the 129 places, so the empty result comes from the
    // count and not from missing items.
    for (int i = 0; i < 129; ++i) statement.addText(QVGameParamVar::kListItems + i, "x");
    global.execVarStatement(statement);
    // The variable itself is still defined as a list, so later statements can add to it.
    ASSERT_NE(listOf(global, "$big"), nullptr);
    EXPECT_EQ(listOf(global, "$big")->count(), 0);
}

TEST(QVVarListCursor, AdvanceWrapsAndIndexMovesTheCursor) {
    TraceCapture trace;
    QVVarTable global(nullptr, nullptr);
    ASSERT_TRUE(runVar(global, "List", "$l", "a;b;c"));
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        // The ++ suffix advances the list as it is read, and assigning the list to itself brings
        // its plain value up to the cursor. From a, three steps give b, c and then a again.
        ASSERT_TRUE(runVar(global, "", "$l", "$l++"));
        seen.push_back(plain(global, "$l"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "c", "a"}));

    QVVarList* list = listOf(global, "$l");
    EXPECT_EQ(list->index(1), "b");
    EXPECT_EQ(list->cursor(), 1);
    // An index outside the list is traced and moves the cursor to the first item instead of
    // leaving it where it was: from 1 it goes to 0 and the answer is a. Negative indexes take the
    // same way.
    EXPECT_EQ(list->index(5), "a");
    EXPECT_EQ(list->cursor(), 0);
    EXPECT_TRUE(trace.contains("QVVarList::index. cursel invalid. index=5"));
    EXPECT_EQ(list->index(-1), "a");

    // Falling back to the first item is impossible in an empty list, so both calls must answer an
    // empty text without reading any item.
    QVVarList empty("$e", &global);
    EXPECT_EQ(empty.index(3), "");
    EXPECT_EQ(empty.getValue(), "");
    EXPECT_TRUE(trace.contains("QVVarList::getValue. cursel invalid. cur=0"));
}

TEST(QVVarListRemove, ByIndexAndByText) {
    struct Case {
        const char* name;
        int index;
        const char* text;
        bool result;
        std::vector<std::string> left;
    };
    // The answer is true just when one item was removed by its index. A text given along with the
    // index must match the item there, ignoring case: x fits X, y does not. Index -1 removes every
    // match, or everything without a text, and still answers false. Other indexes outside the list
    // change nothing.
    const std::vector<Case> cases = {
        {"by index", 1, nullptr, true, {"x", "y", "z"}},
        {"by index with its text", 1, "x", true, {"x", "y", "z"}},
        {"by index with another text", 1, "y", false, {"x", "X", "y", "z"}},
        {"every item equal to the text", -1, "x", false, {"y", "z"}},
        {"every item", -1, nullptr, false, {}},
        {"index past the end", 4, nullptr, false, {"x", "X", "y", "z"}},
        {"other negative index", -2, nullptr, false, {"x", "X", "y", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVVarList list("$l", nullptr);
        list.setItems({"x", "X", "y", "z"});
        EXPECT_EQ(list.removeItem(c.index, c.text), c.result);
        std::vector<std::string> items;
        list.getItems(items);
        EXPECT_EQ(items, c.left);
    }
}

TEST(QVVarListRemove, CursorStaysOnItsItem) {
    struct Case {
        const char* name;
        int cursor;
        int removed;
        std::string value;
    };
    // Removing index 0 shifts c from 2 to 1, so the cursor must step back with it. Removing behind
    // the cursor needs no change. Removing the current item keeps the number, which now names the
    // next one, but after removing index 3 of four that number is out of range and the cursor
    // returns to 0.
    const std::vector<Case> cases = {
        {"removed before the cursor", 2, 0, "c"},
        {"removed after the cursor", 1, 3, "b"},
        {"the cursor's item: the next one", 1, 1, "c"},
        {"the last item at the cursor: back to the first", 3, 3, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceCapture trace;
        QVVarList list("$l", nullptr);
        list.setItems({"a", "b", "c", "d"});
        list.index(c.cursor);
        EXPECT_TRUE(list.removeItem(c.removed, nullptr));
        EXPECT_EQ(list.getValue(), c.value);
        // getValue traces an invalid cursor, so the silence shows that removeItem itself put the
        // cursor back in range and did not leave that to the next read.
        for (const std::string& line : trace.lines())
            EXPECT_EQ(line.find("cursel invalid"), std::string::npos) << line;
    }
}

TEST(QVVarListMembers, LengthIndexAndWritingAnItem) {
    QVVarTable global(nullptr, nullptr);
    ASSERT_TRUE(runVar(global, "List", "$l", "a;b;c"));
    ASSERT_TRUE(runVar(global, "Def", "$n", "0"));
    ASSERT_TRUE(runVar(global, "Def", "$i", "2"));
    ASSERT_TRUE(runVar(global, "Def", "$t", "t"));
    ASSERT_TRUE(runVar(global, "", "$n", "$l.length"));
    EXPECT_EQ(plain(global, "$n"), "3");
    // The index is taken from $i, and reading an item this way moves the list's cursor to it,
    // unlike reading the length.
    ASSERT_TRUE(runVar(global, "", "$t", "$l[$i]"));
    EXPECT_EQ(plain(global, "$t"), "c");
    EXPECT_EQ(listOf(global, "$l")->cursor(), 2);

    ASSERT_TRUE(runVar(global, "", "$l[1]", "B"));
    // Writing past the end does not extend the list, and the length cannot be written. Both
    // statements still run to success, so the items are what has to be checked.
    ASSERT_TRUE(runVar(global, "", "$l[7]", "nowhere"));
    ASSERT_TRUE(runVar(global, "", "$l.length", "9"));
    EXPECT_EQ(itemsOf(global, "$l"), (std::vector<std::string>{"a", "B", "c"}));
}

TEST(QVVarListLoad, NodesReplaceTheItems) {
    QVDataNode top("top");
    auto* one = new QVDataNode("v");
    one->setValue("1");
    top.addChild(one);
    auto* two = new QVDataNode("v");
    two->setValue("2");
    top.addChild(two);

    QVVarList list("$l", nullptr);
    list.setItems({"a", "b", "c"});
    // Cursor 1 is kept across the load: it pointed at b and points at 2 afterwards.
    list.index(1);
    list.loadFromNodes({one, two});
    std::vector<std::string> items;
    list.getItems(items);
    EXPECT_EQ(items, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(list.getValue(), "2");

    QVVarShuffle shuffle("$s", nullptr);
    // Loading a shuffle also draws from the new items at once. One of the two becomes the value
    // and one is left in the pool, hence a count of 1; which one is drawn is random.
    shuffle.loadFromNodes({one, two});
    EXPECT_EQ(shuffle.items(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(shuffle.count(), 1);
    EXPECT_TRUE(shuffle.getValue() == "1" || shuffle.getValue() == "2");
}

TEST(QVVarRandomDraw, SpanIsComputedWithoutOverflow) {
    struct Case {
        int32_t min;
        int32_t max;
        int r;
        int32_t expected;
    };
    // The result is min plus r modulo the span, where the span is max - min + 1. For 1 to 6 that
    // is 6, so r = 5 gives 6 and r = 6 starts again at 1. With INT_MAX - 1 to INT_MAX the span is
    // 2 and r = 3 gives the upper bound. In 32 bits the span of the whole range would wrap to 0.
    const std::vector<Case> cases = {
        {1, 6, 0, 1},
        {1, 6, 5, 6},
        {1, 6, 6, 1},
        {-3, 3, 32767, -3 + 32767 % 7},
        // The whole int range: the span is 2^32, no division by zero.
        {INT_MIN, INT_MAX, 0, INT_MIN},
        {INT_MIN, INT_MAX, 32767, INT_MIN + 32767},
        {INT_MIN, INT_MAX, INT_MAX, -1},
        {INT_MAX - 1, INT_MAX, 3, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ":" + std::to_string(c.max) +
                     " r=" + std::to_string(c.r));
        EXPECT_EQ(QVVarRandom::draw(c.min, c.max, c.r), c.expected);
    }
}

TEST(QVVarRandomDefine, StaysInItsRangeAndRefusesAnEmptyOne) {
    TraceCapture trace;
    QVVarTable global(nullptr, nullptr);
    ASSERT_TRUE(runVar(global, "Def", "$lo", "1"));
    ASSERT_TRUE(runVar(global, "Def", "$hi", "6"));
    ASSERT_TRUE(runVar(global, "RandamNum", "$d", "$lo:$hi"));
    ASSERT_NE(global.find("$d"), nullptr);
    EXPECT_EQ(global.find("$d")->typeName(), "Random");
    std::set<std::string> seen;
    // Inc draws anew each time. With even draws, the chance that 600 of them miss one of six
    // numbers is far too small to make this fail by luck.
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(runVar(global, "Inc", "$x", "$d"));
        const int32_t n = global.find("$d")->number;
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 6);
        seen.insert(plain(global, "$d"));
    }
    EXPECT_EQ(seen.size(), 6u);

    ASSERT_TRUE(runVar(global, "Def", "$five", "5"));
    // The lower bound must be less than the upper one, so equal bounds are refused and no variable
    // is made. The Set below therefore finds no target and does not create one.
    ASSERT_TRUE(runVar(global, "RandamNum", "$bad", "$five:5"));
    EXPECT_EQ(global.find("$bad"), nullptr);
    EXPECT_TRUE(trace.contains("invalid value. min:max=5:5"));
    ASSERT_TRUE(runVar(global, "Set", "$bad", "1"));
    EXPECT_TRUE(trace.contains("left var not definition. name=$bad"));

    // The widest range is valid and draws inside it.
    ASSERT_TRUE(runVar(global, "RandamNum", "$wide", "-2147483648:2147483647"));
    ASSERT_NE(global.find("$wide"), nullptr);
    // Computing max - min in 32 bits would overflow here and make this range look empty or
    // negative.
    ASSERT_TRUE(runVar(global, "Inc", "$x", "$wide"));
}

TEST(QVVarShuffleDraw, EveryItemOnceBeforeARefill) {
    QVVarTable global(nullptr, nullptr);
    ASSERT_TRUE(runVar(global, "ShuffleList", "$s", "a;b;c"));
    ASSERT_TRUE(runVar(global, "Def", "$n", "0"));
    ASSERT_NE(global.find("$s"), nullptr);
    EXPECT_EQ(global.find("$s")->typeName(), "Shuffle");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // The definition, or the refill at the end of the last round, has already drawn one text.
        // The round therefore starts with the current value and needs just two more draws.
        std::multiset<std::string> drawn{plain(global, "$s")};
        std::vector<int> lengths;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(runVar(global, "", "$n", "$s.length"));
            lengths.push_back(global.find("$n")->number);
            // No draw follows the third length, since the pool is then at 0 and another draw would
            // refill it and mix two rounds.
            if (i < 2) {
                ASSERT_TRUE(runVar(global, "Inc", "$x", "$s"));
                drawn.insert(plain(global, "$s"));
            }
        }
        EXPECT_EQ(drawn, (std::multiset<std::string>{"a", "b", "c"}));
        // The length of a shuffle is what remains in the pool, not the number of its items: three
        // items with one drawn leave 2.
        EXPECT_EQ(lengths, (std::vector<int>{2, 1, 0}));
        // The refill draw starts the next round.
        ASSERT_TRUE(runVar(global, "Inc", "$x", "$s"));
    }
}

TEST(QVVarShuffleItems, AddedItemsWaitForTheRefillAndRemovalsAreIgnored) {
    QVVarTable global(nullptr, nullptr);
    ASSERT_TRUE(runVar(global, "ShuffleList", "$s", "a;b"));
    ASSERT_TRUE(runVar(global, "", "$s<", "c"));
    ASSERT_TRUE(runVar(global, "", "$s~", "a"));
    auto* shuffle = static_cast<QVVarShuffle*>(global.findComplexValue("$s"));
    // items() is the full set a refill uses, count() the rest of the current pool. The added c is
    // in the first but not in the second, which still holds one of a and b.
    EXPECT_EQ(shuffle->items(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(shuffle->count(), 1);
    std::vector<std::string> none;
    EXPECT_FALSE(shuffle->getItems(none));

    // The pool's last text, then a full pool of three.
    ASSERT_TRUE(runVar(global, "Inc", "$x", "$s"));
    ASSERT_TRUE(runVar(global, "Inc", "$x", "$s"));
    // The first draw took the pool from 1 to 0. The second refilled it with a, b and c and took
    // one, leaving 2.
    EXPECT_EQ(shuffle->count(), 2);

    QVVarShuffle empty("$e", nullptr);
    // Advancing an empty shuffle still succeeds, and the value is an empty text.
    EXPECT_TRUE(empty.advance());
    EXPECT_EQ(empty.getValue(), "");
}

TEST(QVVarListParams, DeliveredListsReplaceListAndShuffleItems) {
    QVVarTable global(nullptr, nullptr);
    ASSERT_TRUE(runVar(global, "List", "$l", "a;b;c"));
    ASSERT_TRUE(runVar(global, "ShuffleList", "$s", "a"));
    ASSERT_TRUE(runVar(global, "RandamNum", "$r", "1:3"));
    listOf(global, "$l")->index(2);
    QVParamSet set;
    // A delivered value finds its variable by name, so each one carries the name of its target.
    set.append(std::make_unique<QVParamList>("$l", std::vector<std::string>{"p", "q", "r", "s"}));
    set.append(std::make_unique<QVParamList>("$s", std::vector<std::string>{"u", "v"}));
    set.append(std::make_unique<QVParamList>("$r", std::vector<std::string>{"w"}));
    // The random number cannot take a list. Its value is passed over and the answer for the whole
    // set is still true.
    EXPECT_TRUE(global.applyParams(set));
    EXPECT_EQ(itemsOf(global, "$l"), (std::vector<std::string>{"p", "q", "r", "s"}));
    // Delivery replaces the items but not the cursor, so the list now stands on r.
    EXPECT_EQ(listOf(global, "$l")->cursor(), 2);
    auto* shuffle = static_cast<QVVarShuffle*>(global.findComplexValue("$s"));
    EXPECT_EQ(shuffle->items(), (std::vector<std::string>{"u", "v"}));
    // The pool was used up by the first draw: the next draw takes the new items.
    ASSERT_TRUE(runVar(global, "Inc", "$x", "$s"));
    EXPECT_TRUE(plain(global, "$s") == "u" || plain(global, "$s") == "v");
    EXPECT_EQ(shuffle->count(), 1);
}

}  // namespace
