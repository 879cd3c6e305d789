#pragma once
// Writes a data-node tree as XML.
class QVDataRoot;

constexpr int kXmlSaved = 0;
constexpr int kXmlNothingToSave = 2;
constexpr int kXmlSaveFailed = 4;

// A root that owns a tree loaded from a document writes that document as
// edited (attributes, comments and all). A linked view, or a root without a
// top node, writes a new document of the top node and its descendants, each
// element one text node followed by its child elements. The file is replaced
// atomically. 0 saved, 2 nothing to save (null root, an owning root without a
// document), 4 the document could not be built or written.
int saveXmlTree(QVDataRoot* root, const char* path);
