#include "script/QVCompiledFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVFileHeader.h"
#include "platform/sys/File.h"
#include "script/QVGameScript.h"
#include "script/QVScriptSource.h"
#include "script/ScriptCheck.h"
#include "script/StatementFactory.h"
#include "support/TreeDump.h"

namespace {

using Bytes = std::string;

// A statement with one parameter 1 ("P") and the type number it is made with.
class Probe : public QVStatement {
public:
    explicit Probe(int type) : type_(type) { registerDefaults(); }
    bool registerDefaults() override { return addText(1, ""); }
    std::string getParamName(int id) const override { return id == 1 ? "P" : ""; }
    int getParamId(const char* name) const override { return std::strcmp(name, "P") == 0; }
    int getTypeId() const override { return type_; }

private:
    int type_;
};

// A probe whose binary form carries four bytes of its own after the children,
// as classes that extend the form do.
class ExtendedProbe : public Probe {
public:
    using Probe::Probe;
    bool serialize(bool write, uint8_t* buffer, uint32_t& position, uint32_t size,
                   QVStatementFactory factory) override {
        if (!Probe::serialize(write, buffer, position, size, factory)) return false;
        if (write && buffer) {
            if (!fits(position, 4, size)) return false;
            putU32(buffer + position, 0xA5A5A5A5);
        }
        position += 4;
        return true;
    }
};

QVStatement* probeFactory(int type) {
    return type == 100 || type == 1 ? new Probe(type) : nullptr;
}

// Root (type 100, P="ab") with one child (type 1, P empty).
std::unique_ptr<QVStatement> sampleTree() {
    auto root = std::make_unique<Probe>(100);
    root->setText(1, "ab");
    auto* child = new Probe(1);
    root->appendStatement(child);
    return root;
}

Bytes le(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// Header, counts and tree written out by hand from the file layout.
Bytes expectedPlainFile() {
    Bytes header(56, '\0');
    header.replace(1, 5, "02.00");
    header.replace(17, 7, "qvs_msg");
    Bytes rootForm = le(1) + le(1) + le(2) + Bytes("ab\0", 3) + Bytes(1, '\0');
    Bytes childForm = le(1) + le(1) + le(0) + Bytes(1, '\0') + le(0);
    Bytes tree = rootForm + le(1) + le(1) + childForm;
    return header + le(2) + le(100) + tree + Bytes(1, '\0');
}

std::vector<uint8_t> headerBytes() {
    std::vector<uint8_t> out(QVFileHeader::kSize, 0xEE);
    buildCompiledFileHeader(out.data());
    return out;
}

class CompiledFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(QV_TEST_BINARY_DIR) / "compiled-file-test" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "game.dat").string();
    }
    bool write(QVStatement* tree, const uint8_t* key = nullptr, int keyLength = 0) {
        QVScriptSource source("MSG");
        std::vector<uint8_t> header = headerBytes();
        return source.compiledFile(true, &tree, path.c_str(), key, keyLength, header.data(),
                                   probeFactory);
    }
    std::unique_ptr<QVStatement> read(const uint8_t* key = nullptr, int keyLength = 0,
                                      uint8_t* header = nullptr) {
        QVScriptSource source("MSG");
        QVStatement* tree = nullptr;
        uint8_t scratch[56];
        if (!source.compiledFile(false, &tree, path.c_str(), key, keyLength,
                                 header ? header : scratch, probeFactory))
            return nullptr;
        return std::unique_ptr<QVStatement>(tree);
    }
    Bytes fileBytes() {
        Bytes bytes;
        EXPECT_TRUE(plat::fs::readFile(path, bytes));
        return bytes;
    }
    void putFile(const Bytes& bytes) { ASSERT_TRUE(plat::fs::writeFileAtomic(path, bytes)); }

    std::filesystem::path dir;
    std::string path;
};

TEST_F(CompiledFile, WritesTheLayoutByteForByte) {
    auto tree = sampleTree();
    ASSERT_TRUE(write(tree.get()));
    Bytes expected = expectedPlainFile();
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_EQ(expected.size(), 64u + 41u + 1u);
}

TEST_F(CompiledFile, ScramblesTheWholeFileFromOffsetZero) {
    const uint8_t key[3] = {0x11, 0x22, 0x33};
    auto tree = sampleTree();
    ASSERT_TRUE(write(tree.get(), key, 3));
    Bytes expected = expectedPlainFile();
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = char(expected[i] ^ key[i % 3]);
    EXPECT_EQ(fileBytes(), expected);
}

TEST_F(CompiledFile, LongFilesAndExtendedRootsAreWrittenAsOneSerializedBuffer) {
    // The writer hands the file over in pieces and chunks; what lands must be
    // the tree serialized in one go, scrambled from offset 0.
    const uint8_t key[3] = {0x5A, 0x01, 0xC3};
    struct Case {
        const char* name;
        bool extended;
        int children;
    };
    for (const Case& c : {Case{"short", false, 3}, Case{"long", false, 3000},
                          Case{"extended short", true, 3}, Case{"extended long", true, 3000}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QVStatement> root(c.extended ? new ExtendedProbe(100) : new Probe(100));
        root->setText(1, "root");
        for (int i = 0; i < c.children; ++i) {
            auto* child = new Probe(1);
            child->setText(1, std::string(997, char('a' + i % 26)).c_str());
            root->appendStatement(child);
        }
        ASSERT_TRUE(write(root.get(), key, 3));
        uint32_t measured = 0;
        ASSERT_TRUE(root->serialize(true, nullptr, measured, UINT32_MAX, probeFactory));
        std::vector<uint8_t> tree(measured + 1, 0);
        uint32_t position = 0;
        ASSERT_TRUE(root->serialize(true, tree.data(), position, measured + 1, probeFactory));
        std::vector<uint8_t> header = headerBytes();
        Bytes expected(header.begin(), header.end());
        expected += le(static_cast<uint32_t>(c.children + 1)) + le(100);
        expected.append(tree.begin(), tree.begin() + measured);
        expected += '\0';
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = char(expected[i] ^ key[i % 3]);
        const Bytes written = fileBytes();
        ASSERT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
    }
    // Nothing is left beside the file.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(CompiledFile, RoundTripRestoresTreeAndHeader) {
    std::string key;
    int length = 0;
    ASSERT_TRUE(buildGameDataKey(key, length));
    auto* k = reinterpret_cast<const uint8_t*>(key.data());
    auto tree = sampleTree();
    ASSERT_TRUE(write(tree.get(), k, length));
    Bytes first = fileBytes();

    uint8_t header[56];
    std::memset(header, 0xEE, sizeof header);
    auto back = read(k, length, header);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(header, headerBytes().data(), 56), 0);
    EXPECT_EQ(back->getTypeId(), 100);
    ASSERT_EQ(back->children().size(), 1u);
    EXPECT_EQ(back->children()[0]->parent(), back.get());
    std::string text;
    back->getText(1, text);
    EXPECT_EQ(text, "ab");

    ASSERT_TRUE(write(back.get(), k, length));
    EXPECT_EQ(fileBytes(), first);
}

TEST_F(CompiledFile, ACompiledScriptComesBackUnchanged) {
    const std::string scriptPath = (dir / "qvs_msg.txt").string();
    ASSERT_TRUE(plat::fs::writeFileAtomic(
        scriptPath,
        "@BMP BitmapBackShow=FADEIN,BitmapBackPath=bg.bmp\n"
        "こんにちは[BR]表示\\\n続き\n"
        "@While($i<3){\n  @VAR $i=$i+1\n  loop <next>\n}\n"
        "@JUMP JumpID=end\n@LABEL LabelID=end\n"));
    QVGameScript source("MSG");
    std::string error;
    std::unique_ptr<QVStatement> tree(
        source.loadScript(scriptPath.c_str(), nullptr, createStatementByKeyword, &error));
    ASSERT_TRUE(tree) << error;
    std::string key;
    int length = 0;
    buildGameDataKey(key, length);
    auto* k = reinterpret_cast<const uint8_t*>(key.data());
    std::vector<uint8_t> header = headerBytes();
    QVStatement* root = tree.get();
    ASSERT_TRUE(source.compiledFile(true, &root, path.c_str(), k, length, header.data(),
                                    createStatementByType));
    std::vector<QVStatement*> entries;
    tree->collectTree(entries);
    Bytes plain = fileBytes();
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = char(plain[i] ^ key[i % 14]);
    EXPECT_EQ(plain.substr(56, 8), le(uint32_t(entries.size())) + le(100));
    EXPECT_EQ(plain.back(), '\0');

    QVStatement* back = nullptr;
    uint8_t readHeader[56];
    ASSERT_TRUE(source.compiledFile(false, &back, path.c_str(), k, length, readHeader,
                                    createStatementByType));
    std::unique_ptr<QVStatement> owned(back);
    EXPECT_EQ(dumpTree(back), dumpTree(tree.get()));
    EXPECT_GE(entries.size(), 7u);  // the script really compiled into a tree
}

// A script of every kind of statement a game holds, with Japanese and English
// text, braces on their own lines and in a text, blanks and tabs around
// parameters and continued lines, compiles and checks into exactly the file
// kept beside it. Faster reading, checking or writing must not change a byte.
TEST_F(CompiledFile, AVariedScriptCompilesIntoTheKeptFile) {
    const std::string folder = std::string(QV_TEST_SOURCE_DIR) + "/data/varied/";
    QVGameScript source("MSG");
    std::string error;
    std::unique_ptr<QVStatement> tree(source.loadScript((folder + "qvs_msg.txt").c_str(), nullptr,
                                                        createStatementByKeyword, &error));
    ASSERT_TRUE(tree) << error;
    ASSERT_TRUE(checkScript(tree.get(), &error)) << error;
    std::string key;
    int length = 0;
    buildGameDataKey(key, length);
    std::vector<uint8_t> header = headerBytes();
    QVStatement* root = tree.get();
    ASSERT_TRUE(source.compiledFile(true, &root, path.c_str(),
                                    reinterpret_cast<const uint8_t*>(key.data()), length,
                                    header.data(), createStatementByType));
    Bytes kept;
    ASSERT_TRUE(plat::fs::readFile(folder + "qvs_msg.dat", kept));
    EXPECT_TRUE(fileBytes() == kept) << "the file written differs from the kept one: " << path;
}

TEST_F(CompiledFile, ReadingRefusesShortTruncatedAndUnknownFiles) {
    const Bytes good = expectedPlainFile();
    for (size_t cut = 0; cut < good.size(); ++cut) {
        putFile(good.substr(0, cut));
        EXPECT_EQ(read(), nullptr) << cut;
    }
    Bytes unknownRoot = good.substr(0, 64);
    unknownRoot.replace(60, 4, le(55));
    putFile(unknownRoot);
    EXPECT_EQ(read(), nullptr);
    putFile(good);
    EXPECT_NE(read(), nullptr);
    std::filesystem::remove(path);
    EXPECT_EQ(read(), nullptr);
}

TEST_F(CompiledFile, ReadingDoesNotCheckHeaderOrEntryCount) {
    Bytes bytes = expectedPlainFile();
    bytes.replace(1, 5, "99.99");
    bytes.replace(56, 4, le(7777));
    putFile(bytes);
    uint8_t header[56];
    auto back = read(nullptr, 0, header);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(header + 1, "99.99", 5), 0);
}

TEST_F(CompiledFile, AFailedWriteKeepsTheOldFile) {
    auto tree = sampleTree();
    ASSERT_TRUE(write(tree.get()));
    const Bytes old = fileBytes();

    // A bag of 1024 values cannot be serialised (readers refuse it).
    auto bad = sampleTree();
    for (int id = 2; id <= 1024; ++id) bad->addText(id, "v");
    EXPECT_FALSE(write(bad.get()));
    EXPECT_EQ(fileBytes(), old);

    // A key without length is refused rather than ignored.
    const uint8_t key[1] = {1};
    EXPECT_FALSE(write(tree.get(), key, 0));
    EXPECT_EQ(fileBytes(), old);

    path = (dir / "missing" / "game.dat").string();
    EXPECT_FALSE(write(tree.get()));
}

TEST_F(CompiledFile, NullArgumentsFail) {
    QVScriptSource source("MSG");
    uint8_t header[56] = {};
    QVStatement* none = nullptr;
    EXPECT_FALSE(source.compiledFile(true, nullptr, path.c_str(), nullptr, 0, header, probeFactory));
    EXPECT_FALSE(source.compiledFile(true, &none, path.c_str(), nullptr, 0, header, probeFactory));
    EXPECT_FALSE(source.compiledFile(false, nullptr, path.c_str(), nullptr, 0, header, probeFactory));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(GameDataKey, DefaultKeyNeverChanges) {
    // Files already generated depend on these bytes.
    const uint8_t expected[14] = {0x7F, 0x49, 0x68, 0x5A, 0x65, 0x57, 0x64,
                                  0x4C, 0x6A, 0x54, 0x6E, 0x5F, 0x79, 0x43};
    std::string key;
    int length = 0;
    ASSERT_TRUE(buildGameDataKey(key, length));
    ASSERT_EQ(length, 14);
    EXPECT_EQ(key, std::string(reinterpret_cast<const char*>(expected), 14));
    std::string again;
    ASSERT_TRUE(buildGameDataKey(again, length, ""));
    EXPECT_EQ(again, key);
}

TEST(GameDataKey, MaterialFromTheSetting) {
    std::string key;
    int length = 0;
    ASSERT_TRUE(buildGameDataKey(key, length, "abcdefghi"));
    ASSERT_EQ(length, 9);
    // Digits of the number repeat after seven characters.
    const char digits[] = "4827153";
    for (int i = 0; i < 9; ++i) EXPECT_EQ(key[i], char("abcdefghi"[i] ^ digits[i % 7])) << i;
}

}  // namespace
