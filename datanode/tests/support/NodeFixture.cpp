#include "NodeFixture.h"

#include "platform/text/Cp932.h"

namespace nodetest {

QVDataNode* find(QVDataNode* node, const std::string& path) {
    std::wstring wide = plat::text::toWide(path);
    return node->findPath(wide.data(), 0, nullptr, 0);
}

std::vector<QVDataNode*> findAll(QVDataNode* node, const std::string& path) {
    std::wstring wide = plat::text::toWide(path);
    std::vector<QVDataNode*> found;
    node->findAll(wide.data(), found, 0, nullptr, 0);
    return found;
}

std::string pathOf(QVDataNode* node) {
    std::string path;
    node->getPath(path);
    return path;
}

::testing::AssertionResult linksConsistent(QVDataNode* top, QVDataNode* parent) {
    int count = parent->getChildCount();
    for (int i = 0; i < count; ++i) {
        QVDataNode* child = parent->getChild(i);
        if (child->getParent() != parent)
            return ::testing::AssertionFailure() << "child " << i << " has another parent";
        if (child->getNext() != parent->getChild(i + 1))
            return ::testing::AssertionFailure() << "child " << i << " has a wrong next link";
        std::string path = pathOf(child);
        if (find(top, path.substr(1)) != child)
            return ::testing::AssertionFailure() << "path " << path << " names another node";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace nodetest
