#include "datanode/xml/XmlTreeLoad.h"

#include <libxml/parser.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datanode/xml/QVXmlNode.h"
#include "datanode/xml/QVXmlRoot.h"
#include "platform/sys/File.h"
#include "platform/text/Cp932.h"

namespace {

// NONET: never fetch anything. Without DTDLOAD, NOENT and XINCLUDE no other
// file is read and entities stay references. NODICT: see XmlDom.h. RECOVER
// stays off: a document that is broken anywhere is refused whole.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

xmlDocPtr parseSource(const std::string& source) {
    if (source[0] == '<') {
        // Script text is cp932 whatever the text declares.
        std::string utf8 = plat::text::toUtf8(source);
        if (utf8.size() > INT32_MAX) return nullptr;
        return xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
                             kParseOptions);
    }
    std::string bytes;
    if (!plat::fs::readFile(source, bytes) || bytes.size() > INT32_MAX) return nullptr;
    std::string encoding = declaredEncoding(bytes);
    if (!isCp932Encoding(encoding)) {
        // The file's own declaration or byte order mark gives its encoding.
        return xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                             kParseOptions);
    }
    std::string utf8 = plat::text::toUtf8(bytes);
    if (utf8.size() > INT32_MAX) return nullptr;
    xmlDocPtr doc =
        xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", kParseOptions);
    // Saving writes the document back in the encoding it declared.
    if (doc) {
        xmlFree(const_cast<xmlChar*>(doc->encoding));
        doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>(encoding.c_str()));
    }
    return doc;
}

QVXmlNode* mirror(xmlNodePtr element, const QVXmlDocRef& document) {
    std::string name = xmlElementName(element);
    return new QVXmlNode(name.c_str(), document, element);
}

// Elements below parent's element become nodes below parent, depth first;
// other node types and attributes are not read.
bool importChildren(QVXmlNode* top, const QVXmlDocRef& document) {
    std::vector<std::pair<QVXmlNode*, int>> pending{{top, 1}};
    while (!pending.empty()) {
        auto [parent, depth] = pending.back();
        pending.pop_back();
        for (xmlNodePtr c = parent->element()->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            if (depth >= kMaxXmlDepth) return false;
            QVXmlNode* node = mirror(c, document);
            node->QVDataNode::setValue(xmlElementText(c).c_str());
            // The plain steps: the element is in place already.
            parent->QVDataNode::addChild(node);
            pending.emplace_back(node, depth + 1);
        }
    }
    return true;
}

}  // namespace

QVXmlRoot* loadXmlTree(const char* source) {
    if (!source || !*source) return nullptr;
    QVXmlDocRef document = adoptXmlDocument(parseSource(source));
    if (!document) return nullptr;
    xmlNodePtr element = xmlDocGetRootElement(document.get());
    if (!element) return nullptr;
    auto root = std::make_unique<QVXmlRoot>(document);
    root->addChild(mirror(element, document));
    if (!importChildren(static_cast<QVXmlNode*>(root->getFirstChild()), document)) return nullptr;
    return root.release();
}
