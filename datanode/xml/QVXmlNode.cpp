#include "datanode/xml/QVXmlNode.h"

#include <cstring>
#include <vector>

#include "platform/text/Cp932.h"

namespace {

const xmlChar* asXml(const std::string& s) {
    return reinterpret_cast<const xmlChar*>(s.c_str());
}

}  // namespace

QVXmlNode::QVXmlNode(const char* name, QVXmlDocRef document, xmlNodePtr element)
    : QVDataNode(name), document_(std::move(document)), element_(element) {
    setTag(kXmlNodeTag);
}

QVXmlNode::~QVXmlNode() {
    // From the last child: each leaves the vector without moving the others.
    while (int n = getChildCount()) delete getChild(n - 1);
    if (!element_) return;
    unlinkFromParentElement();
    if (!element_->parent) xmlFreeNode(element_);
}

bool QVXmlNode::isXmlNode(QVDataNode* node) {
    return node && std::strncmp(node->getTag(), kXmlNodeTag, 5) == 0;
}

void QVXmlNode::unlinkFromParentElement() {
    QVDataNode* parent = getParent();
    if (!element_ || !isXmlNode(parent)) return;
    if (element_->parent && element_->parent == static_cast<QVXmlNode*>(parent)->element_)
        xmlUnlinkNode(element_);
}

bool QVXmlNode::setValue(const char* text) {
    QVDataNode::setValue(text);
    if (!element_) return true;
    std::string utf8 = plat::text::toUtf8(getValue());
    if (xmlNodePtr first = xmlFirstTextChild(element_)) {
        xmlNodeSetContent(first, asXml(utf8));
    } else if (!utf8.empty()) {
        if (xmlNodePtr added = xmlNewDocText(element_->doc, asXml(utf8)))
            xmlAddChild(element_, added);
    }
    return true;
}

void QVXmlNode::addChild(QVDataNode* child) {
    QVDataNode::addChild(child);
    if (!child || child->getParent() != this || !isXmlNode(child) || !element_) return;
    auto* xmlChild = static_cast<QVXmlNode*>(child);
    xmlNodePtr element = xmlChild->element_;
    if (!element) return;
    // A top node's element still hangs from its document.
    if (element->parent) xmlUnlinkNode(element);
    // Moving into another document re-homes the element's subtree; the nodes
    // follow, so that document outlives them.
    xmlAddChild(element_, element);
    if (xmlChild->document_ != document_) xmlChild->adoptDocument(document_);
}

void QVXmlNode::adoptDocument(const QVXmlDocRef& document) {
    std::vector<QVXmlNode*> pending{this};
    while (!pending.empty()) {
        QVXmlNode* node = pending.back();
        pending.pop_back();
        node->document_ = document;
        for (int i = 0, n = node->getChildCount(); i < n; ++i) {
            QVDataNode* child = node->getChild(i);
            if (isXmlNode(child)) pending.push_back(static_cast<QVXmlNode*>(child));
        }
    }
}

void QVXmlNode::detach() {
    unlinkFromParentElement();
    QVDataNode::detach();
}
