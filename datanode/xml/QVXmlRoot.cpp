#include "datanode/xml/QVXmlRoot.h"

#include <cstring>

#include "datanode/xml/QVXmlNode.h"
#include "platform/text/Cp932.h"

QVXmlRoot::QVXmlRoot(QVXmlDocRef document) : document_(std::move(document)) {
    setTag(kXmlRootTag);
}

// The nodes hold the document too, so it goes with the last of them.
QVXmlRoot::~QVXmlRoot() = default;

bool QVXmlRoot::isXmlRoot(QVDataRoot* root) {
    return root && std::strncmp(root->getTag(), kXmlRootTag, 5) == 0;
}

QVDataNode* QVXmlRoot::createNode(const char* name) {
    QVXmlDocRef document = document_;
    if (!document && isXmlRoot(getLinkSource()))
        document = static_cast<QVXmlRoot*>(getLinkSource())->document_;
    if (!document || !isXmlElementName(name)) return nullptr;
    std::string utf8 = plat::text::toUtf8(name);
    xmlNodePtr element = xmlNewDocNode(document.get(), nullptr,
                                       reinterpret_cast<const xmlChar*>(utf8.c_str()), nullptr);
    if (!element) return nullptr;
    xmlNodePtr text = xmlNewDocText(document.get(), reinterpret_cast<const xmlChar*>(""));
    if (text) xmlAddChild(element, text);
    return new QVXmlNode(name, std::move(document), element);
}

QVDataRoot* QVXmlRoot::createRoot() {
    return new QVXmlRoot();
}

bool QVXmlRoot::isXml() {
    return true;
}
