#pragma once
// Lookups among the children of a data node, by name without regard to case.
// A root's first child is its top node.
#include <string>
#include <vector>

class QVDataNode;

// Value of the first child named name; empty when there is none.
std::string childNodeValue(QVDataNode* node, const char* name);
// The first child named name, or null.
QVDataNode* findChildNode(QVDataNode* node, const char* name);

// The node a path names, searched from node (whose name is the path's first
// segment) as QVDataNode::findPath does; null for a null node or no match.
QVDataNode* findNodePath(QVDataNode* node, const std::string& path);
// Value of that node; empty when there is none.
std::string nodePathValue(QVDataNode* node, const std::string& path);
// Appends every node the path names, in tree order.
void findAllNodes(QVDataNode* node, const std::string& path, std::vector<QVDataNode*>& found);
