#pragma once
// The root of a tree loaded from an XML document. It holds the document; its
// nodes are QVXmlNodes. A root made by createRoot has no document and uses
// its link source's. Adds no virtual operation to QVDataRoot.
#include "datanode/QVDataRoot.h"
#include "datanode/xml/XmlDom.h"

class QVXmlRoot : public QVDataRoot {
public:
    explicit QVXmlRoot(QVXmlDocRef document = {});
    ~QVXmlRoot() override;

    // A new element (with an empty text child) of this root's document, or of
    // the link source's; null without a document or for a name that cannot
    // be an element name.
    QVDataNode* createNode(const char* name) override;
    QVDataRoot* createRoot() override;
    bool isXml() override;

    const QVXmlDocRef& document() const { return document_; }

    // Whether root is one of this library's XML-backed roots.
    static bool isXmlRoot(QVDataRoot* root);

private:
    QVXmlDocRef document_;
};
