#pragma once
// Builds a data-node tree from an XML document.
class QVXmlRoot;

// Elements nest at most this deep in a tree that is loaded or saved, so a
// saved tree always loads again.
constexpr int kMaxXmlDepth = 256;

// source: XML text when its first character is "<", else a file path. Only
// the text or file itself is read: no DTD, external entity or network access.
// Null when source is empty, cannot be read, or is not a whole well-formed
// document with a root element.
QVXmlRoot* loadXmlTree(const char* source);
