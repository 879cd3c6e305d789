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
// element (each is checked against those before it) and, past some thousands,
// with the distinct names in a document (its name table stops growing, and
// every name looked up walks a longer chain). Documents beyond these bounds
// are refused, so a load stays linear in its input: at the bounds a node or
// attribute costs the parser some 2 to 5 times what it costs in a plain
// document, at 4 times the bounds some 10 times. They are far above game
// data: its trees are read from elements and text (attributes are kept only
// to be written back, and saved trees have none), and a tree with tens of
// thousands of differently named nodes is already beyond what scripts make.
constexpr size_t kMaxXmlAttributes = 1024;
constexpr size_t kMaxXmlNames = 65536;

// source: XML text when its first character is "<", else a file path. Only
// the text or file itself is read: no DTD, external entity or network access.
// Null when source is empty, cannot be read, is not a whole well-formed
// document with a root element, or is beyond the limits above (traced).
QVXmlRoot* loadXmlTree(const char* source);

// Whether the parser's costs for xml stay linear: no element has more than
// kMaxXmlAttributes attributes and the document no more than kMaxXmlNames
// distinct element and attribute names. Otherwise why says which is passed.
bool withinXmlLimits(std::string_view xml, std::string* why = nullptr);
