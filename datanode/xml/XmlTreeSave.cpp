#include "datanode/xml/XmlTreeSave.h"

#include <libxml/xmlsave.h>

#include <string>
#include <vector>

#include "datanode/xml/QVXmlRoot.h"
#include "datanode/xml/XmlTreeLoad.h"
#include "platform/sys/File.h"
#include "platform/sys/Trace.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

namespace {

const xmlChar* asXml(const std::string& s) {
    return reinterpret_cast<const xmlChar*>(s.c_str());
}

xmlNodePtr newElement(xmlDocPtr doc, QVDataNode* node) {
    std::string name = plat::text::toUtf8(node->getName());
    xmlNodePtr element = xmlNewDocNode(doc, nullptr, asXml(name), nullptr);
    if (!element) return nullptr;
    std::string value = plat::text::toUtf8(node->getValue());
    xmlNodePtr text = xmlNewDocText(doc, asXml(value));
    if (!text || !xmlAddChild(element, text)) {
        xmlFreeNode(text);
        xmlFreeNode(element);
        return nullptr;
    }
    return element;
}

// The top node and its descendants. A node whose name cannot be an element
// name is left out with its subtree; its siblings are still written.
bool exportTree(xmlDocPtr doc, QVDataNode* top) {
    if (!isXmlElementName(top->getName())) return false;
    xmlNodePtr topElement = newElement(doc, top);
    if (!topElement) return false;
    xmlDocSetRootElement(doc, topElement);
    struct Pending {
        QVDataNode* node;
        xmlNodePtr element;
        int depth;
    };
    std::vector<Pending> pending{{top, topElement, 1}};
    while (!pending.empty()) {
        Pending at = pending.back();
        pending.pop_back();
        for (QVDataNode* child = at.node->getFirstChild(); child; child = child->getNext()) {
            if (!isXmlElementName(child->getName())) continue;
            if (at.depth >= kMaxXmlDepth) return false;
            xmlNodePtr element = newElement(doc, child);
            if (!element) return false;
            xmlAddChild(at.element, element);
            pending.push_back({child, element, at.depth + 1});
        }
    }
    return true;
}

int writeDocument(xmlDocPtr doc, const char* path, bool declaration) {
    const char* declared =
        declaration && doc->encoding ? reinterpret_cast<const char*>(doc->encoding) : nullptr;
    // A cp932 document's body is written as UTF-8 and converted by the
    // program's codec; its declaration is put in front here.
    const bool cp932 = declared && isCp932Encoding(declared);
    const int options = declaration && !cp932 ? 0 : XML_SAVE_NO_DECL;
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer) return kXmlSaveFailed;
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, cp932 ? "UTF-8" : declared, options);
    bool written = false;
    if (save) {
        written = xmlSaveDoc(save, doc) >= 0;
        written = xmlSaveClose(save) >= 0 && written;
    }
    std::string bytes;
    if (written)
        bytes.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    if (written && cp932) {
        const char* version = doc->version ? reinterpret_cast<const char*>(doc->version) : "1.0";
        bytes = plat::format("<?xml version=\"%s\" encoding=\"%s\"%s?>\n", version, declared,
                             doc->standalone == 1 ? " standalone=\"yes\"" : "") +
                plat::text::fromUtf8(bytes);
    }
    if (!written) return kXmlSaveFailed;
    if (!plat::fs::writeFileAtomic(path, bytes)) {
        // This library's own log is never opened: the platform's trace
        // reaches the program's.
        plat::traceLine(plat::format("failed xml write. path=%s (%s)", path,
                                     plat::fs::lastError().c_str()));
        return kXmlSaveFailed;
    }
    return kXmlSaved;
}

}  // namespace

int saveXmlTree(QVDataRoot* root, const char* path) {
    if (!root) return kXmlNothingToSave;
    if (!path || !*path) return kXmlSaveFailed;
    if (root->ownsTree()) {
        // Only this library's roots carry a document.
        if (!QVXmlRoot::isXmlRoot(root)) return kXmlNothingToSave;
        const QVXmlDocRef& document = static_cast<QVXmlRoot*>(root)->document();
        if (!document) return kXmlNothingToSave;
        return writeDocument(document.get(), path, true);
    }
    QVXmlDocRef document = adoptXmlDocument(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    if (!document) return kXmlSaveFailed;
    QVDataNode* top = root->getFirstChild();
    if (top && !exportTree(document.get(), top)) return kXmlSaveFailed;
    return writeDocument(document.get(), path, false);
}
