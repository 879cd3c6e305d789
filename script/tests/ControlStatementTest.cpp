// The control statement's parameters and the checks by Action.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestStatements.h"

namespace {

constexpr const char* kStartup = "Action=Startup,DLLName=qvp_bmp.dll,X=10,Y=20,CX=100,CY=50,";

std::string startup(const char* rest) {
    return std::string(kStartup) + rest;
}

TEST(ControlStatementTest, AcceptedStatements) {
    std::vector<std::pair<std::string, const char*>> cases = {
        {startup("ResID=1201,Varlist=$a; $b"),
         " 180001=1 180003=1201 180004=qvp_bmp.dll 180005=2 180006=10 180007=20 180008=100"
         " 180009=50 180100=$a 180101=$b"},
        {startup("ResID=1236,Varlist=$a,ParentResID=MsgWnd,Enable=On,DrawMode=1"), nullptr},
        {startup("ResID=1202,Varlist=$a,ParentResID=1201"), nullptr},
        {"Action=Startup,DLLName=x,X=0,Y=0,CX=640,CY=480,ResID=1201,Varlist=$a", nullptr},
        {"Action=Update,ResID=1201,Varlist=$a", " 180001=2 180003=1201 180005=1 180100=$a"},
        {"Action=Finaly,ResID=1210", " 180001=3 180003=1210"},
        {"Action=Enable,ResIdList=1201;1202,Enable=off",
         " 180001=4 180010=2 180011=0 180500=1201 180501=1202"},
        {"Action=Visible,ResIdList=1203,Visible=Hide", " 180001=7 180010=1 180014=2 180500=1203"},
        {"Action=Visible,ResIdList=1203,Visible=Show", " 180001=7 180010=1 180014=1 180500=1203"},
        {"Action=ModalDlg,ResID=5,Varlist=$a", nullptr},
        {"Action=KeySet,ResID=1201", nullptr},
    };
    for (const auto& [params, values] : cases) {
        LineRead r = readStatementLine("CUSTOM", params.c_str());
        EXPECT_TRUE(r.ok) << params << ": " << r.error;
        if (values) {
            EXPECT_EQ(r.values, values) << params;
        }
    }
}

TEST(ControlStatementTest, RefusedStatements) {
    std::vector<std::pair<std::string, const char*>> cases = {
        {"ResID=1201", "not define Action(0)"},
        {"Action=Start", "invalid element name or value. name=Action, value=Start"},
        {startup("ResID=1201"), "not define parameter. name=Varlist"},
        {"Action=Update,ResID=1201,Varlist=$a,DLLName=x", "invalid define parameter. name=DLLName"},
        {"Action=Enable,ResIdList=1201", "not define parameter. name=Enable"},
        {startup("ResID=1237,Varlist=$a"), "invalid resId = 1237(range:1201 - 1237)"},
        {startup("ResID=1200,Varlist=$a"), "invalid resId = 1200(range:1201 - 1237)"},
        {"Action=Finaly,ResID=abc", "invalid resId = 0(range:1201 - 1237)"},
        // Every checked id must be a control; only a parent may be the
        // message window.
        {startup("ResID=1201,Varlist=$a,ParentResID=1300"),
         "invalid resId = 1300(range:1201 - 1237)"},
        {startup("ResID=1201,Varlist=$a,ParentResID=Frame"),
         "invalid resId = 0(range:1201 - 1237)"},
        {"Action=Enable,ResIdList=1201;1300,Enable=ON", "invalid resId = 1300(range:1201-1237)"},
        {"Action=Visible,ResIdList=99,Visible=Hide", "invalid resId = 99(range:1201-1237)"},
        {"Action=Startup,DLLName=x,X=600,Y=0,CX=50,CY=10,ResID=1201,Varlist=$a",
         "invalid value. control pos(600, 0), size(50, 10)"},
        {"Action=Startup,DLLName=x,X=0,Y=400,CX=50,CY=81,ResID=1201,Varlist=$a",
         "invalid value. control pos(0, 400), size(50, 81)"},
        {"Action=Startup,DLLName=x,X=-1,Y=0,CX=50,CY=10,ResID=1201,Varlist=$a",
         "invalid value. control pos(-1, 0), size(50, 10)"},
        // Negative sizes would pass the edge tests.
        {"Action=Startup,DLLName=x,X=100,Y=0,CX=-50,CY=10,ResID=1201,Varlist=$a",
         "invalid value. control pos(100, 0), size(-50, 10)"},
        {"Action=Startup,DLLName=x,X=100,Y=100,CX=50,CY=-10,ResID=1201,Varlist=$a",
         "invalid value. control pos(100, 100), size(50, -10)"},
        {"Action=Startup,DLLName=x,X=100,Y=100,CX=2147483647,CY=10,ResID=1201,Varlist=$a",
         "invalid value. control pos(100, 100), size(2147483647, 10)"},
    };
    for (const auto& [params, error] : cases) {
        LineRead r = readStatementLine("CUSTOM", params.c_str());
        EXPECT_FALSE(r.ok) << params;
        EXPECT_EQ(r.error, error) << params;
    }
    std::string list = "Action=Update,ResID=1201,Varlist=";
    for (int i = 0; i < 128; ++i) list += "$v;";
    list.pop_back();
    EXPECT_TRUE(readStatementLine("CUSTOM", list.c_str()).ok);
    EXPECT_FALSE(readStatementLine("CUSTOM", (list + ";$w").c_str()).ok);
}

}  // namespace
