#include "datanode/xml/XmlDom.h"

#include <cstring>

#include "platform/text/Cp932.h"

namespace {

const char* asChars(const xmlChar* s) {
    return reinterpret_cast<const char*>(s);
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

QVXmlDocRef adoptXmlDocument(xmlDocPtr doc) {
    if (!doc) return {};
    return QVXmlDocRef(doc, [](xmlDocPtr d) { xmlFreeDoc(d); });
}

std::string xmlElementName(xmlNodePtr element) {
    std::string name;
    if (element->ns && element->ns->prefix) {
        name = asChars(element->ns->prefix);
        name += ':';
    }
    if (element->name) name += asChars(element->name);
    return plat::text::fromUtf8(name);
}

xmlNodePtr xmlFirstTextChild(xmlNodePtr element) {
    for (xmlNodePtr c = element->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE) return c;
    }
    return nullptr;
}

std::string xmlElementText(xmlNodePtr element) {
    xmlNodePtr text = xmlFirstTextChild(element);
    if (!text || !text->content) return {};
    std::string_view s = asChars(text->content);
    size_t begin = 0, end = s.size();
    while (begin < end && isXmlSpace(s[begin])) ++begin;
    while (end > begin && isXmlSpace(s[end - 1])) --end;
    return plat::text::fromUtf8(s.substr(begin, end - begin));
}

bool isXmlElementName(const char* name) {
    if (!name || !*name) return false;
    std::string utf8 = plat::text::toUtf8(name);
    return xmlValidateName(reinterpret_cast<const xmlChar*>(utf8.c_str()), 0) == 0;
}

bool isCp932Encoding(std::string_view name) {
    for (const char* alias :
         {"Shift_JIS", "Shift-JIS", "SJIS", "CP932", "Windows-31J", "MS_Kanji", "x-sjis"}) {
        if (plat::text::equalsNoCase(name, alias)) return true;
    }
    return false;
}

std::string declaredEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml")) return {};
    std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    at = declaration.find_first_of("\"'", at);
    if (at == std::string_view::npos) return {};
    size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos) return {};
    return std::string(declaration.substr(at + 1, end - at - 1));
}
