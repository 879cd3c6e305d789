#include "datanode/xml/tests/support/XmlLibrary.h"

#include "platform/sys/File.h"
#include "platform/text/Cp932.h"

plat::LibraryHandle XmlLibraryTest::library = nullptr;
GetDataNode XmlLibraryTest::getNode = nullptr;
SaveDataNode XmlLibraryTest::saveNode = nullptr;

void XmlLibraryTest::SetUpTestSuite() {
    library = plat::openLibrary(QV_XMLNODE_LIBRARY);
    ASSERT_NE(library, nullptr) << plat::libraryError();
    getNode = reinterpret_cast<GetDataNode>(plat::findSymbol(library, "qvget_datanode"));
    saveNode = reinterpret_cast<SaveDataNode>(plat::findSymbol(library, "qvsave_datanode"));
    ASSERT_NE(getNode, nullptr);
    ASSERT_NE(saveNode, nullptr);
}

void XmlLibraryTest::TearDownTestSuite() {
    // Trees made by the library must be gone before it is; every test deletes its own.
    plat::closeLibrary(library);
    library = nullptr;
}

RootPtr XmlLibraryTest::loadFile(const std::string& name, const std::string& bytes) const {
    std::string path = dir.file(name);
    EXPECT_TRUE(plat::fs::writeFileAtomic(path, bytes));
    return load(path);
}

std::string XmlLibraryTest::readBack(const std::string& path) const {
    std::string bytes;
    EXPECT_TRUE(plat::fs::readFile(path, bytes)) << path;
    return bytes;
}

QVDataNode* XmlLibraryTest::find(QVDataRoot* root, const std::string& path) {
    if (!root || !root->getFirstChild()) return nullptr;
    std::wstring wide = plat::text::toWide(path);
    return root->getFirstChild()->findPath(wide.data(), 0, nullptr, 0);
}

std::string XmlLibraryTest::valueAt(QVDataRoot* root, const std::string& path) {
    QVDataNode* node = find(root, path);
    return node ? node->getValue() : "<none>";
}
