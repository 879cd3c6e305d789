#pragma once
// The flat byte form of one data-node tree, in which compiled game files, save
// slots and network play carry trees. Each node is a record: its name and its
// value, each followed by a 0 byte, a 16-bit little-endian child count, then
// the children's records (pre-order). There is no header; callers keep the
// length beside the bytes.
#include <string>

class QVDataNode;

// Limits of the form: the count field holds at most this many children, and
// trees nest at most this deep (readers meet untrusted bytes).
constexpr int kMaxNodeTextChildren = 32767;
constexpr int kMaxNodeTextDepth = 256;

// Writes the records of parent's children from offset start (with firstOnly,
// the first child's record and its subtree only) and returns the offset after
// them; with a null buffer only measures. A root's child is its top node.
// -1 when the tree cannot be written faithfully: a node with more children
// than the count holds, nesting deeper than the limit, or more than 2 GiB.
int writeNodeText(QVDataNode* parent, char* buffer, int start, bool firstOnly);
// The form of root's top node: a measuring pass, then a bounded fill.
bool writeNodeTextBytes(QVDataNode* root, std::string& out);

// Reads one record at offset with its subtree into new plain nodes attached to
// parent (a root takes it as top node); offset ends past what was read. False
// when a record runs past size or is damaged; nodes attached before stay.
bool buildNodeTree(QVDataNode* parent, const char* bytes, int size, int& offset);

// Loads values from the records at offset into the existing tree from node on,
// matching names without regard to case; a mismatch ends the level, and a
// record that runs past size ends loading. Nothing is created or removed.
bool loadNodeText(QVDataNode* node, const char* bytes, int size, int& offset, bool thisOnly);

// Copies values from source's tree into target's where names match, children
// in order (a source child that does not match is skipped). False when the two
// given nodes' names differ.
bool copyNodeValues(QVDataNode* target, QVDataNode* source);
