// The factory and the simple statements: names, value words and checks, as a
// statement line's parameter text reaches them.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "script/QVGameParamMsg.h"
#include "script/StatementFactory.h"
#include "support/TestStatements.h"
#include "support/TreeDump.h"

namespace {

using Read = LineRead;

TEST(SimpleStatementsTest, KeywordsChooseTypes) {
    struct Case {
        const char* keyword;
        int type;
    };
    for (const Case& c : std::vector<Case>{
             {"BMP", 2},       {"sel", 4},   {"Label", 6},  {"JUMP", 8},    {"wait", 10},
             {"VAR", 12},      {"COND", 14}, {"While", 14}, {"MUSIC", 16},  {"custom", 18},
             {"DATA", 20},     {"SYS", 99},  {"root", 100}, {"BLOCK", 101}, {"FUNC", 102},
             {"trigger", 103}, {"NET", 104}, {"MSG", 1},    {"FOO", 1},     {"", 1},
             {"NETWORK", 1}}) {
        EXPECT_EQ(keywordToType(c.keyword), c.type) << c.keyword;
    }
}

TEST(SimpleStatementsTest, TypesMakeTheirClasses) {
    struct Case {
        int type;
        const char* tag;
    };
    for (const Case& c : std::vector<Case>{{1, "@MSG"},
                                           {2, "@BMP"},
                                           {6, "@LABEL"},
                                           {8, "@JUMP"},
                                           {10, "@WAIT"},
                                           {12, "@VAR"},
                                           {14, "@CONDITION"},
                                           {16, "@MUSIC"},
                                           {99, "@SYS"}}) {
        std::unique_ptr<QVStatement> s(createStatementByType(c.type));
        ASSERT_TRUE(s) << c.type;
        EXPECT_EQ(s->getTypeId(), c.type);
        EXPECT_STREQ(s->getTag(), c.tag);
        EXPECT_EQ(s->getKind(),
                  c.type == 14 ? QVStatement::kKindContainer : QVStatement::kKindPlain);
    }
    for (int type : {0, 3, 9801, 105, -1}) EXPECT_EQ(createStatementByType(type), nullptr) << type;
    std::unique_ptr<QVStatement> made(createStatementByKeyword("FOO", "Message=x"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getTypeId(), QVGameParamMsg::kType);
}

// Every registered parameter's name leads back to its id, in any case; the
// text form by name depends on it.
TEST(SimpleStatementsTest, ParameterNamesAndIdsAgree) {
    for (int type : {1, 2, 6, 8, 10, 12, 14, 16, 99}) {
        std::unique_ptr<QVStatement> s(createStatementByType(type));
        ASSERT_FALSE(s->values().empty()) << type;
        for (const auto& [id, text] : s->values()) {
            std::string name = s->getParamName(id);
            ASSERT_FALSE(name.empty()) << type << " " << id;
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(s->getParamId(name.c_str()), id) << type << " " << name;
        }
        EXPECT_EQ(s->getParamId("NoSuchName"), 0) << type;
        EXPECT_EQ(s->getParamName(12345), "") << type;
        EXPECT_FALSE(s->hasParam(QVStatement::kLineId)) << type;
    }
}

Read readLine(const char* keyword, const char* params) {
    Read r = readStatementLine(keyword, params);
    EXPECT_EQ(r.line, 7) << keyword << " " << params;
    return r;
}

TEST(SimpleStatementsTest, ParameterTexts) {
    struct Case {
        const char* keyword;
        const char* params;
        const char* values;  // when accepted
    };
    std::vector<Case> cases = {
        {"FOO", "Message=x", " 10001=x\\n"},
        {"MSG", "Hello, world=1<BR>again", " 10001=Hello, world=1\\nagain\\n"},
        {"MSG", "line[BR]", " 10001=line\\n"},
        {"MSG", "Mode=Var,VarStr=$name", " 10002=2 10003=$name"},
        {"MSG", "Mode=ext,Message=a[BR]b", " 10001=a\\nb\\n 10002=3"},
        {"MSG", "Mode=2,Message=a", " 10001=a\\n"},
        {"BMP", "Bitmap1Show=fadein,Bitmap1Path=a.bmp,Bitmap1X=10",
         " 20101=4 20102=a.bmp 20103=10"},
        {"BMP", "BitmapBackShow=HIDE,BitmapBackShow=SHOW", " 20001=1"},
        {"LABEL", "LabelID=start", " 60001=start"},
        {"JUMP", "jumpid=$target", " 80001=$target"},
        {"WAIT", "Wait=-1", " 100001=-1"},
        {"WAIT", "Wait=600,Mode=Signal", " 100001=600 100002=1"},
        {"WAIT", "Wait=0010,Mode=Other", " 100001=10"},
        {"MUSIC", "Type=se,Action=Start,Keyword=ding", " 160001=2 160002=1 160003=ding"},
        {"SYS", "SystemID=SAVE,SystemData1=1,SystemData2=x", " 990001=4 990002=1 990003=x"},
        {"SYS", "SystemID=msghide", " 990001=12"},
    };
    for (const Case& c : cases) {
        Read r = readLine(c.keyword, c.params);
        EXPECT_TRUE(r.ok) << c.keyword << " " << c.params << ": " << r.error;
        EXPECT_EQ(r.values, c.values) << c.keyword << " " << c.params;
    }
}

TEST(SimpleStatementsTest, RefusedParameterTexts) {
    struct Case {
        const char* keyword;
        const char* params;
        const char* error;
    };
    std::vector<Case> cases = {
        {"MSG", "Mode=Var", "not define parameter. name=VarStr"},
        {"MSG", "Mode=Var,Message=a", "not define parameter. name=VarStr"},
        {"MSG", "Mode=1", "not define parameter. name=Message"},
        {"MSG", "Message=a,Message=b", "multiple set param. name=Message"},
        {"MSG", "Message=a,Color=1", "invalid name. name=Color"},
        {"MSG", "", ""},
        {"BMP", "Bitmap1Show=1", "invalid element name or value. name=Bitmap1Show, value=1"},
        {"BMP", "Bitmap3Show=SHOW", "invalid name. name=Bitmap3Show"},
        {"LABEL", "LabelID=a,LabelID=b", "not define parameter. name=LabelID"},
        {"LABEL", "Label=a", "invalid name. name=Label"},
        {"JUMP", "JumpID=a,jumpid=b", "not define parameter. name=JumpID"},
        {"WAIT", "Wait=601", "invalid element name or value. name=Wait, value=601"},
        {"WAIT", "Wait=abc", "invalid element name or value. name=Wait, value=abc"},
        {"WAIT", "Wait=-2", "invalid element name or value. name=Wait, value=-2"},
        {"WAIT", "Wait=1.5", "invalid element name or value. name=Wait, value=1.5"},
        {"WAIT", "Wait=99999999999", "invalid element name or value. name=Wait, value=99999999999"},
        {"MUSIC", "Type=MIDI", "invalid element name or value. name=Type, value=MIDI"},
        {"MUSIC", "Action=Pause", "invalid element name or value. name=Action, value=Pause"},
        {"SYS", "SystemID=QUIT", "invalid element name or value. name=SystemID, value=QUIT"},
        {"SYS", "SystemID=FIN,SystemData1=1,SystemData2=2,Extra=3", "invalid name. name=Extra"},
        {"SYS", "SystemID=FIN,SystemData1=1,SystemData2=2,SystemData1=3",
         "invalid parameter. count unmatch. count=4"},
        {"SYS", "SystemID=FIN,SystemID=LOAD", "multiple set param. name=SystemID"},
        {"SYS", "SystemData1=1", "not define parameter. name=SystemID"},
    };
    for (const Case& c : cases) {
        Read r = readLine(c.keyword, c.params);
        EXPECT_FALSE(r.ok) << c.keyword << " " << c.params;
        EXPECT_EQ(r.error, c.error) << c.keyword << " " << c.params;
    }
}

// A message longer than a value may be is refused with a reason, not silently.
TEST(SimpleStatementsTest, OverlongMessageIsRefused) {
    std::string text(5000, 'a');
    Read r = readLine("MSG", text.c_str());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "too long message. length=5001");
}

}  // namespace
