#pragma once
// A node that mirrors one element of a libxml2 document: changes made through
// the node operations are made to the document too, so saving writes the
// document as edited. Adds no virtual operation to QVDataNode.
#include "datanode/QVDataNode.h"
#include "datanode/xml/XmlDom.h"

class QVXmlNode : public QVDataNode {
public:
    // Mirrors element, which document made; the node holds the document.
    QVXmlNode(const char* name, QVXmlDocRef document, xmlNodePtr element);
    // Deletes the children first (their elements lie inside this one's), then
    // takes the element out of the parent's and frees it when it belongs to no
    // document tree.
    ~QVXmlNode() override;

    // Empty text empties the element's text as well, so the document holds
    // what the node shows.
    bool setValue(const char* text) override;
    // An XML-backed child's element joins this node's element.
    void addChild(QVDataNode* child) override;
    // The element leaves the parent's element first.
    void detach() override;

    xmlNodePtr element() const { return element_; }
    const QVXmlDocRef& document() const { return document_; }

    // Whether node is one of this library's XML-backed nodes.
    static bool isXmlNode(QVDataNode* node);

private:
    // The element leaves the parent node's element, when it is in it.
    void unlinkFromParentElement();
    // After a move into another document: this subtree holds that one.
    void adoptDocument(const QVXmlDocRef& document);

    QVXmlDocRef document_;
    xmlNodePtr element_;
};
