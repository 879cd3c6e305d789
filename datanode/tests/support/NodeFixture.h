#pragma once
// Small helpers for building and searching node trees in tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datanode/QVDataNode.h"
#include "datanode/QVDataRoot.h"
#include "NodeBuild.h"

namespace nodetest {

// findPath from node with a cp932 path (flags 0, no key buffer).
QVDataNode* find(QVDataNode* node, const std::string& path);
std::vector<QVDataNode*> findAll(QVDataNode* node, const std::string& path);
std::string pathOf(QVDataNode* node);
// Checks the sibling chain of parent: next links follow the children in order,
// every child names parent as its parent, and every child's written path finds
// that child again from the top node.
::testing::AssertionResult linksConsistent(QVDataNode* top, QVDataNode* parent);

}  // namespace nodetest
