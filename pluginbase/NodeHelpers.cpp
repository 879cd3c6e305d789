#include "pluginbase/NodeHelpers.h"

#include "datanode/QVDataNode.h"
#include "platform/text/Cp932.h"

namespace {

// The search writes into its path while it reads a key, so it gets a copy.
std::vector<wchar_t> widePath(const std::string& path) {
    std::wstring wide = plat::text::toWide(path);
    std::vector<wchar_t> buffer(wide.begin(), wide.end());
    buffer.push_back(L'\0');
    return buffer;
}

}  // namespace

QVDataNode* findChildNode(QVDataNode* node, const char* name) {
    if (!node || !name) return nullptr;
    for (QVDataNode* child = node->getFirstChild(); child; child = child->getNext()) {
        const char* childName = child->getName();
        if (childName && plat::text::equalsNoCase(childName, name)) return child;
    }
    return nullptr;
}

std::string childNodeValue(QVDataNode* node, const char* name) {
    QVDataNode* child = findChildNode(node, name);
    const char* value = child ? child->getValue() : nullptr;
    return value ? value : "";
}

QVDataNode* findNodePath(QVDataNode* node, const std::string& path) {
    if (!node || path.empty()) return nullptr;
    std::vector<wchar_t> buffer = widePath(path);
    return node->findPath(buffer.data(), 0, nullptr, 0);
}

std::string nodePathValue(QVDataNode* node, const std::string& path) {
    QVDataNode* found = findNodePath(node, path);
    const char* value = found ? found->getValue() : nullptr;
    return value ? value : "";
}

void findAllNodes(QVDataNode* node, const std::string& path, std::vector<QVDataNode*>& found) {
    if (!node || path.empty()) return;
    std::vector<wchar_t> buffer = widePath(path);
    node->findAll(buffer.data(), found, 0, nullptr, 0);
}
