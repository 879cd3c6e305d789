#pragma once
// Builds a data-node tree from an XML document.
#include <cstddef>
#include <string>
#include <string_view>
class QVXmlRoot;

// Elements nest at most this deep in a tree that is loaded or saved, so a
// saved tree always loads again.
constexpr int kMaxXmlDepth = 256;

// The parser's own costs grow with the square of the attributes of one
// element and, past some thousands, of the distinct names in a document:
// documents beyond these are refused, so that a load stays linear in its
// input. Game data has a few attributes an element and a few dozen names.
constexpr size_t kMaxXmlAttributes = 256;
constexpr size_t kMaxXmlNames = 16384;

// source: XML text when its first character is "<", else a file path. Only
// the text or file itself is read: no DTD, external entity or network access.
// Null when source is empty, cannot be read, is not a whole well-formed
// document with a root element, or is beyond the limits above (traced).
QVXmlRoot* loadXmlTree(const char* source);

// Whether the parser's costs for xml stay linear: no element has more than
// kMaxXmlAttributes attributes and the document no more than kMaxXmlNames
// distinct element and attribute names. Otherwise why says which is passed.
bool withinXmlLimits(std::string_view xml, std::string* why = nullptr);
