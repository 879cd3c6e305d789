// Data statements of a compiled script run in the current scope, with node
// libraries and files found in the game folder.
#include <gtest/gtest.h>

#include <string>

#include "engine/QVGameEngine.h"
#include "platform/sys/File.h"
#include "support/ScriptScreenFixture.h"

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
    clickOn();
    EXPECT_EQ(shownText(), "に");
    EXPECT_EQ(value("$hp"), "7");
}

TEST_F(WiringDataTest, AFunctionsHandleLivesInItsOwnScope) {
    ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("party.xml"),
                                          "<party><gold>100</gold></party>"));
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
    EXPECT_NE(engine().currentScope()->findComplexValue("$t"), nullptr);
    EXPECT_EQ(engine().globalScope().findComplexValue("$t"), nullptr);
    clickOn();
    EXPECT_EQ(shownText(), "あと");
    // read from the file in the game folder into the global variable
    EXPECT_EQ(value("$gold"), "100");
    EXPECT_EQ(value("$t"), "undefined");
}

}  // namespace
