// Loading trees from XML text and files: what becomes a node and a value, what
// is refused, and what the loader never reads.
#include <gtest/gtest.h>

#include <string>

#include "datanode/xml/XmlTreeLoad.h"
#include "datanode/xml/tests/support/XmlLibrary.h"
#include "platform/sys/File.h"

namespace {

struct RefusedCase {
    const char* what;
    const char* source;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << std::string(c.source).size() << " bytes";
}

class XmlLoadRefusedTest : public XmlLibraryTest,
                           public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(XmlLoadRefusedTest, GivesNoTree) {
    EXPECT_EQ(load(GetParam().source), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, XmlLoadRefusedTest,
    ::testing::Values(RefusedCase{"empty", ""},
                      // Only a first "<" selects text; this is a missing file.
                      RefusedCase{"blank first", " <r><a>1</a></r>"},
                      RefusedCase{"cut short", "<r><a>1</a><b>2"},
                      RefusedCase{"broken after the first elements", "<r><a>1</a><b>2</c></r>"},
                      RefusedCase{"two roots", "<r/><s/>"},
                      RefusedCase{"no element", "<?xml version=\"1.0\"?><!-- c -->"},
                      RefusedCase{"undeclared entity", "<r><a>&nope;</a></r>"},
                      RefusedCase{"missing file", "/no/such/folder/file.xml"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST_F(XmlLibraryTest, NullSourceGivesNoTree) {
    EXPECT_EQ(getNode(nullptr), nullptr);
}

TEST_F(XmlLibraryTest, TextBecomesXmlBackedTreeOfElements) {
    RootPtr root = load(
        "<Top attr=\"x\">top text<A> one </A><B><C>deep</C></B><A>two</A><!-- c --><?pi x?></Top>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->getTag(), "QVSXR");
    EXPECT_TRUE(root->isXml());
    EXPECT_TRUE(root->ownsTree());
    QVDataNode* top = root->getFirstChild();
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->getTag(), "QVSXN");
    EXPECT_STREQ(top->getName(), "Top");
    // The document element's own text is not read.
    EXPECT_STREQ(top->getValue(), "");
    EXPECT_EQ(top->getChildCount(), 3);
    EXPECT_EQ(valueAt(root.get(), "Top/A"), "one");
    EXPECT_EQ(valueAt(root.get(), "Top/A[1]"), "two");
    EXPECT_EQ(valueAt(root.get(), "Top/B/C"), "deep");
    EXPECT_EQ(valueAt(root.get(), "Top/B"), "");
    EXPECT_EQ(find(root.get(), "Top/A[1]")->getIndex(), 1);
}

TEST_F(XmlLibraryTest, ValueIsTheFirstTextChildOnly) {
    RootPtr root = load(
        "<T><a><!-- note -->first<b/>second</a><c><![CDATA[raw]]></c><d>\n\t x y \r\n</d></T>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(valueAt(root.get(), "T/a"), "first");
    EXPECT_EQ(valueAt(root.get(), "T/c"), "");
    EXPECT_EQ(valueAt(root.get(), "T/d"), "x y");
}

TEST_F(XmlLibraryTest, PrefixedNamesKeepTheirPrefix) {
    RootPtr root = load("<p:T xmlns:p=\"urn:x\"><p:a>1</p:a></p:T>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->getFirstChild()->getName(), "p:T");
    EXPECT_EQ(valueAt(root.get(), "p:T/p:a"), "1");
}

TEST_F(XmlLibraryTest, TextAndNamesArriveAsProgramText) {
    // Script text is cp932 whatever it declares.
    RootPtr inline_ = load("<?xml version=\"1.0\" encoding=\"UTF-8\"?><表><行>値</行></表>");
    ASSERT_NE(inline_, nullptr);
    EXPECT_EQ(valueAt(inline_.get(), "表/行"), "値");

    std::string utf8 = reinterpret_cast<const char*>(u8"<表><行>ソ表</行></表>");
    RootPtr fromUtf8 = loadFile("u.xml", utf8);
    ASSERT_NE(fromUtf8, nullptr);
    EXPECT_EQ(valueAt(fromUtf8.get(), "表/行"), "ソ表");

    // A file in its declared encoding; "ソ" and "表" carry "\" as second byte.
    RootPtr fromSjis =
        loadFile("s.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><表><行>ソ表</行></表>");
    ASSERT_NE(fromSjis, nullptr);
    EXPECT_EQ(valueAt(fromSjis.get(), "表/行"), "ソ表");
}

TEST_F(XmlLibraryTest, FilePathsAreLookedUpLikeTheSystemsFiles) {
    ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("Data.xml"), "<T><a>1</a></T>"));
    RootPtr root = load(dir.path() + "\\data.XML");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(valueAt(root.get(), "T/a"), "1");
}

// Neither external entities nor an external DTD are read, and nothing is
// fetched: the values never hold the other files' text.
TEST_F(XmlLibraryTest, ReadsNoOtherFile) {
    std::string secret = dir.file("secret.txt");
    ASSERT_TRUE(plat::fs::writeFileAtomic(secret, "SECRET"));
    std::string dtd = dir.file("ext.dtd");
    ASSERT_TRUE(plat::fs::writeFileAtomic(dtd, "<!ENTITY e \"FROMDTD\">"));

    RootPtr entity = load("<!DOCTYPE T [<!ENTITY x SYSTEM \"file://" + secret +
                          "\">]><T><a>&x;</a><b>after</b></T>");
    ASSERT_NE(entity, nullptr);
    {
        EXPECT_EQ(valueAt(entity.get(), "T/a").find("SECRET"), std::string::npos);
        EXPECT_EQ(valueAt(entity.get(), "T/b"), "after");
    }
    RootPtr external = load("<!DOCTYPE T SYSTEM \"file://" + dtd + "\"><T><a>&e;</a></T>");
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(valueAt(external.get(), "T/a").find("FROMDTD"), std::string::npos);

    RootPtr net = load("http://127.0.0.1:9/none.xml");
    EXPECT_EQ(net, nullptr);
}

TEST_F(XmlLibraryTest, NestingIsBounded) {
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<n>";
        for (int i = 0; i < depth; ++i) s += "</n>";
        return s;
    };
    RootPtr fits = load(nested(200));
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(load(nested(5000)), nullptr);
}

// The parser's costs grow with the square of one element's attributes and of
// the names of a document past some thousands: beyond the limits a document
// is refused, so that every load stays linear in its input.
TEST_F(XmlLibraryTest, AttributesAndNamesAreBounded) {
    auto withAttributes = [](size_t n) {
        std::string s = "<r><e";
        for (size_t i = 0; i < n; ++i) s += " a" + std::to_string(i) + "='x>y'";
        return s + ">v</e></r>";
    };
    auto withNames = [](size_t n) {
        std::string s = "<r>";
        for (size_t i = 1; i < n; ++i) s += "<n" + std::to_string(i) + "/>";
        return s + "</r>";
    };
    RootPtr most = load(withAttributes(kMaxXmlAttributes));
    ASSERT_NE(most, nullptr);
    EXPECT_EQ(valueAt(most.get(), "r/e"), "v");
    EXPECT_EQ(load(withAttributes(kMaxXmlAttributes + 1)), nullptr);
    EXPECT_NE(load(withNames(kMaxXmlNames)), nullptr);
    EXPECT_EQ(load(withNames(kMaxXmlNames + 1)), nullptr);

    // Markup inside comments, CDATA and processing instructions is no markup.
    std::string hidden;
    for (size_t i = 0; i <= kMaxXmlAttributes; ++i) hidden += " b" + std::to_string(i) + "='1'";
    EXPECT_NE(load("<r><!-- <e" + hidden + "> --><![CDATA[<e" + hidden + ">]]><?p <e" + hidden +
                   "> ?><e/></r>"),
              nullptr);
    // Nor can quotes or a second tag hide attributes from the count.
    EXPECT_FALSE(withinXmlLimits("<r><e" + hidden + "/></r>"));
    EXPECT_FALSE(withinXmlLimits("<r a='<' " + hidden.substr(1) + "/>"));
    std::string why;
    EXPECT_FALSE(withinXmlLimits(withNames(kMaxXmlNames + 1), &why));
    EXPECT_EQ(why, "more than 65536 distinct element and attribute names");
    EXPECT_TRUE(withinXmlLimits(withNames(kMaxXmlNames)));
}

}  // namespace
