// The script check: small scripts against a pass or the exact error text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVIniFile.h"
#include "foundation/QVMsgLayout.h"
#include "foundation/QVTraceManager.h"
#include "script/QVGameParamRoot.h"
#include "script/QVStatement.h"
#include "script/ScriptCheck.h"
#include "script/StatementFactory.h"
#include "support/CompileScript.h"

namespace {

struct Case {
    const char* what;
    const char* script;
    const char* error;  // "" when the script passes
    int messageLines = 4;
};

std::string check(const std::string& script, int messageLines = 4,
                  const QVIniFile* definition = nullptr) {
    std::string error;
    std::unique_ptr<QVStatement> root = compileScriptText(script, 10, &error);
    if (!root) return "compile: " + error;
    root->addInt(QVGameParamRoot::kMessageLines, messageLines);
    error.clear();
    bool ok = checkScript(root.get(), &error, definition);
    EXPECT_EQ(ok, error.empty()) << script;
    return error;
}

void expectChecks(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(check(c.script, c.messageLines), c.error) << c.what;
}

constexpr const char* kDefineA = "@VAR VarMode=Def,$a=0\n";

TEST(ScriptCheckTest, MessagesFitTheBox) {
    expectChecks({
        {"five lines in four", "a<BR>b<BR>c<BR>d<BR>e\n",
         "msg invalid. err=line over. line=4, scr line=1\n msg=a\nb\nc\nd\ne\n, "},
        {"five lines in five", "a<BR>b<BR>c<BR>d<BR>e\n", "", 5},
        {"a line too long", "0123456789012345678901234567890123456789\n",
         "msg invalid. err=msg length over for 1 line. length=40, max=36, scr line=1\n"
         " msg=0123456789012345678901234567890123456789\n, "},
        {"thirty-six wide characters",
         "あいうえおかきくけこあいうえおかきくけこあいうえおかきくけこあいうえおか\n", ""},
        {"a variable message is not laid out", "@VAR VarMode=Def,$m=0\n@MSG Mode=Var,VarStr=$m\n",
         ""},
    });
}

TEST(ScriptCheckTest, MessageFontComesFromTheGameDefinition) {
    QVIniFile definition;
    definition.setString("[Message]", "FontSize", "200");
    EXPECT_EQ(check("hello\n", 4, &definition), "font size bigger. ");
    definition.setString("[Message]", "FontSize", "12");
    EXPECT_EQ(check("hello\n", 4, &definition), "");
    QVMsgStyle style;
    definition.setString("[Message]", "TextColor", "1,2,3");
    loadMessageFontSettings(&definition, style);
    EXPECT_EQ(style.fontSize, 12);
    EXPECT_EQ(style.textColor, 1u + 2u * 256 + 3u * 65536);
    loadMessageFontSettings(nullptr, style);
    EXPECT_EQ(style.fontSize, 16);
    EXPECT_EQ(style.fontFace, "ＭＳ ゴシック");
    EXPECT_EQ(style.textColor, 222u + 222u * 256 + 36u * 65536);
}

// Only labels the engine indexes may be defined: those held directly by the
// root (reached from outside functions) and by a function's body (reached
// from inside it).
TEST(ScriptCheckTest, LabelsAndJumps) {
    expectChecks({
        {"jump to a root label", "@LABEL LabelID=a\n@JUMP JumpID=a\n", ""},
        {"label twice in the root", "@LABEL LabelID=a\n@LABEL LabelID=a\n",
         "multiple label define. label=a"},
        {"labels compare exactly", "@LABEL LabelID=a\n@JUMP JumpID=A\n",
         "jumpID. label not exist. label=A, line=2"},
        {"missing label", "@JUMP JumpID=b\n", "jumpID. label not exist. label=b, line=1"},
        {"variable jump", "@JUMP JumpID=$x\n", ""},
        {"label in a block under the root", "{\n@LABEL LabelID=a\n}\n",
         "cannot define label error. line=2"},
        {"jump from a block to the root", "@LABEL LabelID=a\n{\n{\n@JUMP JumpID=a\n}\n}\n", ""},
        {"label in a braced condition body",
         "@VAR VarMode=Def,$a=0\n($a=1)\n{\n@LABEL LabelID=x\n}\n",
         "cannot define label error. line=4"},
        {"label as a condition's body", "@VAR VarMode=Def,$a=0\n($a=1)\n@LABEL LabelID=x\n",
         "cannot define label error. line=3"},
        {"jump as a condition's body", "@VAR VarMode=Def,$a=0\n($a=1)\n@JUMP JumpID=nowhere\n",
         "jumpID. label not exist. label=nowhere, line=3"},
        {"jump in nested condition bodies",
         "@LABEL LabelID=t\n@VAR VarMode=Def,$a=0\n($a=1)\n($a=2)\n@JUMP JumpID=t\n", ""},
        {"function jumps to its own labels",
         "@FUNC Mode=Def,Name=f\n{\n@LABEL LabelID=in\n{\n@JUMP JumpID=in\n}\n}\n", ""},
        {"function cannot reach root labels",
         "@LABEL LabelID=top\n@FUNC Mode=Def,Name=f\n{\n@JUMP JumpID=top\n}\n",
         "jumpID. label not exist. label=top, line=4"},
        {"root cannot reach function labels",
         "@JUMP JumpID=in\n@FUNC Mode=Def,Name=f\n{\n@LABEL LabelID=in\n}\n",
         "jumpID. label not exist. label=in, line=1"},
        {"label in a block inside a function",
         "@FUNC Mode=Def,Name=f\n{\n{\n@LABEL LabelID=x\n}\n}\n",
         "cannot define label error. line=4"},
        {"one label in the root and in a function",
         "@LABEL LabelID=a\n@FUNC Mode=Def,Name=f\n{\n@LABEL LabelID=a\n@JUMP JumpID=a\n}\n", ""},
        {"label twice in a function",
         "@FUNC Mode=Def,Name=f\n{\n@LABEL LabelID=a\n@LABEL LabelID=a\n}\n",
         "multiple label define. label=a"},
        {"selection links",
         "@SEL SelCount=2,Sel01Caption=a,Sel02Caption=b,Sel01JumpID=l1,Sel02JumpID=l2\n"
         "@LABEL LabelID=l1\n@LABEL LabelID=l2\n",
         ""},
        {"selection link to a missing label",
         "@SEL SelCount=2,Sel01Caption=a,Sel02Caption=b,Sel01JumpID=l1,Sel02JumpID=nowhere\n"
         "@LABEL LabelID=l1\n",
         "jumpID. label not exist. label=nowhere, line=1"},
        {"selection in a function links to its labels",
         "@LABEL LabelID=l1\n@FUNC Mode=Def,Name=f\n{\n"
         "@SEL SelCount=2,Sel01Caption=a,Sel02Caption=b,Sel01JumpID=l1,Sel02JumpID=$v\n}\n",
         "jumpID. label not exist. label=l1, line=4"},
    });
}

TEST(ScriptCheckTest, FunctionsAndTriggers) {
    constexpr const char* kF = "@FUNC Mode=Def,Name=f\n{\n}\n";
    std::string f = kF;
    expectChecks({
        {"a trigger needs a name", "@TRIGGER MODE=ADDMENU,CALLBACK=f\n",
         "@trigger name empty. line=1"},
        {"trigger names compare without case",
         (f + "@TRIGGER NAME=Menu,CALLBACK=f\n@TRIGGER NAME=menu,CALLBACK=f\n").c_str(),
         "multiple define triiger name=menu"},
        {"control triggers need no name",
         (f + "@TRIGGER MODE=LINKCCP,CALLBACK=f\n@TRIGGER MODE=LINKCCP,CALLBACK=f\n").c_str(), ""},
        {"definition inside a block", "{\n@FUNC Mode=Def,Name=f\n{\n}\n}\n",
         "@func defined error. func=f, line=2"},
        {"definition without braces", "@FUNC Mode=Def,Name=f\n@WAIT Wait=1\n",
         "@func defined error. func=f, line=1"},
        {"two definitions differing in case", (f + "@FUNC Mode=Def,Name=F\n{\n}\n").c_str(),
         "multiple define func name=F."},
        {"call of an undefined function", "@FUNC Name=g\n",
         "@func call error. not defined func. func=g, arg=0, line=1"},
        {"call with the wrong argument count",
         "@FUNC Mode=Def,Name=f,ArgCount=1,Arg00=$p\n{\n}\n@FUNC "
         "Name=f,ArgCount=2,Arg00=1,Arg01=2\n",
         "@func call error. not defined func. func=f, arg=2, line=4"},
        {"calls compare names exactly", (f + "@FUNC Name=F\n").c_str(),
         "@func call error. not defined func. func=F, arg=0, line=4"},
        {"dynamic calls are not checked", "@FUNC Mode=DynmCall,Name=$g\n", ""},
        {"callbacks compare without case", (f + "@TRIGGER NAME=m,CALLBACK=F\n").c_str(), ""},
        {"trigger without callback", "@TRIGGER NAME=m\n",
         "@trigger not found function for callback. func=, line=1"},
        {"menu callback takes no argument",
         "@FUNC Mode=Def,Name=f,ArgCount=1,Arg00=$p\n{\n}\n@TRIGGER NAME=m,CALLBACK=f\n",
         "@trigger invalid set function(arg invalid) for callback. func=f, line=4"},
        {"control callback may take arguments",
         "@FUNC Mode=Def,Name=f,ArgCount=1,Arg00=$p\n{\n}\n@TRIGGER MODE=LINKCCP,CALLBACK=f\n", ""},
        {"network callback missing",
         "@LABEL LabelID=e\n@NET Action=NetReady,ErrJumpID=e,CALLBACK=h\n",
         "@net not found function for callback. func=h, line=2"},
        {"network callback takes no argument",
         "@FUNC Mode=Def,Name=f,ArgCount=1,Arg00=$p\n{\n}\n@NET "
         "Action=NetReady,ErrJumpID=e,CALLBACK=F\n",
         "@net invalid set function(arg invalid) for callback. func=F, line=4"},
    });
}

// Nothing runs timer triggers: the check lets them pass and says so.
TEST(ScriptCheckTest, TimerTriggersPassWithAWarning) {
    std::string path = scratchPath("check_trace");
    ASSERT_TRUE(QVTraceManager::instance().open(path.c_str(), "test", 0));
    EXPECT_EQ(check("@FUNC Mode=Def,Name=f\n{\n}\n@TRIGGER MODE=TIMER,NAME=tick,CALLBACK=f\n"), "");
    QVTraceManager::instance().close();
    std::ifstream in(path, std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    EXPECT_NE(log.find("warning. @trigger MODE=TIMER is never run. name=tick, line=4"),
              std::string::npos)
        << log;
}

TEST(ScriptCheckTest, Variables) {
    std::string a = kDefineA;
    std::string storage;
    for (int i = 0; i < 1025; ++i)
        storage += "@VAR VarMode=DefStrage,$s" + std::to_string(i) + "=0\n";
    std::string storageCase = storage;
    std::string storageFull = storage.substr(0, storage.rfind("@VAR"));
    expectChecks({
        {"use before the definition", "@VAR $a=1\n@VAR VarMode=Def,$a=0\n",
         "not define variable. name=$a, line=1"},
        {"use after the definition", (a + "@VAR $a=$a+1\n").c_str(), ""},
        {"built-in variable", (a + "@VAR $a=$LastSelection\n").c_str(), ""},
        {"not a built-in variable", (a + "@VAR $a=$LastErrNo\n").c_str(),
         "not define variable. name=$LastErrNo, line=2"},
        {"third operand undefined", "@VAR VarMode=Def,$a=0\n@VAR VarMode=Def,$b=0\n@VAR $a=$b+$c\n",
         "not define variable. name=$c, line=3"},
        {"member of a plain variable", (a + "@VAR $a=$a.x\n").c_str(),
         "not define variable. name=$a, line=2"},
        {"member of a list", "@VAR VarMode=List,$l=a;b\n@VAR VarMode=Def,$a=0\n@VAR $a=$l[1]\n",
         ""},
        {"storage in a block", "{\n@VAR VarMode=DefStrage,$s=0\n}\n",
         "define strage variable error at local function. count=1"},
        {"defined twice", "@VAR VarMode=Def,$a=0\n@VAR VarMode=Def,$A=0\n",
         "multiple define variable=$A, line=1 and line=2"},
        {"built-in defined again", "@VAR VarMode=Def,$LastSelection=0\n",
         "multiple define variable=$LastSelection, line=1 and line=0"},
        {"constant on the left of a condition", "(3=$a)\n{\n}\n", "const data set. data=3, line=1"},
        {"condition with an undefined right side", (a + "($a=$b)\n{\n}\n").c_str(),
         "not define variable. name=$b, line=2"},
        {"block sees the root's variables", (a + "{\n@VAR $a=1\n}\n").c_str(), ""},
        {"root does not see a block's variables", "{\n@VAR VarMode=Def,$b=0\n}\n@VAR $b=1\n",
         "not define variable. name=$b, line=4"},
        {"function sees its arguments",
         "@FUNC Mode=Def,Name=f,ArgCount=1,Arg00=$p\n{\n@VAR $p=1\n}\n", ""},
        {"constant argument", "@FUNC Mode=Def,Name=f,ArgCount=1,Arg00=3\n{\n}\n",
         "const data set. data=3, line=1"},
        {"use in a condition's unbraced body", (a + "($a=1)\n@VAR $zz=1\n").c_str(),
         "not define variable. name=$zz, line=3"},
        {"message variable", "@MSG Mode=Var,VarStr=$m\n",
         "not define variable for @MSG.VARSTR. name=$m, line=1"},
        {"picture variable", "@BMP BitmapBackShow=SHOW,BitmapBackPath=$p\n",
         "not define variable for @BMP. name=$p, line=1"},
        {"call argument",
         "@FUNC Mode=Def,Name=f,ArgCount=1,Arg00=$p\n{\n}\n@FUNC Name=f,ArgCount=1,Arg00=$q\n",
         "not define variable for @FUNC.CALL. name=$q, line=4"},
        {"selection variable",
         "@SEL SelCount=2,SelAction=Var,SelSetVar=$r,Sel01Caption=a,Sel02Caption=b\n",
         "not define variable for @SEL.SETVAR. name=$r, line=1"},
        {"control variables", "@CUSTOM Action=Update,ResID=1201,Varlist=3;$c\n",
         "not define variable for @CUSTOM.Varlist. name=$c, line=1"},
        {"data handle", "@VAR VarMode=DataHandle,$h=0\n@DATA Mode=Remove,Handle=$h,Path=/a\n", ""},
        {"data handle not a handle", (a + "@DATA Mode=Remove,Handle=$a,Path=/a\n").c_str(),
         "Not DataHandle. variable name=$a,line=2"},
        {"data get variable",
         "@VAR VarMode=DataHandle,$h=0\n@DATA Mode=Get,Handle=$h,Path=/a,Var=$v\n",
         "not define variable for @DATA. name=$v, line=2"},
        {"data get constant",
         "@VAR VarMode=DataHandle,$h=0\n@DATA Mode=Get,Handle=$h,Path=/a,Var=v\n",
         "not define variable for @DATA.Get.Var. line=2"},
        {"network variables", "@NET Action=Priority,MyVar=m,YourVar=$y\n",
         "not define variable for @NET.VAR. name=m,line=1"},
        // Blocks see the root's definitions through one index; a name
        // defined again is still reported where a scan of everything the
        // block sees (its own, the root's, the blocks around it, the
        // arguments, the built-in ones) first meets it.
        {"a block defines a root variable again", (a + "{\n@VAR VarMode=Def,$A=1\n}\n").c_str(),
         "multiple define variable=$a, line=3 and line=1"},
        {"the root's first repeated variable is reported",
         "@VAR VarMode=Def,$a=0\n@VAR VarMode=Def,$b=0\n{\n@VAR VarMode=Def,$B=0\n"
         "@VAR VarMode=Def,$A=0\n}\n",
         "multiple define variable=$a, line=5 and line=1"},
        {"an argument repeats a root variable",
         (a + "@FUNC Mode=Def,Name=f,ArgCount=1,Arg00=$A\n{\n}\n").c_str(),
         "multiple define variable=$A, line=1 and line=2"},
        {"an inner block repeats an outer block's variable",
         "{\n@VAR VarMode=Def,$b=0\n{\n@VAR VarMode=Def,$B=0\n}\n}\n",
         "multiple define variable=$b, line=4 and line=2"},
        {"a block variable named like a built-in one",
         "{\n@VAR VarMode=Def,$lastselection=0\n}\n",
         "multiple define variable=$LastSelection, line=2 and line=0"},
        {"a function body repeats its argument",
         "@FUNC Mode=Def,Name=f,ArgCount=1,Arg00=$p\n{\n@VAR VarMode=Def,$P=0\n}\n",
         "multiple define variable=$p, line=3 and line=1"},
        {"an inner block sees the outer block's and the root's variables",
         (a + "{\n@VAR VarMode=Def,$b=0\n{\n@VAR $b=$a\n}\n}\n").c_str(), ""},
        {"an outer block does not see an inner block's variables",
         "{\n{\n@VAR VarMode=Def,$c=0\n}\n@VAR $c=1\n}\n",
         "not define variable. name=$c, line=5"},
        {"1025 storage definitions", storageCase.c_str(),
         "over strage define count(over 1024). count=1025"},
        {"1024 storage definitions", storageFull.c_str(), ""},
    });
}

// Trees that no script text makes: an empty jump label counts the jumps
// before it.
TEST(ScriptCheckTest, EmptyJumpLabelNamesItsPlace) {
    for (int before : {0, 2}) {
        std::unique_ptr<QVStatement> root(createStatementByType(QVGameParamRoot::kType));
        QVStatement* label = createStatementByKeyword("LABEL", "");
        label->addInt(QVStatement::kLineId, 1);
        label->setText(60001, "a");
        root->appendStatement(label);
        for (int i = 0; i <= before; ++i) {
            QVStatement* jump = createStatementByKeyword("JUMP", "");
            jump->addInt(QVStatement::kLineId, 2 + i);
            if (i < before) jump->setText(80001, "a");
            root->appendStatement(jump);
        }
        std::string error;
        EXPECT_FALSE(checkScript(root.get(), &error));
        EXPECT_EQ(error, "jumpID empty string exist.[" + std::to_string(before) + "]");
    }
    std::string error;
    EXPECT_FALSE(checkScript(nullptr, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
