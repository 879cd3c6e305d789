// The data statement: parameters by mode, the tree it carries in the binary
// form, and the handle test of the checker.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/QVObject.h"
#include "script/QVGameParamData.h"
#include "script/StatementFactory.h"
#include "support/TestStatements.h"
#include "support/TreeDump.h"

namespace {

TEST(DataStatementTest, ParametersByMode) {
    struct Case {
        const char* params;
        bool ok;
        const char* result;  // the stored values, or the error text
    };
    std::vector<Case> cases = {
        {"Mode=Create,Handle=$h,DllName=qvp_xmlnode.dll,SrcName=a.xml,Option=store", true,
         " 200001=1 200002=$h 200003=qvp_xmlnode.dll 200004=a.xml 200013=store"},
        {"Mode=set,Handle=$h,Path=/a,Data=$v", true,
         " 200001=3 200002=$h 200006=/a 200010=1 201001=$v"},
        {"Mode=Set,Handle=$h,Path=/a,Update=$u", true, " 200001=3 200002=$h 200006=/a 200010=$u"},
        {"Mode=Get,Handle=$h,Path=/a,Var=$v,Target=all", true,
         " 200001=4 200002=$h 200006=/a 200012=9 202001=$v"},
        {"Mode=Remove,Handle=$h,Path=/a,Target=Every", true,
         " 200001=6 200002=$h 200006=/a 200010=1 200012=-1"},
        {"Mode=CreateNode,Handle=$h,Path=/a,NodeName=n,OverWrite=on", true,
         " 200001=7 200002=$h 200006=/a 200010=1 200015=n 200016=1"},
        {"Mode=Count,Handle=$h,Path=/a,CountVar=$n", true,
         " 200001=8 200002=$h 200006=/a 200017=$n"},
        {"Mode=Save,Handle=$h,DllName=x.dll,SaveName=out.xml", true,
         " 200001=10 200002=$h 200003=x.dll 200011=out.xml"},
        {"Mode=Create,Handle=$h,DllName=x.dll", false, "not define parameter. name=SrcName"},
        {"Mode=Ref,Handle=$h,Path=/a", false, "not define parameter. name=SrcHandle"},
        {"Mode=Clone,Handle=$h,SrcHandle=$g", false, "not define parameter. name=SrcPath"},
        {"Mode=Get,Path=/a,Var=$v", false, "not define parameter. name=Handle"},
        {"Handle=$h", false, "not define parameter. name=Mode"},
        {"Mode=Load,Handle=$h", false, "invalid element name or value. name=Mode, value=Load"},
        {"Mode=Get,Handle=$h,Path=/a,Var=$v,Colour=1", false,
         "invalid element name or value. name=Colour, value=1"},
    };
    for (const Case& c : cases) {
        LineRead r = readStatementLine("DATA", c.params);
        EXPECT_EQ(r.ok, c.ok) << c.params << ": " << r.error;
        EXPECT_EQ(c.ok ? r.values : r.error, c.result) << c.params;
    }
    EXPECT_EQ(dataModeNumber("createnode"), 7);
    EXPECT_EQ(dataModeNumber("Load"), -1);
    EXPECT_EQ(dataTargetNumber("First"), 1);
    EXPECT_EQ(dataTargetNumber("Every"), -1);
}

std::unique_ptr<QVStatement> dataStatement(const char* params) {
    std::unique_ptr<QVStatement> s(createStatementByKeyword("DATA", params));
    std::string text = params;
    EXPECT_TRUE(s->serializeText(false, text, QVObject::kTextFormByName, nullptr)) << params;
    return s;
}

std::vector<uint8_t> written(QVStatement& s) {
    uint32_t size = 0;
    EXPECT_TRUE(s.serialize(true, nullptr, size, 0, createStatementByType));
    std::vector<uint8_t> bytes(size + 1);
    uint32_t position = 0;
    EXPECT_TRUE(s.serialize(true, bytes.data(), position, size + 1, createStatementByType));
    EXPECT_EQ(position, size);
    return bytes;
}

TEST(DataStatementTest, StoredTreeTravelsAfterTheChildren) {
    const std::string tree = "QVRoot\n\tnode=ＡＢ\n";
    auto store = dataStatement("Mode=Create,Handle=$h,DllName=x.dll,SrcName=a.xml,Option=STORE");
    auto plain = dataStatement("Mode=Create,Handle=$h,DllName=x.dll,SrcName=a.xml");
    static_cast<QVGameParamData&>(*store).setEmbeddedTree(tree);
    static_cast<QVGameParamData&>(*plain).setEmbeddedTree(tree);
    std::vector<uint8_t> withTree = written(*store), without = written(*plain);
    // Without "Store" nothing follows the children.
    EXPECT_EQ(std::string(without.begin(), without.end()).find("QVRoot"), std::string::npos);
    // The tree's length and text are the last bytes before the spare one.
    size_t end = withTree.size() - 1;
    EXPECT_EQ(std::string(withTree.begin() + end - tree.size(), withTree.begin() + end), tree);
    EXPECT_EQ(QVObject::getU32(&withTree[end - tree.size() - 4]), tree.size());

    std::unique_ptr<QVStatement> back(createStatementByType(20));
    uint32_t position = 0;
    ASSERT_TRUE(back->serialize(false, withTree.data(), position,
                                static_cast<uint32_t>(withTree.size()), createStatementByType));
    EXPECT_EQ(position, end);
    const QVBinaryValue& got = static_cast<QVGameParamData&>(*back).embeddedTree();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.data()), got.length()), tree);
    EXPECT_EQ(dumpValues(back.get()), dumpValues(store.get()));
}

// The tree's length comes from the file: one that runs past the buffer, or
// would wrap the position, fails the read instead of moving past the end.
TEST(DataStatementTest, DamagedTreeLengthFailsTheRead) {
    auto store = dataStatement("Mode=Create,Handle=$h,DllName=x.dll,SrcName=a.xml,Option=Store");
    static_cast<QVGameParamData&>(*store).setEmbeddedTree("tree");
    std::vector<uint8_t> bytes = written(*store);
    size_t lengthAt = bytes.size() - 1 - 4 - 4;
    for (uint32_t length : {6u, 100u, 0xFFFFFFFFu, 0xFFFFFFF0u}) {
        std::vector<uint8_t> damaged = bytes;
        QVObject::putU32(&damaged[lengthAt], length);
        std::unique_ptr<QVStatement> back(createStatementByType(20));
        uint32_t position = 0;
        EXPECT_FALSE(back->serialize(false, damaged.data(), position,
                                     static_cast<uint32_t>(damaged.size()), createStatementByType))
            << length;
    }
    // Cut before the length field: the read fails too.
    std::unique_ptr<QVStatement> back(createStatementByType(20));
    uint32_t position = 0;
    EXPECT_FALSE(back->serialize(false, bytes.data(), position, static_cast<uint32_t>(lengthAt + 2),
                                 createStatementByType));
    // A writer given too small a buffer fails instead of leaving the tree out.
    std::vector<uint8_t> small(bytes.size() - 3);
    position = 0;
    EXPECT_FALSE(store->serialize(true, small.data(), position, static_cast<uint32_t>(small.size()),
                                  createStatementByType));
}

TEST(DataStatementTest, HandleMustBeADataHandleDefinedEarlier) {
    auto s = dataStatement("Mode=Ref,Handle=$h,SrcHandle=$l,Path=/a");
    auto& data = static_cast<QVGameParamData&>(*s);
    QVVarDefinitions defs = {
        {"$h", 12, false, true}, {"$l", 3, true, false}, {"$h", 2, false, true}};
    struct Case {
        int id;
        int line;
        bool ok;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {QVGameParamData::kHandle, 10, true, ""},
             {QVGameParamData::kHandle, 2, false, "not define variable for @Data. name=$h,line=2"},
             {QVGameParamData::kSrcHandle, 10, false, "Not DataHandle. variable name=$l,line=10"},
             {QVGameParamData::kSrcHandle, 3, false,
              "not define variable for @Data. name=$l,line=3"}}) {
        std::string error;
        EXPECT_EQ(data.checkHandle(c.id, defs, &error, c.line), c.ok) << c.id << " " << c.line;
        EXPECT_EQ(error, c.error);
    }
    QVVarDefinitions other = {{"$H", 1, false, true}};
    EXPECT_FALSE(data.checkHandle(QVGameParamData::kHandle, other, nullptr, 10));
}

}  // namespace
