#pragma once
// Small helpers over the libxml2 tree that the XML-backed node classes share.
//
// Documents are parsed without a name dictionary, so every name and text is
// the node's own allocation and a node can move between documents or outlive
// the tree it came from. A document is freed when its last holder lets go:
// the root that loaded it and every node whose element it made.
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

using QVXmlDocRef = std::shared_ptr<xmlDoc>;

// Takes doc over; null stays null.
QVXmlDocRef adoptXmlDocument(xmlDocPtr doc);

// The element's name as written (with its prefix), in cp932.
std::string xmlElementName(xmlNodePtr element);
// The first text child's text without leading and trailing white space, in
// cp932; empty when the element has no text child.
std::string xmlElementText(xmlNodePtr element);
xmlNodePtr xmlFirstTextChild(xmlNodePtr element);
// Whether a cp932 node name can be written as an element name.
bool isXmlElementName(const char* name);

// Documents declared in the Shift_JIS family are read and written as cp932
// through the program's own codec, which knows the vendor characters that a
// strict Shift_JIS converter refuses.
bool isCp932Encoding(std::string_view name);
// The encoding named by the XML declaration at the start of bytes; empty when
// there is none (or a byte order mark comes first).
std::string declaredEncoding(std::string_view bytes);
