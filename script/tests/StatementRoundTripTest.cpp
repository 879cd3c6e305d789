// A compiled script holding every statement class survives the binary form
// unchanged, and checks the same afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/QVGameParamData.h"
#include "script/ScriptCheck.h"
#include "script/StatementFactory.h"
#include "support/CompileScript.h"
#include "support/TreeDump.h"

namespace {

constexpr const char* kScript =
    "@VAR VarMode=Def,$a=0\n"
    "@VAR VarMode=DataHandle,$h=0\n"
    "@LABEL LabelID=start\n"
    "hello[BR]world\n"
    "@BMP BitmapBackShow=FADEIN,BitmapBackPath=back.bmp\n"
    "@SEL SelCount=2,SelAction=Var,SelSetVar=$a,Sel01Caption=one,Sel02Caption=two,"
    "Sel01Var=1,Sel02Var=$a+2\n"
    "@CUSTOM Action=Startup,DLLName=qvp_bmp.dll,X=0,Y=0,CX=10,CY=10,ResID=1201,Varlist=$a\n"
    "@DATA Mode=Create,Handle=$h,DllName=qvp_xmlnode.dll,SrcName=a.xml,Option=Store\n"
    "@MUSIC Type=BGM,Action=Start,Keyword=theme\n"
    "@WAIT Wait=10\n"
    "@NET Action=DynmSerial,Status=ATGAME,$a=$a+1\n"
    "@TRIGGER NAME=menu,CALLBACK=f\n"
    "@WHILE($a<3)\n"
    "{\n"
    "@VAR $a=$a+1\n"
    "@FUNC Name=f\n"
    "}\n"
    "@JUMP JumpID=start\n"
    "@SYS SystemID=FIN\n"
    "@FUNC Mode=Def,Name=f\n"
    "{\n"
    "@LABEL LabelID=in\n"
    "@JUMP JumpID=in\n"
    "}\n";

TEST(StatementRoundTripTest, EveryClassSurvivesTheBinaryForm) {
    std::string error;
    std::unique_ptr<QVStatement> root = compileScriptText(kScript, 4, &error);
    ASSERT_TRUE(root) << error;
    std::vector<QVStatement*> all;
    root->collectTree(all);
    for (QVStatement* s : all)
        if (s->getTypeId() == QVGameParamData::kType)
            static_cast<QVGameParamData*>(s)->setEmbeddedTree("QVRoot\n");

    uint32_t size = 0;
    ASSERT_TRUE(root->serialize(true, nullptr, size, 0, createStatementByType));
    std::vector<uint8_t> bytes(size + 1);
    uint32_t position = 0;
    ASSERT_TRUE(root->serialize(true, bytes.data(), position, size + 1, createStatementByType));
    std::unique_ptr<QVStatement> back(createStatementByType(root->getTypeId()));
    position = 0;
    ASSERT_TRUE(back->serialize(false, bytes.data(), position, size + 1, createStatementByType));
    EXPECT_EQ(position, size);

    std::string dump = dumpTree(back.get());
    EXPECT_EQ(dump, dumpTree(root.get()));
    for (const char* tag : {"@SEL", "@CUSTOM", "@DATA", "@NETWORK", "@TRIGGER", "@FUNC", "@BLOCK"})
        EXPECT_NE(dump.find(tag), std::string::npos) << tag;
    std::vector<QVStatement*> read;
    back->collectTree(read);
    ASSERT_EQ(read.size(), all.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i]->getKind(), all[i]->getKind()) << i;
        if (read[i]->getTypeId() != QVGameParamData::kType) continue;
        const QVBinaryValue& tree = static_cast<QVGameParamData*>(read[i])->embeddedTree();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tree.data()), tree.length()),
                  "QVRoot\n");
    }

    std::string first, second;
    EXPECT_TRUE(checkScript(root.get(), &first)) << first;
    EXPECT_TRUE(checkScript(back.get(), &second)) << second;
}

}  // namespace
