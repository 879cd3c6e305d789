#include "pluginbase/NodeHelpers.h"

#include "datanode/QVDataNode.h"
#include "platform/text/Cp932.h"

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
