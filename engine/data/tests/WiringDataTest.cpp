// Data statements of a compiled script run in the current scope, with node
// libraries and files found in the game folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run/QVGameEngine.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "engine/vars/QVVarNode.h"
#include "platform/sys/File.h"

namespace {

class WiringDataTest : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        std::string bytes;
        ASSERT_TRUE(
            plat::fs::readFile(std::string(QV_TEST_BINARY_DIR) + "/game/qvp_xmlnode.so", bytes))
            << "the XML node library is built with the program";
        ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("qvp_xmlnode.so"), bytes));
    }
};

// The index in a path counts from 0: hero[1] is the second hero, Ben with hp 12. A node's text
// leaves out that of its children, so $name becomes Ben and not Ben12. The script waits at いち, so
// the checks before the click see the tree as first read.
TEST_F(WiringDataTest, ATreeFromInlineTextIsReadAndWrittenThroughItsHandle) {
    ASSERT_TRUE(
        run("@VAR VarMode=DataHandle,$a=0\n"
            "@VAR VarMode=Def,$hp=0\n"
            "@VAR VarMode=Def,$name=none\n"
            "@DATA Mode=Create,Handle=$a,DllName=qvp_xmlnode.dll,"
            "SrcName=<party><hero>Aki<hp>30</hp></hero><hero>Ben<hp>12</hp></hero></party>\n"
            "@DATA Mode=Get,Handle=$a,Path=party/hero[1]/hp,Var=$hp\n"
            "@DATA Mode=Get,Handle=$a,Path=party/hero[1],Var=$name\n"
            "いち\n"
            "@VAR VarMode=Def,$new=7\n"
            "@DATA Mode=Set,Handle=$a,Path=party/hero[1]/hp,Data=$new\n"
            "@DATA Mode=Get,Handle=$a,Path=party/hero[1]/hp,Var=$hp\n"
            "に\n"));
    EXPECT_TRUE(trace.contains("success. create node=$a"));
    EXPECT_EQ(shownText(), "いち");
    EXPECT_EQ(value("$hp"), "12");
    EXPECT_EQ(value("$name"), "Ben");
    // Only after the click do the Set and the last Get run. $hp going from 12 to 7 shows that the
    // value was written into the tree and read back from it.
    clickOn();
    EXPECT_EQ(shownText(), "に");
    EXPECT_EQ(value("$hp"), "7");
}

TEST_F(WiringDataTest, AFunctionsHandleLivesInItsOwnScope) {
    ASSERT_TRUE(
        plat::fs::writeFileAtomic(files.file("party.xml"), "<party><gold>100</gold></party>"));
    ASSERT_TRUE(
        run("@VAR VarMode=Def,$gold=0\n"
            "@FUNC Mode=Def,Name=count\n"
            "{\n"
            "@VAR VarMode=DataHandle,$t=0\n"
            "@DATA Mode=Create,Handle=$t,DllName=qvp_xmlnode.dll,SrcName=party.xml\n"
            "@DATA Mode=Get,Handle=$t,Path=party/gold,Var=$gold\n"
            "なか\n"
            "}\n"
            "@FUNC Mode=Call,Name=count\n"
            "あと\n"));
    EXPECT_EQ(shownText(), "なか");
    // The run is waiting inside the function here, so the current scope is the call's own: $t is
    // found there and not in the global one.
    EXPECT_NE(engine().currentScope()->findComplexValue("$t"), nullptr);
    EXPECT_EQ(engine().globalScope().findComplexValue("$t"), nullptr);
    clickOn();
    EXPECT_EQ(shownText(), "あと");
    // read from the file in the game folder into the global variable
    EXPECT_EQ(value("$gold"), "100");
    // The call ended with the click and its scope went with it, so the name no longer has a value.
    EXPECT_EQ(value("$t"), "undefined");
}

// A Create that cannot load its tree tells the script's author in the debug
// window, and the run goes on.
TEST_F(WiringDataTest, CreateWithoutAUsableLibraryWritesToTheDebugWindow) {
    // A library that is there but lacks the function qvget_datanode fails at a later step than a
    // missing file, with a text of its own.
    std::string bytes;
    ASSERT_TRUE(plat::fs::readFile(
        std::string(QV_TEST_BINARY_DIR) + "/script/tests/nodelib/qvp_testnoexport.so", bytes));
    ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("qvp_testnoexport.so"), bytes));
    createScreen();
    engine().setWindows(frame->handle(), game->handle(), frame->handle());
    struct Case {
        const char* dll;
        std::string shown;  // empty: nothing for the debug window
        std::string traced;
    };
    // The messages give the full path with the name the script wrote, .dll, even where the copied
    // file ends in .so.
    const std::string path = files.path() + "/";
    for (const Case& c : {
             Case{"missing.dll",
                  "ノード作成ライブラリのロードに失敗しました。 path=" + path + "missing.dll",
                  "dll file not found. path=" + path + "missing.dll"},
             Case{"qvp_testnoexport.dll",
                  "quavelのノード作成ライブラリではありません。 path=" + path +
                      "qvp_testnoexport.dll",
                  "func address not found. name=qvget_datanode"},
             Case{"qvp_xmlnode.dll", "", "success. create node=$a"},
         }) {
        SCOPED_TRACE(c.dll);
        // One frame serves all the cases and its list is compared whole, so a text left from the
        // case before would fail the next.
        frame->debugTexts.clear();
        ASSERT_TRUE(run(std::string("@VAR VarMode=DataHandle,$a=0\n"
                                    "@DATA Mode=Create,Handle=$a,DllName=") +
                        c.dll + ",SrcName=<party><gold>1</gold></party>\nあと\n"));
        EXPECT_EQ(shownText(), "あと");
        EXPECT_TRUE(trace.contains(c.traced));
        pump();
        auto* handle = static_cast<QVVarNode*>(engine().currentScope()->findComplexValue("$a"));
        ASSERT_NE(handle, nullptr);
        // The handle comes from the @VAR line and exists in every case; a failed Create leaves it
        // without a tree.
        EXPECT_EQ(handle->tree() != nullptr, c.shown.empty());
        if (c.shown.empty())
            EXPECT_TRUE(frame->debugTexts.empty());
        else
            EXPECT_EQ(frame->debugTexts, std::vector<std::string>{c.shown});
    }
}

}  // namespace
