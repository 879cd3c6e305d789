#include "datanode/xml/XmlTreeLoad.h"

#include <libxml/parser.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "datanode/xml/QVXmlNode.h"
#include "datanode/xml/QVXmlRoot.h"
#include "platform/sys/File.h"
#include "platform/sys/Trace.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

namespace {

// NONET: never fetch anything. Without DTDLOAD, NOENT and XINCLUDE no other
// file is read and entities stay references. NODICT: see XmlDom.h. RECOVER
// stays off: a document that is broken anywhere is refused whole.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

bool isNameByte(unsigned char c) {
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '.' || c == '-';
}

bool isBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A document the limits refuse is not handed to the parser at all.
xmlDocPtr parseWithinLimits(std::string_view xml, const char* encoding) {
    std::string why;
    if (!withinXmlLimits(xml, &why)) {
        // This library's own log is never opened: the platform's trace
        // reaches the program's.
        plat::traceLine("xml not loaded: " + why);
        return nullptr;
    }
    return xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, encoding,
                         kParseOptions);
}

xmlDocPtr parseSource(const std::string& source) {
    if (source[0] == '<') {
        // Script text is cp932 whatever the text declares.
        std::string utf8 = plat::text::toUtf8(source);
        if (utf8.size() > INT32_MAX) return nullptr;
        return parseWithinLimits(utf8, "UTF-8");
    }
    std::string bytes;
    if (!plat::fs::readFile(source, bytes) || bytes.size() > INT32_MAX) return nullptr;
    std::string encoding = declaredEncoding(bytes);
    if (!isCp932Encoding(encoding)) {
        // The file's own declaration or byte order mark gives its encoding.
        return parseWithinLimits(bytes, nullptr);
    }
    std::string utf8 = plat::text::toUtf8(bytes);
    if (utf8.size() > INT32_MAX) return nullptr;
    xmlDocPtr doc = parseWithinLimits(utf8, "UTF-8");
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

// A scan of the markup that over-counts rather than misses: names are read
// after every "<" outside comments, CDATA sections and processing
// instructions (inside the document type too), attribute names before each
// "=" of a tag, quoted values passed over whole.
bool withinXmlLimits(std::string_view xml, std::string* why) {
    std::unordered_set<std::string_view> names;
    const size_t n = xml.size();
    auto name = [&](size_t& i) {
        const size_t start = i;
        while (i < n && isNameByte(static_cast<unsigned char>(xml[i]))) ++i;
        return xml.substr(start, i - start);
    };
    auto skipPast = [&](size_t from, std::string_view end) {
        const size_t at = xml.find(end, from);
        return at == std::string_view::npos ? n : at + end.size();
    };
    for (size_t i = xml.find('<'); i < n; i = xml.find('<', i)) {
        ++i;
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("!--")) {
            i = skipPast(i + 3, "-->");
            continue;
        }
        if (rest.starts_with("![CDATA[")) {
            i = skipPast(i + 8, "]]>");
            continue;
        }
        if (rest.starts_with("?")) {
            i = skipPast(i + 1, "?>");
            continue;
        }
        if (rest.starts_with("/") || rest.starts_with("!")) continue;
        if (const std::string_view element = name(i); !element.empty()) names.insert(element);
        size_t attributes = 0;
        while (i < n && xml[i] != '>' && xml[i] != '<') {
            if (xml[i] == '"' || xml[i] == '\'') {
                i = skipPast(i + 1, xml.substr(i, 1));
                continue;
            }
            if (!isNameByte(static_cast<unsigned char>(xml[i]))) {
                ++i;
                continue;
            }
            const std::string_view attribute = name(i);
            while (i < n && isBlankByte(xml[i])) ++i;
            if (i < n && xml[i] == '=') {
                names.insert(attribute);
                if (++attributes > kMaxXmlAttributes) {
                    if (why)
                        *why = plat::format("an element with more than %zu attributes",
                                            kMaxXmlAttributes);
                    return false;
                }
            }
        }
        if (names.size() > kMaxXmlNames) {
            if (why)
                *why = plat::format("more than %zu distinct element and attribute names",
                                    kMaxXmlNames);
            return false;
        }
    }
    return true;
}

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
