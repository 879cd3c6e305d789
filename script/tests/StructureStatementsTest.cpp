// The structure statements: root, block, function, trigger and network, as
// their statement lines and the binary form reach them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/QVGameParamFunc.h"
#include "script/QVGameParamNetwork.h"
#include "script/QVGameParamRoot.h"
#include "script/StatementFactory.h"
#include "support/TestStatements.h"
#include "support/TreeDump.h"

namespace {

TEST(StructureStatementsTest, TypesMakeTheirClasses) {
    struct Case {
        int type;
        const char* keyword;
        const char* tag;
    };
    for (const Case& c : std::vector<Case>{{100, "ROOT", "@ROOT"},
                                           {101, "BLOCK", "@BLOCK"},
                                           {102, "FUNC", "@FUNC"},
                                           {103, "TRIGGER", "@TRIGGER"},
                                           {104, "NET", "@NETWORK"}}) {
        std::unique_ptr<QVStatement> byType(createStatementByType(c.type));
        std::unique_ptr<QVStatement> byKeyword(createStatementByKeyword(c.keyword, ""));
        ASSERT_TRUE(byType && byKeyword) << c.type;
        EXPECT_STREQ(byType->getTag(), c.tag);
        EXPECT_EQ(byKeyword->getTypeId(), c.type);
        EXPECT_EQ(byType->getKind(), QVStatement::kKindPlain) << c.type;
    }
}

TEST(StructureStatementsTest, OnlyTheRootHoldsLongTexts) {
    std::string longText(QVGameParamRoot::kMaxText - 1, 'x');
    std::unique_ptr<QVStatement> root(createStatementByType(100));
    EXPECT_TRUE(root->addText(QVGameParamRoot::kScriptText, longText.c_str()));
    EXPECT_FALSE(root->addText(QVGameParamRoot::kScriptText, (longText + "x").c_str()));
    std::unique_ptr<QVStatement> block(createStatementByType(101));
    EXPECT_FALSE(block->addText(5, std::string(4096, 'x').c_str()));
}

TEST(StructureStatementsTest, FunctionKindFollowsItsMode) {
    struct Case {
        const char* params;
        int kind;
    };
    for (const Case& c : std::vector<Case>{{"Mode=Def,Name=f", QVStatement::kKindContainer},
                                           {"Mode=def,Name=f", QVStatement::kKindContainer},
                                           {"Mode=Call,Name=f", QVStatement::kKindPlain},
                                           {"Name=f", QVStatement::kKindPlain},
                                           {"Mode=DynmCall,Name=$f", QVStatement::kKindPlain}}) {
        std::unique_ptr<QVStatement> s(createStatementByKeyword("FUNC", c.params));
        std::string text = c.params;
        ASSERT_TRUE(s->serializeText(false, text, QVObject::kTextFormByName, nullptr)) << c.params;
        EXPECT_EQ(s->getKind(), c.kind) << c.params;
    }
}

TEST(StructureStatementsTest, ParameterTexts) {
    struct Case {
        const char* keyword;
        const char* params;
        const char* values;
    };
    std::string hundredTwentyEight;
    for (int i = 0; i < 128; ++i) hundredTwentyEight += "$v;";
    std::vector<Case> cases = {
        {"ROOT", "AppId=game1", " 10000002=game1"},
        {"FUNC", "Mode=Def,Name=f,ArgCount=2,Arg00=$a,Arg1=$b",
         " 10200001=2 10200002=f 10200003=2 10200100=$a 10200101=$b"},
        {"FUNC", "Name=f,arg7=3", " 10200002=f 10200107=3"},
        {"FUNC", "Name=f,Arg99=x", " 10200002=f 10200199=x"},
        {"FUNC", "Name=f,Option=RESTORE|HideCCP", " 10200002=f 10200004=5"},
        {"FUNC", "Name=f,Option=deccp|other|DECCP", " 10200002=f 10200004=2"},
        {"FUNC", "Name=f,Varlist=$a; ;$b", " 10200002=f 10200005=2 10200300=$a 10200301=$b"},
        {"TRIGGER", "MODE=TIMER,NAME=t,CALLBACK=f,DelayTime=10",
         " 10300001=4 10300002=t 10300003=f 10300004=10"},
        {"TRIGGER", "MODE=linkccp,NAME=1201,CALLBACK=f,SubName=x",
         " 10300001=3 10300002=1201 10300003=f 10300005=x"},
        {"NET", "Action=NetReady,ErrJumpID=err,CALLBACK=f", " 10400007=f 10400008=err"},
        {"NET", "Action=VarSync,Varlist=$a:$b", " 10400001=2 10400010=2 10401001=$a 10401101=$b"},
        {"NET", "Action=Priority,MyVar=$m,YourVar=$y", " 10400001=3 10400003=$m 10400004=$y"},
        {"NET", "Action=DynmSerial,$a=1,$b=$c+2",
         " 10400001=4 10400011=2 10403001=0 10403002=$a 10403005=1"
         " 10403101=1 10403102=$b 10403105=$c 10403114=1 10403115=2"},
        {"NET", "Action=DynmSerial,Status=ATGAME", " 10400001=4 10400012=31"},
        {"NET", "Action=DynmSerial,$a=$b.x",
         " 10400001=4 10400011=1 10403001=1 10403002=$a"
         " 10403005=$b 10403006=x"},
    };
    for (const Case& c : cases) {
        LineRead r = readStatementLine(c.keyword, c.params);
        EXPECT_TRUE(r.ok) << c.keyword << " " << c.params << ": " << r.error;
        EXPECT_EQ(r.values, c.values) << c.keyword << " " << c.params;
    }
    LineRead full = readStatementLine("FUNC", ("Varlist=" + hundredTwentyEight).c_str());
    EXPECT_TRUE(full.ok);
    EXPECT_NE(full.values.find(" 10200005=128 "), std::string::npos);
}

TEST(StructureStatementsTest, RefusedParameterTexts) {
    struct Case {
        const char* keyword;
        const char* params;
        const char* error;
    };
    std::string tooMany = "Varlist=", twentyOne = "Action=VarSync,Varlist=";
    for (int i = 0; i < 129; ++i) tooMany += "$v;";
    for (int i = 0; i < 21; ++i) twentyOne += "$v:";
    twentyOne.pop_back();
    std::vector<Case> cases = {
        {"ROOT", "Title=x", "invalid name. name=Title"},
        {"ROOT", "AppId=a,AppId=b", "multiple set param. name=AppId"},
        {"BLOCK", "Name=x", "invalid name. name=Name"},
        {"FUNC", "Mode=Jump", "invalid element name or value. name=Mode, value=Jump"},
        {"FUNC", "Arg100=x", "invalid element name or value. name=Arg100, value=x"},
        {"FUNC", "ArgA=x", "invalid element name or value. name=ArgA, value=x"},
        {"FUNC", "Arg=x", "invalid element name or value. name=Arg, value=x"},
        {"FUNC", "Arg-1=x", "invalid element name or value. name=Arg-1, value=x"},
        {"FUNC", "Option=other", "invalid element name or value. name=Option, value=other"},
        {"FUNC", "Name=f,Name=g", "multiple set param. name=Name"},
        {"FUNC", "Nme=f", "invalid element name or value. name=Nme, value=f"},
        {"FUNC", "Varlist=; ;", "invalid element name or value. name=Varlist, value=; ;"},
        {"TRIGGER", "MODE=2", "invalid element name or value. name=MODE, value=2"},
        {"TRIGGER", "Target=x", "invalid element name or value. name=Target, value=x"},
        {"NET", "Action=Other", "invalid element name or value. name=Action, value=Other"},
        {"NET", "Action=NetReady", "not define parameter. name=ErrJumpID"},
        {"NET", "Action=Priority,MyVar=$m", "not define parameter. name=YourVar"},
        {"NET", "Action=VarSync", "not define parameter. name=Varlist"},
        {"NET", "Action=DynmSerial", "not define parameter. name=Status"},
        {"NET", "Action=DynmSerial,Status=Run",
         "invalid element name or value. name=Status, value=Run"},
        {"NET", "Action=DynmSerial,$1a=1", "invalid element name or value. name=$1a, value=1"},
        {"NET", "Action=DynmSerial,$a=1-abc",
         "invalid element name or value. name=$a, value=1-abc"},
        // Ten terms fit a variable record; an eleventh, or an operator after
        // the tenth, would reach the next record's ids.
        {"NET", "Action=DynmSerial,$a=1+2+3+4+5+6+7+8+9+10+11",
         "invalid element name or value. name=$a, value=1+2+3+4+5+6+7+8+9+10+11"},
        {"NET", "Action=DynmSerial,$a=1+2+3+4+5+6+7+8+9+10+",
         "invalid element name or value. name=$a, value=1+2+3+4+5+6+7+8+9+10+"},
    };
    for (const Case& c : cases) {
        LineRead r = readStatementLine(c.keyword, c.params);
        EXPECT_FALSE(r.ok) << c.keyword << " " << c.params;
        EXPECT_EQ(r.error, c.error) << c.keyword << " " << c.params;
    }
    LineRead r = readStatementLine("FUNC", tooMany.c_str());
    EXPECT_FALSE(r.ok);
    // A twentieth Varlist item lies on the first variable record's ids.
    r = readStatementLine("NET", twentyOne.c_str());
    EXPECT_FALSE(r.ok);
    twentyOne = twentyOne.substr(0, twentyOne.rfind(':'));
    r = readStatementLine("NET", twentyOne.c_str());
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.values.find(" 10400010=20 "), std::string::npos) << r.values;
    EXPECT_EQ(r.values.find(" 10403001="), std::string::npos) << r.values;
    LineRead ten = readStatementLine("NET", "Action=DynmSerial,$a=1+2+3+4+5+6+7+8+9+10");
    EXPECT_TRUE(ten.ok) << ten.error;
}

TEST(StructureStatementsTest, NamesOfIds) {
    QVGameParamFunc func;
    EXPECT_EQ(func.getParamName(10200107), "Arg07");
    EXPECT_EQ(func.getParamId("ARG07"), 10200107);
    EXPECT_EQ(func.getParamName(10200004), "Option");
    EXPECT_EQ(func.getParamName(10200300), "");
    struct Status {
        int number;
        const char* word;
    };
    for (const Status& s : std::vector<Status>{{21, "STARTUP"},
                                               {22, "STARTUPACK"},
                                               {23, ""},
                                               {24, "END"},
                                               {31, "ATGAME"},
                                               {41, "FINALY"},
                                               {0, ""}})
        EXPECT_EQ(QVGameParamNetwork::statusName(s.number), s.word) << s.number;
}

// Everything a statement line stores, including the ids added when written,
// survives the binary form.
TEST(StructureStatementsTest, BinaryFormKeepsEveryStoredValue) {
    struct Case {
        const char* keyword;
        const char* params;
    };
    std::unique_ptr<QVStatement> root(createStatementByType(100));
    root->addInt(QVGameParamRoot::kMessageLines, 5);
    root->addText(QVGameParamRoot::kAppName, "game");
    for (const Case& c :
         std::vector<Case>{{"FUNC", "Name=f,Arg3=$x,Option=RESTORE,Varlist=$a;$b"},
                           {"TRIGGER", "MODE=LINKCCP,NAME=1201,CALLBACK=f,SubName=s"},
                           {"NET", "Action=DynmSerial,$a=$b+1,Status=END"},
                           {"NET", "Action=VarSync,Varlist=$a:$b:$c"}}) {
        QVStatement* s = createStatementByKeyword(c.keyword, c.params);
        std::string text = c.params;
        ASSERT_TRUE(s->serializeText(false, text, QVObject::kTextFormByName, nullptr)) << c.params;
        root->appendStatement(s);
    }
    QVStatement* block = createStatementByType(101);
    root->appendStatement(block);
    block->appendStatement(createStatementByKeyword("FUNC", ""));
    uint32_t size = 0;
    ASSERT_TRUE(root->serialize(true, nullptr, size, 0, createStatementByType));
    std::vector<uint8_t> bytes(size + 1);
    uint32_t position = 0;
    ASSERT_TRUE(root->serialize(true, bytes.data(), position, size + 1, createStatementByType));
    std::unique_ptr<QVStatement> back(createStatementByType(100));
    position = 0;
    ASSERT_TRUE(back->serialize(false, bytes.data(), position, size + 1, createStatementByType));
    EXPECT_EQ(dumpTree(back.get()), dumpTree(root.get()));
    EXPECT_NE(dumpTree(back.get()).find("10200300=$a"), std::string::npos);
}

}  // namespace
