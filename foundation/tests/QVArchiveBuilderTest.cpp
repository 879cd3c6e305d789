#include "foundation/QVArchiveBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QVArchive.h"
#include "platform/sys/File.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

namespace {

class QVArchiveBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::string(QV_TEST_BINARY_DIR) + "/h2-ar-test";
        plat::fs::makeDirectory(root_);
        base_ = root_ + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        plat::fs::makeDirectory(base_);
        clean(base_);
    }
    void clean(const std::string& dir) {
        std::vector<plat::fs::DirEntry> entries;
        plat::fs::listDirectory(dir, entries);
        for (const auto& e : entries) {
            if (e.isDirectory && !e.isLink) clean(dir + "/" + e.name);
            else plat::fs::removeFile(dir + "/" + e.name);
        }
    }
    void put(const std::string& relative, const std::string& contents) {
        ASSERT_TRUE(plat::fs::writeFileAtomic(base_ + "/" + relative, contents));
    }
    std::string read(const std::string& path) {
        std::string s;
        plat::fs::readFile(path, s);
        return s;
    }
    // A file of the folder as the log and the messages write it: with the
    // platform's separator.
    std::string found(const std::string& relative) const { return base_ + "/" + relative; }
    static std::string resLine(const char* name, const std::string& path) {
        return plat::format("ResId:%32s=File:%s\n", name, path.c_str());
    }

    std::string root_, base_;
};

}  // namespace

TEST_F(QVArchiveBuilderTest, PacksTheFolderTreeAndLogsTheNames) {
    plat::fs::makeDirectory(base_ + "/sub");
    put("pic.bmp", "P");
    put("sub/ヂソ.txt", "double-byte");  // trail bytes 0x61 ('a') and 0x5C ('\')
    put("game_arlog.old", "an earlier log");
    std::string message;
    ASSERT_TRUE(buildArchive(base_.c_str(), "", &message));
    EXPECT_EQ(message, "");

    const std::string archivePath = found("qvs_arc.dat");
    std::string expectedLog = "archive=" + archivePath + "\n\n" +
                              resLine("PIC", found("pic.bmp")) +
                              resLine("ヂソ", found("sub/ヂソ.txt"));
    EXPECT_EQ(read(found("game_arlog.txt")), expectedLog);

    QVArchive archive;
    ASSERT_TRUE(archive.open(base_.c_str(), "qvs_arc.dat"));
    const auto& entries = archive.findSection("Default")->entries();
    ASSERT_EQ(entries.size(), 2u);
    QVArcEntry got;
    ASSERT_TRUE(archive.read(nullptr, "ヂソ", got));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got.data.get()), got.size), "double-byte");
    EXPECT_EQ(got.extension, "txt");

    // A second run packs neither the old archive nor the old log, and gives the
    // same archive and log.
    std::string firstArchive = read(archivePath);
    for (const char* separator : {"\\", "/", "//"}) {
        SCOPED_TRACE(separator);
        ASSERT_TRUE(buildArchive((base_ + separator).c_str(), nullptr, &message));
        EXPECT_EQ(read(found("game_arlog.txt")), expectedLog);
        EXPECT_EQ(read(archivePath), firstArchive);
    }
}

TEST_F(QVArchiveBuilderTest, SameNamesAreReportedAndTheFirstIsKept) {
    plat::fs::makeDirectory(base_ + "/sub");
    put("a.bmp", "picture");
    put("a.wav", "sound");
    put("sub/A.txt", "text");
    put("noext", "x");
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(buildArchive(base_.c_str(), "game.dat", nullptr));
    std::string err = ::testing::internal::GetCapturedStderr();

    std::string wav = plat::format("not packed: %s has the same name A as %s, which is kept",
                                   found("a.wav").c_str(), found("a.bmp").c_str());
    std::string txt = plat::format("not packed: %s has the same name A as %s, which is kept",
                                   found("sub/A.txt").c_str(), found("a.bmp").c_str());
    std::string noext = plat::format("not packed: %s has no extension of 1 to 5 characters",
                                     found("noext").c_str());
    EXPECT_EQ(read(found("game_arlog.txt")), "archive=" + found("game.dat") + "\n\n" +
                                                 resLine("A", found("a.bmp")) + wav + "\n" +
                                                 txt + "\n" + noext + "\n");
    EXPECT_EQ(err, plat::text::toUtf8(wav + "\n" + txt + "\n" + noext + "\n"));

    QVArchive archive;
    ASSERT_TRUE(archive.open(base_.c_str(), "game.dat"));
    QVArcEntry got;
    ASSERT_TRUE(archive.read(nullptr, "A", got));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got.data.get()), got.size), "picture");
}

TEST_F(QVArchiveBuilderTest, AnEmptyFolderWritesNothing) {
    plat::fs::makeDirectory(base_ + "/empty");
    std::string message;
    EXPECT_FALSE(buildArchive((base_ + "/empty").c_str(), "", &message));
    EXPECT_EQ(message, "ファイルが１つもありません。");
    EXPECT_FALSE(plat::fs::exists(base_ + "/empty/game_arlog.txt"));
    EXPECT_FALSE(plat::fs::exists(base_ + "/empty/qvs_arc.dat"));
}

TEST_F(QVArchiveBuilderTest, ALogThatCannotBeWrittenStillGivesTheArchive) {
    put("pic.bmp", "P");
    plat::fs::makeDirectory(base_ + "/game_arlog.txt");  // stands in the log's way
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(buildArchive(base_.c_str(), "", nullptr));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("failed log write. path=" + found("game_arlog.txt") +
                       " (replace: Is a directory)"),
              std::string::npos)
        << err;
    QVArchive archive;
    ASSERT_TRUE(archive.open(base_.c_str(), kArchiveDefaultName));
    QVArcEntry got;
    EXPECT_TRUE(archive.read(nullptr, "PIC", got));
}

TEST_F(QVArchiveBuilderTest, AnArchiveThatCannotBeWrittenIsAFailure) {
    put("pic.bmp", "P");
    plat::fs::makeDirectory(base_ + "/qvs_arc.dat");  // stands in the archive's way
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(buildArchive(base_.c_str(), "", nullptr));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("failed archive write. path=" + found("qvs_arc.dat") +
                       " (replace: Is a directory)"),
              std::string::npos)
        << err;
    EXPECT_TRUE(plat::fs::isDirectory(base_ + "/qvs_arc.dat"));
    EXPECT_FALSE(plat::fs::exists(base_ + "/qvs_arc.dat.part"));
}

// Links that lead out of the folder (or nowhere) and files larger than an
// entry's 32-bit size are left out with a line saying why; the rest is packed.
// The large file is sparse and never read.
TEST_F(QVArchiveBuilderTest, LinksOutAndFilesTooLargeForAnEntryAreNotPacked) {
    const std::string outside = root_ + "/outside-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    plat::fs::makeDirectory(outside);
    ASSERT_TRUE(plat::fs::writeFileAtomic(outside + "/secret.txt", "secret"));
    plat::fs::makeDirectory(base_ + "/sub");
    put("pic.bmp", "P");
    put("sub/deep.txt", "deep");
    ASSERT_TRUE(plat::fs::makeLink(outside + "/secret.txt", base_ + "/secret.txt"));
    ASSERT_TRUE(plat::fs::makeLink(outside, base_ + "/sub/away"));
    ASSERT_TRUE(plat::fs::makeLink(outside + "/none.txt", base_ + "/gone.txt"));
    ASSERT_TRUE(plat::fs::makeLink("../pic.bmp", base_ + "/sub/near.bmp"));  // inside: packed
    std::FILE* big = plat::fs::openFile(base_ + "/big.dat", "wb");
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(std::fseek(big, static_cast<long>(QVArcSection::kMaxEntrySize), SEEK_SET), 0);
    ASSERT_EQ(std::fputc('x', big), 'x');  // one byte more than an entry holds
    std::fclose(big);

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(buildArchive(base_.c_str(), "", nullptr));
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string lines[] = {
        "not packed: " + found("big.dat") +
            " is larger than an archive entry holds (4 GiB - 1 bytes)",
        "not packed: " + found("gone.txt") + " is a link leading out of the folder",
        "not packed: " + found("secret.txt") + " is a link leading out of the folder",
        "not packed: " + found("sub/away") + " is a link leading out of the folder",
    };
    const std::string log = read(found("game_arlog.txt"));
    for (const std::string& line : lines) {
        EXPECT_NE(log.find(line + "\n"), std::string::npos) << line << "\n" << log;
        EXPECT_NE(err.find(plat::text::toUtf8(line) + "\n"), std::string::npos) << line;
    }
    QVArchive archive;
    ASSERT_TRUE(archive.open(base_.c_str(), "qvs_arc.dat"));
    std::vector<std::string> names;
    for (const auto& [name, entry] : archive.findSection("Default")->entries()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"DEEP", "NEAR", "PIC"}));
    QVArcEntry got;
    ASSERT_TRUE(archive.read(nullptr, "NEAR", got));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got.data.get()), got.size), "P");
    plat::fs::removeTree(outside);
}

// A folder that is not there, or holds nothing: the box's text, and a line
// on standard error that names the folder.
TEST_F(QVArchiveBuilderTest, NoFileToPackNamesTheFolder) {
    plat::fs::makeDirectory(base_ + "/empty");
    const struct {
        std::string folder;
        std::string line;
    } cases[] = {
        {base_ + "/empty", "no file to pack in the folder " + base_ + "/empty\n"},
        {base_ + "/none", "no folder " + base_ + "/none to pack\n"},
    };
    for (const auto& c : cases) {
        std::string message;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(buildArchive(c.folder.c_str(), "", &message));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(message, "ファイルが１つもありません。");
    }
}
