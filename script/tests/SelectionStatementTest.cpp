// The selection statement's parameters: plain choices written one by one,
// node choices, and the checks of the written names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/QVGameParamSel.h"
#include "support/TestStatements.h"

namespace {

struct Case {
    const char* params;
    const char* values;  // accepted: the stored values; refused: the error text
};

constexpr const char* kThree =
    "SelCount=3,Sel01Caption=a,Sel02Caption=b,Sel03Caption=c,Sel01JumpID=l1,Sel02JumpID=l2,"
    "Sel03JumpID=l3";

TEST(SelectionStatementTest, AcceptedStatements) {
    std::vector<Case> cases = {
        {kThree, " 40001=3 40101=a 40102=l1 40201=b 40202=l2 40301=c 40302=l3"},
        {"SelCount=2,SelMode=Bmp,SelBmpMethod=1B,Sel01Bitmap=a,Sel01PointX=1,Sel01PointY=2,"
         "Sel02Bitmap=b,Sel02PointX=3,Sel02PointY=4,Sel02Disenable=1",
         " 40001=2 40002=1 40005=1B 40103=a 40104=1 40105=2 40203=b 40204=3 40205=4 40207=1"},
        {"SelCount=2,SelAction=Var,SelSetVar=$r,Sel01Caption=a,Sel02Caption=b,Sel01Var=1,"
         "Sel02Var=$a + 1",
         " 40001=2 40003=1 40004=$r 40101=a 40115=1 40201=b 40215=$a 40224=1 40225=1"},
        {"SelCount=36,SelVarType=Node,SrcNode=/list,CtrlVar=$c,SelCaption=Name,SelJumpID=go,"
         "CtrlInit=0,CtrlNext=5",
         " 40001=36 40006=2 40101=Name 40102=go 40120=/list 40121=$c 40122=0 40123=5"},
        // Nine terms fill a choice's value record.
        {"SelCount=2,SelAction=Var,SelSetVar=$r,Sel01Caption=a,Sel02Caption=b,"
         "Sel01Var=1+2+3+4+5+6+7+8+9",
         nullptr},
    };
    for (const Case& c : cases) {
        LineRead r = readStatementLine("SEL", c.params);
        EXPECT_TRUE(r.ok) << c.params << ": " << r.error;
        if (c.values) {
            EXPECT_EQ(r.values, c.values) << c.params;
        }
    }
}

TEST(SelectionStatementTest, RefusedStatements) {
    std::vector<Case> cases = {
        {"SelCount=1,Sel01Caption=a", "invalid count values=1"},
        {"SelCount=37,Sel01Caption=a", "invalid count values=37"},
        {"Sel01Caption=a,Sel02Caption=b", "invalid count values=0"},
        {"SelCount=3,Sel01Caption=a,Sel02Caption=b,Sel01JumpID=x",
         "invlaid define param(Caption) count=2"},
        {"SelCount=2,Sel01JumpID=x", "not define parameter. name=Caption"},
        {"SelCount=2,SelMode=Bmp,Sel01Bitmap=a,Sel02Bitmap=b,Sel01PointX=1,Sel02PointX=1,"
         "Sel01PointY=1",
         "invlaid define param(PointY) count=1"},
        {"SelCount=2,SelMode=Bmp,Sel01Bitmap=a,Sel02Bitmap=b,Sel01PointX=1,Sel02PointX=1,"
         "Sel01PointY=1,Sel02PointY=1,Sel01Caption=x",
         "invalid define parameter. name=Sel01Caption, mode=LINK"},
        {"SelCount=2,SelMode=Bmp,SelAction=Var,SelSetVar=$a,Sel01Bitmap=a,Sel02Bitmap=b,"
         "Sel01PointX=1,Sel02PointX=1,Sel01PointY=1,Sel02PointY=1,Sel01JumpID=x",
         "invalid define parameter. name=Sel01JumpID, mode=Var"},
        {"SelCount=2,Sel01Caption=a,Sel02Caption=b,SelBmpMethod=1",
         "invalid define parameter. name=SelBmpMethod, mode=LINK"},
        {"SelCount=2,SelAction=Var,Sel01Caption=a,Sel02Caption=b",
         "not define parameter. name=SelSetVar"},
        {"SelCount=2,SelSetVar=r", "invalid element name or value. name=SelSetVar, value=r"},
        {"SelCount=2,SelVarType=Node,SrcNode=/l,CtrlVar=c",
         "invalid element name or value. name=CtrlVar, value=c"},
        {"SelCount=2,SelVarType=Node,SrcNode=/l,SelCaption=x",
         "not define parameter. name=CtrlVar"},
        {"SelCount=2,SelVarType=Node,SrcNode=/l,CtrlVar=$c",
         "not define parameter. name=SelCaption"},
        {"SelCount=2,SelVarType=Node,SrcNode=/l,CtrlVar=$c,SelCaption=x,Sel01Caption=y",
         "invalid define parameter. name=Sel01Caption"},
        // Choice numbers are two digits from 01: anything else would land on
        // the statement-wide ids (Sel00Caption on SelCount).
        {"Sel00Caption=a,SelCount=2", "invalid element name or value. name=Sel00Caption, value=a"},
        {"SelCount=2,Sel1Caption=a", "invalid element name or value. name=Sel1Caption, value=a"},
        {"SelCount=2,Sel-1Caption=a", "invalid element name or value. name=Sel-1Caption, value=a"},
        {"SelCount=2,Sel00Var=1", "invalid element name or value. name=Sel00Var, value=1"},
        // A tenth term would overwrite the next choice's PointX and PointY.
        {"SelCount=2,SelAction=Var,SelSetVar=$r,Sel01Caption=a,Sel02Caption=b,"
         "Sel01Var=1+2+3+4+5+6+7+8+9+10",
         "invalid element name or value. name=Sel01Var, value=1+2+3+4+5+6+7+8+9+10"},
        {"SelCount=2,SelAction=Var,SelSetVar=$r,Sel01Caption=a,Sel02Caption=b,"
         "Sel01Var=1+2+3+4+5+6+7+8+9+",
         "invalid element name or value. name=Sel01Var, value=1+2+3+4+5+6+7+8+9+"},
        // A repeated choice name would replace the first one and count twice.
        {"SelCount=2,Sel01Caption=a,SEL01CAPTION=b", "multiple set param. name=SEL01CAPTION"},
        {"SelCount=2,Sel01Caption=a,Sel02Caption=b,Sel01JumpID=x,Sel01JumpID=y",
         "multiple set param. name=Sel01JumpID"},
        {"SelCount=2,SelAction=Var,SelSetVar=$r,Sel01Caption=a,Sel02Caption=b,Sel01Var=1,"
         "Sel01Var=2",
         "multiple set param. name=Sel01Var"},
        {"SelCount=2,SelVarType=Node,SrcNode=/l,SrcNode=/m,CtrlVar=$c,SelCaption=x",
         "multiple set param. name=SrcNode"},
    };
    for (const Case& c : cases) {
        LineRead r = readStatementLine("SEL", c.params);
        EXPECT_FALSE(r.ok) << c.params;
        EXPECT_EQ(r.error, c.values) << c.params;
    }
}

TEST(SelectionStatementTest, NamesIdsAndPictureMethods) {
    QVGameParamSel sel;
    EXPECT_EQ(sel.getParamId("sel12pointy"), 41205);
    EXPECT_EQ(sel.getParamId("Xyz03JumpID"), 40302);
    EXPECT_EQ(sel.getParamId("SelCaption"), 40101);
    EXPECT_EQ(sel.getParamId("Sel03Colour"), 0);
    EXPECT_EQ(sel.getParamName(40005), "SelBmpMethod");
    EXPECT_EQ(sel.getParamName(40101), "");
    EXPECT_EQ(QVGameParamSel::choiceValueId(2), 40210);
    struct Method {
        const char* text;
        int method;
    };
    for (const Method& m : std::vector<Method>{{"1", 1}, {"1B", 2}, {"1bs", 4}, {"3", 3}, {"", 3}})
        EXPECT_EQ(QVGameParamSel::bmpMethodFromText(m.text), m.method) << m.text;
}

}  // namespace
