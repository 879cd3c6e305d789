#pragma once
// Lookups among the children of a data node, by name without regard to case.
// A root's first child is its top node.
#include <string>

class QVDataNode;

// Value of the first child named name; empty when there is none.
std::string childNodeValue(QVDataNode* node, const char* name);
// The first child named name, or null.
QVDataNode* findChildNode(QVDataNode* node, const char* name);
