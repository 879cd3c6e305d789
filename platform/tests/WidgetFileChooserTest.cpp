#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/ModalLoop.h"
#include "platform/ui/widgets/FileChooser.h"
#include "support/ScratchDir.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

constexpr const char* kText = "Text File (*.txt)|*.txt|All Files (*.*)|*.*||";

TEST(FileFilterTest, DescriptionsAndPatternsMatchByExtensionWithoutCase) {
    const FileFilter f = FileFilter::parse(
        "Graphic File (*.bmp;*.png;*.jpg)|*.bmp;*.png;*.jpg|All Files (*.*)|*.*||");
    ASSERT_EQ(f.entries().size(), 2u);
    EXPECT_EQ(f.entries()[0].description, "Graphic File (*.bmp;*.png;*.jpg)");
    EXPECT_EQ(f.entries()[0].patterns, (std::vector<std::string>{"*.bmp", "*.png", "*.jpg"}));
    struct Case {
        int index;
        const char* name;
        bool match;
    } cases[] = {
        {0, "a.PNG", true},       {0, "a.png.txt", false}, {0, "bmp", false},
        {0, "dir.png\\x", false}, {1, "anything", true},   {5, "bad index", true},
    };
    for (const Case& c : cases) EXPECT_EQ(f.matches(c.index, c.name), c.match) << c.name;
    EXPECT_TRUE(FileFilter::parse("").entries().empty());
    EXPECT_EQ(fileExtension("フォルダ.d\\表.txt"), "txt");
    EXPECT_EQ(fileExtension("a.b\\c"), "");
}

class WidgetFileChooserTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        for (const char* n : {"a.txt", "B.TXT", "c.bin"})
            ASSERT_TRUE(fs::writeFileAtomic(dir.file(n), "x"));
        ASSERT_TRUE(fs::makeDirectory(dir.file("sub")));
        ASSERT_TRUE(fs::writeFileAtomic(dir.file("sub/d.txt"), "x"));
        ModalLoop::setAnswerHook([this](const ModalRequest& r) -> std::optional<int32_t> {
            if (r.kind != ModalRequest::Kind::MessageBox) return std::nullopt;
            boxes.push_back(r.text);
            return boxAnswer;
        });
    }
    void TearDown() override {
        ModalLoop::setIdleHook(nullptr);
        ModalLoop::setAnswerHook(nullptr);
        WidgetTest::TearDown();
    }
    // Runs the chooser; each step runs at one idle turn.
    int32_t run(FileChooser::Request req, std::vector<std::function<void()>> steps,
                std::string& path) {
        req.folder = dir.path();
        size_t next = 0;
        ModalLoop::setIdleHook([&](HWND) {
            if (next < steps.size())
                steps[next++]();
            else if (chooser.exists())
                chooser.endDialog(IDCANCEL);
        });
        return chooser.run(host->handle(), req, path);
    }
    void typeAndOK(const std::string& name) {
        setWindowText(chooser.item(FileChooser::kNameId), name);
        sendMessage(chooser.handle(), WM_COMMAND, IDOK, 0);
    }

    ScratchDir dir;
    FileChooser chooser;
    std::vector<std::string> boxes;
    int32_t boxAnswer = IDOK;
};

TEST_F(WidgetFileChooserTest, OpenListsFoldersAndFilteredFilesAndAddsTheDefaultExtension) {
    std::vector<std::string> names, all;
    std::string path = "unchanged";
    const int32_t r = run({true, "txt", kText, OFN_HIDEREADONLY, {}}, {[&] {
                              names = chooser.shownNames();
                              sendMessage(chooser.item(FileChooser::kFilterId), CB_SETCURSEL, 1);
                              sendMessage(chooser.handle(), WM_COMMAND,
                                          makeLong(FileChooser::kFilterId, CBN_SELCHANGE), 0);
                              all = chooser.shownNames();
                              typeAndOK("a");
                          }},
                          path);
    EXPECT_EQ(names, (std::vector<std::string>{"[..]", "[sub]", "B.TXT", "a.txt"}));
    EXPECT_EQ(all, (std::vector<std::string>{"[..]", "[sub]", "B.TXT", "a.txt", "c.bin"}));
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(path, dir.path() + "\\a.txt");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WidgetFileChooserTest, OpeningAMissingFileSaysSoAndCancelLeavesThePath) {
    std::string path = "unchanged";
    const int32_t r = run({true, "txt", kText, OFN_HIDEREADONLY, {}}, {[&] {
                              typeAndOK("missing");
                              EXPECT_TRUE(chooser.exists()) << "the chooser stays";
                              typeAndOK("sub");  // a folder is entered, not chosen
                              EXPECT_EQ(chooser.folder(), dir.path() + "\\sub");
                              sendMessage(chooser.handle(), WM_COMMAND, IDCANCEL, 0);
                          }},
                          path);
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(path, "unchanged");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("missing.txt"), std::string::npos);
}

TEST_F(WidgetFileChooserTest, SavingOverAFileAsksFirstWhenTold) {
    struct Case {
        uint32_t flags;
        const char* name;
        int32_t answer;
        int boxes;
        int32_t result;
    } cases[] = {
        {OFN_OVERWRITEPROMPT, "a", IDNO, 1, IDCANCEL},
        {OFN_OVERWRITEPROMPT, "a", IDYES, 1, IDOK},
        {OFN_OVERWRITEPROMPT, "new", IDNO, 0, IDOK},
        {0, "a.txt", IDNO, 0, IDOK},
    };
    for (const Case& c : cases) {
        boxes.clear();
        boxAnswer = c.answer;
        std::string path;
        const int32_t r = run({false, "txt", kText, c.flags | OFN_HIDEREADONLY, {}},
                              {[&] { typeAndOK(c.name); }}, path);
        EXPECT_EQ(r, c.result) << c.name << " " << c.answer;
        EXPECT_EQ(static_cast<int>(boxes.size()), c.boxes) << c.name;
        if (r == IDOK) {
            EXPECT_EQ(fileExtension(path), "txt");
        }
    }
}

}  // namespace
}  // namespace plat::test
