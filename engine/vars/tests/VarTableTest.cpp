#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "engine/tests/support/VarScript.h"
#include "engine/tests/support/VarTrace.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVTraceManager.h"
#include "script/QVGameParamVar.h"

namespace {

// Records the order in which complex values are deleted.
using DeathLog = std::vector<std::string>;

// A list-like value that holds items and logs its deletion.
class ItemsValue : public QVVarValue {
public:
    ItemsValue(const std::string& name, DeathLog* log) : QVVarValue(name, nullptr), log_(log) {}
    ~ItemsValue() override {
        if (log_) log_->push_back(name());
    }
    bool setup(QVStatement&) override { return true; }
    std::string getValue() override { return items.empty() ? "" : items[0]; }
    bool advance() override { return true; }
    std::string index(int) override { return ""; }
    int getKind() const override { return kKindList; }
    bool acceptsItems() const override { return true; }
    bool setItems(const std::vector<std::string>& replacement) override {
        items = replacement;
        return true;
    }

    std::vector<std::string> items;

private:
    DeathLog* log_;
};

class LoggedHandle : public QVVarNode {
public:
    LoggedHandle(const std::string& name, DeathLog* log) : QVVarNode(name, nullptr), log_(log) {}
    ~LoggedHandle() override { log_->push_back(name()); }

private:
    DeathLog* log_;
};

bool define(QVVarTable& scope, const std::string& name, const std::string& value, int mode = 1) {
    return scope.define(mode, name, value, nullptr, nullptr);
}

TEST(QVVarTableBuiltIns, OnlyTheGlobalScopeHasThem) {
    QVVarTable global(nullptr, nullptr);
    EXPECT_EQ(show(global.find("$LastSelection")), "num 1");
    EXPECT_EQ(show(global.find("$LastErrNo")), "num 0");
    for (const char* name : {"$LastSaveTime01", "$LastSaveTime02", "$LastSaveTime03"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(global.find(name), nullptr);
        EXPECT_EQ(show(global.find(name)), "text ''");
        EXPECT_EQ(global.find(name)->storage, QVVarEntry::kStoragePlain);
        EXPECT_EQ(global.find(name)->name, name);
    }
    EXPECT_EQ(global.entries().size(), 5u);

    QVVarTable block(&global, &global);
    QVVarTable body(&global, nullptr);
    EXPECT_TRUE(block.entries().empty());
    EXPECT_TRUE(body.entries().empty());
    EXPECT_EQ(body.find("$LastSelection"), global.find("$LastSelection"));
}

TEST(QVVarTableDefine, TypeFromTheValueText) {
    struct Case {
        const char* value;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"-", "num 0"},        {"-12", "num -12"},
        {"007", "num 7"},      {"1.5", "text '1.5'"},
        {" 7", "text ' 7'"},   {"", "text ''"},
        {"abc", "text 'abc'"}, {"2147483648", "num 2147483647"},
    };
    QVVarTable global(nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string name = std::string("$v") + c.value;
        EXPECT_TRUE(define(global, name, c.value));
        EXPECT_EQ(show(global.find(name)), c.shown);
        EXPECT_EQ(global.find(name)->name, name);
    }
}

TEST(QVVarTableDefine, ValueNamingAVisibleVariableCopiesItsValue) {
    QVVarTable global(nullptr, nullptr);
    define(global, "$n", "12");
    define(global, "$t", "hello");
    QVVarTable block(&global, &global);
    EXPECT_TRUE(define(block, "$copyN", "$n"));
    EXPECT_TRUE(define(block, "$copyT", "$t"));
    EXPECT_TRUE(define(block, "$copyX", "$missing"));
    EXPECT_EQ(show(block.find("$copyN")), "num 12");
    EXPECT_EQ(show(block.find("$copyT")), "text 'hello'");
    EXPECT_EQ(show(block.find("$copyX")), "text '$missing'");
}

TEST(QVVarTableDefine, StorageFromTheMode) {
    QVVarTable global(nullptr, nullptr);
    struct Case {
        int mode;
        int32_t storage;
    };
    const std::vector<Case> cases = {{1, 1}, {11, 2}, {31, 3}, {12, 1}, {16, 1}, {0, 1}, {99, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string name = "$m" + std::to_string(c.mode);
        ASSERT_TRUE(define(global, name, "1", c.mode));
        EXPECT_EQ(global.find(name)->storage, c.storage);
    }
}

TEST(QVVarTableDefine, ListsAndHandlesTakeTheStorageTheStatementGives) {
    QVVarTable global(nullptr, nullptr);
    QVGameParamVar kept;
    kept.addInt(QVGameParamVar::kStorage, 3);
    QVGameParamVar plain;
    struct Case {
        const char* name;
        int mode;
        QVStatement* statement;
        int32_t storage;
    };
    const std::vector<Case> cases = {
        {"$list", QVGameParamVar::kModeList, &kept, 3},
        {"$handle", QVGameParamVar::kModeDataHandle, &kept, 3},
        {"$bare", QVGameParamVar::kModeList, &plain, 1},
        // Only lists and handles read it.
        {"$def", QVGameParamVar::kModeDef, &kept, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(global.define(c.mode, c.name, "", nullptr, c.statement));
        EXPECT_EQ(global.find(c.name)->storage, c.storage);
    }
}

TEST(QVVarTableDefine, ExistingNameKeepsItsVariableAndDropsTheNewValue) {
    DeathLog log;
    QVVarTable global(nullptr, nullptr);
    auto first = std::make_unique<ItemsValue>("$a", &log);
    QVVarValue* kept = first.get();
    ASSERT_TRUE(global.define(11, "$a", "first", std::move(first), nullptr));
    EXPECT_FALSE(
        global.define(31, "$a", "second", std::make_unique<ItemsValue>("$a2", &log), nullptr));
    EXPECT_EQ(log, DeathLog{"$a2"});
    QVVarEntry* a = global.find("$a");
    EXPECT_EQ(show(a), "text 'first'");
    EXPECT_EQ(a->storage, 2);
    EXPECT_EQ(a->value, kept);
    EXPECT_EQ(global.findComplexValue("$a"), kept);

    EXPECT_FALSE(
        global.define(1, "", "x", std::make_unique<ItemsValue>("nameless", &log), nullptr));
    EXPECT_EQ(log, (DeathLog{"$a2", "nameless"}));
}

TEST(QVVarTableScopes, InnerDefinitionHidesOuterUntilTheScopeEnds) {
    QVVarTable global(nullptr, nullptr);
    define(global, "$a", "global");
    {
        QVVarTable block(&global, &global);
        EXPECT_TRUE(define(block, "$a", "block"));
        EXPECT_EQ(show(block.find("$a")), "text 'block'");
        EXPECT_EQ(show(global.find("$a")), "text 'global'");
    }
    EXPECT_EQ(show(global.find("$a")), "text 'global'");
}

TEST(QVVarTableScopes, BodiesSeeOnlyThemselvesAndTheGlobalScope) {
    QVVarTable global(nullptr, nullptr);
    define(global, "$g", "1");
    QVVarTable caller(&global, &global);
    define(caller, "$c", "2");
    QVVarTable body(&global, nullptr);  // a function body: no outer link
    define(body, "$f", "3");
    QVVarTable inner(&global, &body);
    QVVarTable innermost(&global, &inner);
    define(inner, "$i", "4");

    EXPECT_EQ(body.find("$c"), nullptr);
    EXPECT_NE(body.find("$g"), nullptr);
    EXPECT_EQ(innermost.find("$c"), nullptr);
    EXPECT_EQ(show(innermost.find("$i")), "num 4");
    EXPECT_EQ(show(innermost.find("$f")), "num 3");
    EXPECT_EQ(show(innermost.find("$g")), "num 1");
    EXPECT_EQ(inner.find("$missing"), nullptr);
}

TEST(QVVarTableScopes, NamesAreCaseSensitiveAndNeedTheDollar) {
    QVVarTable global(nullptr, nullptr);
    define(global, "$A", "upper");
    define(global, "$a", "lower");
    define(global, "plain", "x");
    EXPECT_EQ(show(global.find("$A")), "text 'upper'");
    EXPECT_EQ(show(global.find("$a")), "text 'lower'");
    EXPECT_EQ(global.find("plain"), nullptr);
    EXPECT_EQ(global.find(""), nullptr);
    EXPECT_EQ(global.find("$lastselection"), nullptr);
}

TEST(QVVarTableUndefine, ReservedNamesStayWhateverTheirCase) {
    QVVarTable global(nullptr, nullptr);
    for (const char* name :
         {"$LastSelection", "$lastselection", "$LASTSAVETIME02", "$LastSaveTime03"})
        EXPECT_TRUE(QVVarTable::isReserved(name)) << name;
    for (const char* name : {"$LastErrNo", "$LastSaveTime04", "$LastSelections", "LastSelection"})
        EXPECT_FALSE(QVVarTable::isReserved(name)) << name;

    EXPECT_FALSE(global.undefine("$LastSelection"));
    EXPECT_FALSE(global.undefine("$lastselection"));
    EXPECT_NE(global.find("$LastSelection"), nullptr);
    EXPECT_TRUE(global.undefine("$LastErrNo"));
    EXPECT_EQ(global.find("$LastErrNo"), nullptr);
    EXPECT_FALSE(global.undefine("$LastErrNo"));
}

TEST(QVVarTableUndefine, RemovesOnlyThisScopesVariableAndItsValue) {
    DeathLog log;
    QVVarTable global(nullptr, nullptr);
    define(global, "$x", "outer");
    QVVarTable block(&global, &global);
    ASSERT_TRUE(block.define(12, "$x", "", std::make_unique<ItemsValue>("$x", &log), nullptr));
    EXPECT_TRUE(block.undefine("$x"));
    EXPECT_EQ(log, DeathLog{"$x"});
    EXPECT_EQ(block.findComplexValue("$x"), nullptr);
    EXPECT_EQ(show(block.find("$x")), "text 'outer'");
    EXPECT_FALSE(block.undefine("$x"));
    EXPECT_NE(global.find("$x"), nullptr);
}

TEST(QVVarTableLookup, ComplexValuesAlongTheChain) {
    QVVarTable global(nullptr, nullptr);
    auto list = std::make_unique<ItemsValue>("$list", nullptr);
    QVVarValue* value = list.get();
    global.define(12, "$list", "", std::move(list), nullptr);
    QVVarTable block(&global, &global);
    EXPECT_EQ(block.findComplexValue("$list"), value);
    // A plain variable of the same name holds no value, so the search goes on.
    define(block, "$list", "plain");
    EXPECT_EQ(block.findComplexValue("$list"), value);
    EXPECT_EQ(block.find("$list")->value, nullptr);
    EXPECT_EQ(block.findComplexValue("$none"), nullptr);
}

TEST(QVVarTableLookup, ResolveValueCopiesVariablesAndReadsLiterals) {
    QVVarTable global(nullptr, nullptr);
    auto list = std::make_unique<ItemsValue>("$l", nullptr);
    QVVarValue* value = list.get();
    global.define(11, "$l", "cur", std::move(list), nullptr);

    QVVarEntry out;
    EXPECT_EQ(global.resolveValue("$l", out), global.find("$l"));
    EXPECT_EQ(show(&out), "text 'cur'");
    EXPECT_EQ(out.storage, 2);
    EXPECT_EQ(out.name, "$l");
    EXPECT_EQ(out.value, value);

    QVVarEntry untouched;
    untouched.text = "keep";
    EXPECT_EQ(global.resolveValue("$missing", untouched), nullptr);
    EXPECT_EQ(untouched.type, QVVarEntry::kTypeNone);
    EXPECT_EQ(untouched.text, "keep");

    struct Case {
        const char* token;
        std::string shown;
    };
    for (const Case& c :
         std::vector<Case>{{"-3", "num -3"}, {"abc", "text 'abc'"}, {"", "text ''"}}) {
        SCOPED_TRACE(c.token);
        QVVarEntry literal;
        EXPECT_EQ(global.resolveValue(c.token, literal), nullptr);
        EXPECT_EQ(show(&literal), c.shown);
    }
}

TEST(QVVarTableLookup, ReplaceByValueGivesTheValueText) {
    QVVarTable global(nullptr, nullptr);
    define(global, "$n", "-8");
    define(global, "$file", "bg01.bmp");
    std::string text = "$n";
    QVVarEntry* found = nullptr;
    EXPECT_TRUE(global.replaceByValue(text, &found));
    EXPECT_EQ(text, "-8");
    EXPECT_EQ(found, global.find("$n"));
    text = "$file";
    EXPECT_TRUE(global.replaceByValue(text));
    EXPECT_EQ(text, "bg01.bmp");
    for (const char* literal : {"$nope", "plain", ""}) {
        text = literal;
        found = nullptr;
        EXPECT_FALSE(global.replaceByValue(text, &found));
        EXPECT_EQ(text, literal);
        EXPECT_EQ(found, nullptr);
    }
}

TEST(QVVarTableSetters, TypeMismatchesAreTracedAndChangeNothing) {
    TraceCapture trace;
    QVVarTable global(nullptr, nullptr);
    define(global, "$n", "5");
    define(global, "$t", "old");

    EXPECT_TRUE(global.setNumber("$n", 9));
    EXPECT_EQ(show(global.find("$n")), "num 9");
    EXPECT_TRUE(global.setNumber("$t", 3));
    EXPECT_EQ(show(global.find("$t")), "text 'old'");
    EXPECT_TRUE(trace.contains("invalid type set. num=3"));

    EXPECT_TRUE(global.setString("$n", "abc"));
    EXPECT_EQ(show(global.find("$n")), "num 9");
    EXPECT_TRUE(trace.contains("invalid type set. str=abc"));
    EXPECT_TRUE(global.setString("$n", "42"));
    EXPECT_EQ(show(global.find("$n")), "num 42");
    EXPECT_TRUE(global.setString("$t", "new"));
    EXPECT_EQ(show(global.find("$t")), "text 'new'");

    EXPECT_FALSE(global.setNumber("$missing", 1));
    EXPECT_FALSE(global.setString("$missing", "x"));
    EXPECT_EQ(trace.count("var not define"), 2u);

    QVVarEntry* untyped = global.find("$t");
    untyped->type = QVVarEntry::kTypeNone;
    EXPECT_TRUE(global.setString("$t", "y"));
    EXPECT_EQ(untyped->text, "new");
    EXPECT_EQ(trace.count("var not define"), 3u);
}

TEST(QVVarTableCollect, StoredVariablesOfOneScopeByKind) {
    TraceCapture trace;
    QVVarTable global(nullptr, nullptr);
    define(global, "$slotB", "1", 11);
    define(global, "$slotA", "2", 11);
    define(global, "$common", "3", 31);
    QVVarTable block(&global, &global);
    define(block, "$inner", "4", 11);

    std::map<std::string, QVVarEntry*> out;
    QVVarEntry earlier;
    out["$slotA"] = &earlier;
    EXPECT_TRUE(global.collectStored(out, 2));
    EXPECT_TRUE(trace.contains("==== varlist write ===="));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out["$slotA"], &earlier);
    EXPECT_EQ(out["$slotB"], global.find("$slotB"));

    std::map<std::string, QVVarEntry*> common;
    global.collectStored(common, 3);
    EXPECT_EQ(common.size(), 1u);
    EXPECT_EQ(common.count("$common"), 1u);
    std::map<std::string, QVVarEntry*> plain;
    global.collectStored(plain, 1);
    EXPECT_EQ(plain.size(), 5u);  // the built-in variables
}

TEST(QVVarTableCollect, ScopesInnerFirstEachVariableOnce) {
    QVVarTable global(nullptr, nullptr);
    global.undefine("$LastErrNo");
    QVVarTable body(&global, nullptr);
    define(body, "$zBody", "1");
    QVVarTable block(&global, &body);
    define(block, "$b", "1");
    define(block, "$a", "1");
    QVVarTable topBlock(&global, &global);
    define(topBlock, "$t", "1");

    auto names = [](const QVVarTable& scope) {
        std::vector<QVVarEntry*> out{nullptr};
        scope.collectScopes(out);
        std::vector<std::string> result;
        for (QVVarEntry* e : out) result.push_back(e ? e->name : "null");
        return result;
    };
    const std::vector<std::string> builtIns = {"$LastSaveTime01", "$LastSaveTime02",
                                               "$LastSaveTime03", "$LastSelection"};
    std::vector<std::string> expected = {"$a", "$b", "$zBody"};
    expected.insert(expected.end(), builtIns.begin(), builtIns.end());
    EXPECT_EQ(names(block), expected);
    expected = {"$t"};
    expected.insert(expected.end(), builtIns.begin(), builtIns.end());
    EXPECT_EQ(names(topBlock), expected);
    EXPECT_EQ(names(global), builtIns);
}

TEST(QVVarTableApplyParams, StoresDollarNamedValues) {
    TraceCapture trace;
    QVVarTable global(nullptr, nullptr);
    define(global, "$n", "0");
    define(global, "$t", "");
    define(global, "plain", "0");
    auto list = std::make_unique<ItemsValue>("$l", nullptr);
    ItemsValue* items = list.get();
    items->items = {"old"};
    global.define(12, "$l", "", std::move(list), nullptr);
    define(global, "$noItems", "x");

    QVParamSet set;
    set.append(std::make_unique<QVParamInt>("$n", 7));
    set.append(nullptr);
    set.append(std::make_unique<QVParamString>("$t", "text"));
    set.append(std::make_unique<QVParamList>("$l", std::vector<std::string>{"a", "b"}));
    set.append(std::make_unique<QVParamList>("$noItems", std::vector<std::string>{"z"}));
    set.append(std::make_unique<QVParamInt>("plain", 9));
    set.append(std::make_unique<QVParamInt>("", 9));
    set.append(std::make_unique<QVParamNull>("$n"));
    set.append(std::make_unique<QVParamInt>("$undefined", 1));
    EXPECT_TRUE(global.applyParams(set));

    EXPECT_EQ(show(global.find("$n")), "num 7");
    EXPECT_EQ(show(global.find("$t")), "text 'text'");
    EXPECT_EQ(items->items, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(show(global.find("$noItems")), "text 'x'");
    EXPECT_EQ(trace.count("var not define"), 1u);
}

TEST(QVVarTableLifetime, ReferenceHandlesGoBeforeTheTreesTheyShow) {
    TraceCapture trace;
    DeathLog log;
    {
        QVVarTable global(nullptr, nullptr);
        auto source = std::make_unique<LoggedHandle>("$a", &log);
        auto* tree = new QVDataRoot();
        QVDataNode* top = new QVDataNode("Top");
        tree->addChild(top);
        top->addChild(new QVDataNode("Item"));
        source->setTree(tree);
        auto reference = std::make_unique<LoggedHandle>("$z", &log);
        auto* view = new QVDataRoot();
        ASSERT_TRUE(view->linkTo(tree, "Top/Item[0]"));
        reference->setTree(view);

        global.define(16, "$a", "", std::move(source), nullptr);
        global.define(16, "$z", "", std::move(reference), nullptr);
        global.define(12, "$m", "", std::make_unique<ItemsValue>("$m", &log), nullptr);
        global.define(16, "$empty", "", std::make_unique<LoggedHandle>("$empty", &log), nullptr);
    }
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "$z");
    std::vector<std::string> refLines;
    for (const std::string& line : trace.lines()) {
        if (line.rfind("RefPath=", 0) == 0) refLines.push_back(line);
    }
    EXPECT_EQ(refLines, std::vector<std::string>{"RefPath=Top/Item"});
}

}  // namespace
