// Editing loaded trees and saving them: the document follows the nodes, views
// are written as new documents, and failures are told by the result.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datanode/QVDataNode.h"
#include "datanode/xml/tests/support/XmlLibrary.h"
#include "platform/sys/File.h"

namespace {

constexpr const char* kDoc =
    "<?xml version=\"1.0\"?>\n<!-- keep -->\n<T a=\"1\"><A>old</A><B>b</B><A>second</A></T>";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(XmlLibraryTest, SavedDocumentKeepsWhatNodesDoNotShow) {
    RootPtr root = load(kDoc);
    ASSERT_NE(root, nullptr);
    std::string path = dir.file("out.xml");
    ASSERT_EQ(save(root.get(), path), 0);
    std::string saved = readBack(path);
    EXPECT_TRUE(contains(saved, "<!-- keep -->")) << saved;
    EXPECT_TRUE(contains(saved, "a=\"1\"")) << saved;
    RootPtr again = load(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(valueAt(again.get(), "T/A[1]"), "second");
}

TEST_F(XmlLibraryTest, SavedValuesAreWhatTheNodesHold) {
    struct Case {
        const char* value;
        const char* expected;
    };
    for (const Case& c : {Case{"new", "new"}, Case{"", ""}, Case{"値 & <x>", "値 & <x>"}}) {
        RootPtr root = load(kDoc);
        ASSERT_NE(root, nullptr);
        find(root.get(), "T/A")->setValue(c.value);
        std::string path = dir.file("v.xml");
        ASSERT_EQ(save(root.get(), path), 0);
        RootPtr again = load(path);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(valueAt(again.get(), "T/A"), c.expected) << c.value;
        EXPECT_FALSE(contains(readBack(path), "old")) << c.value;
    }
}

TEST_F(XmlLibraryTest, ValueOfAnElementWithoutTextIsAdded) {
    RootPtr root = load("<T><E/></T>");
    ASSERT_NE(root, nullptr);
    find(root.get(), "T/E")->setValue("filled");
    ASSERT_EQ(save(root.get(), dir.file("e.xml")), 0);
    RootPtr again = load(dir.file("e.xml"));
    EXPECT_EQ(valueAt(again.get(), "T/E"), "filled");
}

TEST_F(XmlLibraryTest, CreatedAndRemovedNodesReachTheDocument) {
    RootPtr root = load(kDoc);
    ASSERT_NE(root, nullptr);
    QVDataNode* made = root->createNode("New");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getTag(), "QVSXN");
    find(root.get(), "T/B")->addChild(made);
    QVDataNode* gone = find(root.get(), "T/A");
    gone->detach();
    delete gone;
    // A plain node under an XML-backed one stays out of the document.
    find(root.get(), "T/B")->addChild(new QVDataNode("Plain"));

    std::string path = dir.file("c.xml");
    ASSERT_EQ(save(root.get(), path), 0);
    RootPtr again = load(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(valueAt(again.get(), "T/A"), "second");
    EXPECT_EQ(find(again.get(), "T/A[1]"), nullptr);
    QVDataNode* reloaded = find(again.get(), "T/B/New");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_STREQ(reloaded->getValue(), "");
    EXPECT_EQ(find(again.get(), "T/B/Plain"), nullptr);
}

TEST_F(XmlLibraryTest, CreateNodeRefusesWhatCannotBeAnElement) {
    RootPtr root = load(kDoc);
    ASSERT_NE(root, nullptr);
    for (const char* name : {"", "1st", "a b", "<x>"}) {
        EXPECT_EQ(root->createNode(name), nullptr) << name;
    }
    std::unique_ptr<QVDataRoot> bare(root->createRoot());
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->isXml());
    EXPECT_EQ(bare->createNode("X"), nullptr);
}

TEST_F(XmlLibraryTest, LinkedViewIsWrittenAsNewDocument) {
    RootPtr root = load("<T><S k=\"v\"><X>1</X><!-- c --><Y>2</Y></S><Z>no</Z></T>");
    ASSERT_NE(root, nullptr);
    // Nodes of every kind under the viewed node: an empty-named one is left
    // out, and the siblings after it are still written.
    QVDataNode* s = find(root.get(), "T/S");
    s->addChild(new QVDataNode(""));
    QVDataNode* after = new QVDataNode("After");
    after->setValue("kept");
    s->addChild(after);

    std::unique_ptr<QVDataRoot> view(root->createRoot());
    ASSERT_TRUE(view->linkTo(root.get(), "T/S"));
    std::unique_ptr<QVDataNode> made(view->createNode("ViaView"));
    EXPECT_NE(made, nullptr);  // a view creates in its source's document

    std::string path = dir.file("view.xml");
    ASSERT_EQ(save(view.get(), path), 0);
    std::string saved = readBack(path);
    EXPECT_FALSE(contains(saved, "<?xml")) << saved;
    EXPECT_FALSE(contains(saved, "k=")) << saved;
    EXPECT_FALSE(contains(saved, "<!--")) << saved;
    EXPECT_FALSE(contains(saved, "<Z>")) << saved;
    RootPtr again = load(path);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->getFirstChild()->getName(), "S");
    EXPECT_EQ(valueAt(again.get(), "S/Y"), "2");
    EXPECT_EQ(valueAt(again.get(), "S/After"), "kept");
}

TEST_F(XmlLibraryTest, SaveResults) {
    EXPECT_EQ(save(nullptr, dir.file("x.xml")), 2);
    RootPtr root = load(kDoc);
    ASSERT_NE(root, nullptr);
    // An owning root without a document of its own.
    std::unique_ptr<QVDataRoot> bare(root->createRoot());
    bare->addChild(new QVDataNode("Top"));
    EXPECT_EQ(save(bare.get(), dir.file("x.xml")), 2);
    EXPECT_FALSE(plat::fs::exists(dir.file("x.xml")));

    // A failed write leaves the old file as it was.
    std::string path = dir.file("keep.xml");
    ASSERT_TRUE(plat::fs::writeFileAtomic(path, "old"));
    EXPECT_EQ(save(root.get(), dir.file("no/such/dir/f.xml")), 4);
    ASSERT_TRUE(plat::fs::makeDirectory(dir.file("blocked.xml")));
    EXPECT_EQ(save(root.get(), dir.file("blocked.xml")), 4);
    EXPECT_EQ(readBack(path), "old");
}

TEST_F(XmlLibraryTest, ShiftJisDocumentIsSavedInItsEncoding) {
    // Vendor characters ("①", "～") that a strict Shift_JIS converter refuses.
    RootPtr root = loadFile(
        "s.xml",
        "<?xml version=\"1.0\" encoding=\"shift_jis\" standalone=\"yes\"?><表><行>①～</行></表>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(valueAt(root.get(), "表/行"), "①～");
    find(root.get(), "表/行")->setValue("表示②");
    std::string path = dir.file("s2.xml");
    ASSERT_EQ(save(root.get(), path), 0);
    // cp932 bytes in the file: the program's literals are cp932.
    std::string saved = readBack(path);
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"shift_jis\" standalone=\"yes\"?>", 0),
              0u)
        << saved;
    EXPECT_TRUE(contains(saved, "<表><行>表示②</行></表>")) << saved;
    RootPtr again = load(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(valueAt(again.get(), "表/行"), "表示②");
}

// Copies are XML-backed and live on after the tree they came from.
TEST_F(XmlLibraryTest, ClonesOutliveTheirSource) {
    RootPtr source = load("<T><S><X>1</X><X>2</X></S></T>");
    RootPtr target = load("<U><D/></U>");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    QVDataNode* into = find(target.get(), "U/D");
    QVDataNode* copy = find(source.get(), "T/S")->clone(into);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getTag(), "QVSXN");
    std::unique_ptr<QVDataRoot> whole(source->cloneTree());
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(whole->isXml());
    source.reset();

    EXPECT_EQ(valueAt(whole.get(), "T/S/X[1]"), "2");
    find(whole.get(), "T/S/X")->setValue("changed");
    std::string path = dir.file("t.xml");
    ASSERT_EQ(save(target.get(), path), 0);
    RootPtr again = load(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(valueAt(again.get(), "U/D/S/X[1]"), "2");
    // The copy in the target moved into the target's document; taking it
    // out and deleting it after the target is gone is safe.
    copy->detach();
    target.reset();
    delete copy;
}

}  // namespace
