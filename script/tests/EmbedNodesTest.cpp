#include "script/QVEmbedNodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>
#include <string>

#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"
#include "platform/sys/Library.h"
#include "platform/text/Cp932.h"
#include "script/QVCompiledFile.h"
#include "script/QVGameParamData.h"
#include "script/QVGameScript.h"
#include "script/StatementFactory.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// Built beside the tests by tests/nodelib: qvget_datanode over a small outline
// format ("name=value" lines, two blanks per level).
const fs::path kTestLibrary =
    fs::path(QV_TEST_BINARY_DIR) / "script" / "tests" / "nodelib" / "qvp_testnode.so";

class EmbedNodes : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kTestLibrary)) GTEST_SKIP() << "test node library not built";
        dir = fs::path(QV_TEST_BINARY_DIR) / "embed-nodes-test" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(kTestLibrary, dir / "qvp_testnode.so");
        folder = dir.string() + "/";
    }
    void putFile(const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Compiles a script of the game folder with the program's factory.
    std::unique_ptr<QVStatement> compile(const std::string& text) {
        putFile("qvs_msg.txt", text);
        QVGameScript source("MSG");
        std::string why;
        std::unique_ptr<QVStatement> root(source.loadScript(
            (dir / "qvs_msg.txt").string().c_str(), nullptr, createStatementByKeyword, &why));
        EXPECT_TRUE(root) << why;
        return root;
    }
    static std::vector<QVGameParamData*> dataStatements(QVStatement* root) {
        std::vector<QVStatement*> all;
        root->collectTree(all);
        std::vector<QVGameParamData*> out;
        for (QVStatement* s : all) {
            if (s->getTypeId() == QVGameParamData::kType) out.push_back(static_cast<QVGameParamData*>(s));
        }
        return out;
    }
    static Bytes embedded(const QVGameParamData* s) {
        const QVBinaryValue& v = s->embeddedTree();
        return v.length() ? Bytes(reinterpret_cast<const char*>(v.data()), v.length()) : Bytes();
    }
    bool load(const std::string& dll, const std::string& src) {
        text = "stale";
        error.clear();
        return loadNodeTreeText(dll, src, folder.c_str(), text, &error);
    }

    fs::path dir;
    std::string folder, text, error;
};

TEST_F(EmbedNodes, WritesTheLoadedTreeInTheTextForm) {
    putFile("cards.txt", "Cards\n  Card=1\n    Name=ア\n  Card=2\n");
    ASSERT_TRUE(load("qvp_testnode.so", "cards.txt")) << error;
    // Cards{Card=1{Name=ア}, Card=2}, written out by hand.
    const Bytes expected("Cards\0\0\x02\x00"
                         "Card\0" "1\0\x01\x00"
                         "Name\0\x83\x41\0\0\0"
                         "Card\0" "2\0\0\0",
                         9 + 9 + 10 + 9);
    EXPECT_EQ(text, expected);
}

TEST_F(EmbedNodes, LibraryNameFollowsTheLibraryRules) {
    putFile("t.txt", "Top=v\n");
    // Any case, and ".dll" stands for ".so".
    ASSERT_TRUE(load("QVP_TestNode.dll", "t.txt")) << error;
    EXPECT_EQ(text, Bytes("Top\0v\0\0\0", 8));
}

TEST_F(EmbedNodes, XmlTextIsPassedAsItStands) {
    ASSERT_TRUE(load("qvp_testnode.so", "<Inline=1")) << error;
    EXPECT_EQ(text, Bytes("Inline\0" "1\0\0\0", 11));
}

TEST_F(EmbedNodes, OnlyCreateStatementsWithOptionStoreAreEmbedded) {
    putFile("t.txt", "Top=v\n");
    auto root = compile(
        "@DATA Mode=Create,Handle=$a,DllName=qvp_testnode.so,SrcName=t.txt,Option=store\n"
        "@DATA Mode=Create,Handle=$b,DllName=qvp_testnode.so,SrcName=t.txt\n"
        "@DATA Mode=Ref,Handle=$c,SrcHandle=$a,Path=Top,Option=Store\n"
        "@BLOCK{\n@DATA Mode=Create,Handle=$d,DllName=QVP_TESTNODE.DLL,SrcName=<In,Option=STORE\n}\n");
    ASSERT_TRUE(root);
    ASSERT_TRUE(embedDataNodes(root.get(), folder.c_str(), &error)) << error;
    auto data = dataStatements(root.get());
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(embedded(data[0]), Bytes("Top\0v\0\0\0", 8));
    EXPECT_EQ(embedded(data[1]), "");
    EXPECT_EQ(embedded(data[2]), "");
    EXPECT_EQ(embedded(data[3]), Bytes("In\0\0\0\0", 6));

    // The trees travel in the compiled file and come back with their statements.
    QVScriptSource source("MSG");
    std::string key;
    int length = 0;
    buildGameDataKey(key, length);
    auto* k = reinterpret_cast<const uint8_t*>(key.data());
    uint8_t header[56];
    buildCompiledFileHeader(header);
    const std::string game = (dir / "qvs_msg.dat").string();
    QVStatement* tree = root.get();
    ASSERT_TRUE(source.compiledFile(true, &tree, game.c_str(), k, length, header,
                                    createStatementByType));
    QVStatement* back = nullptr;
    ASSERT_TRUE(source.compiledFile(false, &back, game.c_str(), k, length, header,
                                    createStatementByType));
    std::unique_ptr<QVStatement> owned(back);
    auto again = dataStatements(back);
    ASSERT_EQ(again.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(embedded(again[i]), embedded(data[i])) << i;
}

TEST_F(EmbedNodes, TheFirstFailureStopsEmbedding) {
    putFile("t.txt", "Top=v\n");
    auto root = compile(
        "@DATA Mode=Create,Handle=$a,DllName=qvp_testnode.so,SrcName=gone.txt,Option=Store\n"
        "@DATA Mode=Create,Handle=$b,DllName=qvp_testnode.so,SrcName=t.txt,Option=Store\n");
    ASSERT_TRUE(root);
    EXPECT_FALSE(embedDataNodes(root.get(), folder.c_str(), &error));
    EXPECT_EQ(error, "invalid tree data. file=" + folder + "gone.txt");
    auto data = dataStatements(root.get());
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(embedded(data[1]), "");
    EXPECT_FALSE(embedDataNodes(nullptr, folder.c_str(), &error));
}

// A tree made by another module's copy of the node classes answers through the
// operations alone, and nodes of both modules mix in one tree.
TEST_F(EmbedNodes, ALibraryTreeWorksThroughTheOperations) {
    plat::LibraryHandle library = plat::openLibrary(folder + "qvp_testnode.so");
    ASSERT_NE(library, nullptr);
    auto load = reinterpret_cast<QVDataRoot* (*)(const char*)>(
        plat::findSymbol(library, "qvget_datanode"));
    ASSERT_NE(load, nullptr);
    QVDataRoot* root = load("<Top=1\n  A=x\n  B\n  a=y\n");
    ASSERT_NE(root, nullptr);
    QVDataNode* top = root->getFirstChild();
    std::wstring path = plat::text::toWide("Top/A[1]");
    QVDataNode* second = top->findPath(path.data(), 0, nullptr, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->getValue(), "y");
    std::string written;
    second->getPath(written);
    EXPECT_EQ(written, "/Top/a[1]");  // its own name, its position

    QVDataNode* local = nodetest::add(top, "A", "z");  // ours, under theirs
    EXPECT_EQ(local->getIndex(), 2);
    QVDataRoot* copy = root->cloneTree();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(nodetest::dump(copy->getFirstChild()), "Top=1{A=x;B=;a=y;A=z;}");
    delete local;  // ours leaves their children list intact
    EXPECT_EQ(top->getChildCount(), 3);
    EXPECT_EQ(second->getNext(), nullptr);

    delete copy;  // their classes: gone before the library is
    delete root;
    plat::closeLibrary(library);
}

TEST_F(EmbedNodes, FailuresNameTheirCause) {
    putFile("t.txt", "Top=v\n");
    fs::create_directories(dir / "sub");
    fs::copy_file(kTestLibrary, dir / "sub" / "qvp_testnode.so");
    // A link out of the game folder, to a folder with a library and a source.
    const fs::path beside = dir.parent_path() / (dir.filename().string() + "-beside");
    fs::create_directories(beside);
    fs::copy_file(kTestLibrary, beside / "qvp_testnode.so");
    fs::copy_file(dir / "t.txt", beside / "t.txt");
    fs::create_directory_symlink(beside, dir / "out");
    const std::string kOutside = (beside / "qvp_testnode.so").string();
    fs::copy_file(dir / "t.txt", dir / "notlib.so");  // not a library at all
    fs::copy_file(kTestLibrary.parent_path() / "qvp_testnoexport.so", dir / "noexport.so");
    std::string wide = "Wide\n";
    for (int i = 0; i < 32768; ++i) wide += "  c\n";
    putFile("wide.txt", wide);
    struct Case {
        const char* dll;
        const char* src;
        std::string error;
    };
    const Case cases[] = {
        {"missing.so", "t.txt", "not found dll. name=" + folder + "missing.so"},
        {"notlib.so", "t.txt", "not found dll. name=" + folder + "notlib.so"},
        {"noexport.so", "t.txt", "invalid dll. name=" + folder + "noexport.so"},
        {"qvp_testnode.so", "missing.txt", "invalid tree data. file=" + folder + "missing.txt"},
        {"qvp_testnode.so", "wide.txt", "invalid tree data. file=" + folder + "wide.txt"},
        // Names that leave the game folder fail as missing files do.
        {"../qvp_testnode.so", "t.txt", "not found dll. name=" + folder + "../qvp_testnode.so"},
        {"sub\\..\\..\\qvp_testnode.so", "t.txt",
         "not found dll. name=" + folder + "sub\\..\\..\\qvp_testnode.so"},
        {"..", "t.txt", "not found dll. name=" + folder + ".."},
        {"", "t.txt", "not found dll. name=" + folder},
        {"out/qvp_testnode.so", "t.txt", "not found dll. name=" + folder + "out/qvp_testnode.so"},
        {kOutside.c_str(), "t.txt", "not found dll. name=" + folder + kOutside},
        {"qvp_testnode.so", "../t.txt", "invalid tree data. file=" + folder + "../t.txt"},
        {"qvp_testnode.so", "out/t.txt", "invalid tree data. file=" + folder + "out/t.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(load(c.dll, c.src)) << c.dll << " " << c.src;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(text, "");
    }
    // A library in a subfolder of the game folder is the game's own.
    EXPECT_TRUE(load("sub/qvp_testnode.so", "t.txt")) << error;
    EXPECT_TRUE(load("sub\\qvp_testnode.so", "t.txt")) << error;
    fs::remove_all(beside);
}

}  // namespace
