#pragma once
// Header-only helpers for tests in any folder: build a tree, print a subtree.
#include <string>

#include "datanode/QVDataNode.h"

namespace nodetest {

// Appends a new plain node under parent and returns it.
inline QVDataNode* add(QVDataNode* parent, const char* name, const char* value = "") {
    auto* node = new QVDataNode(name);
    node->setValue(value);
    parent->addChild(node);
    return node;
}

// name=value{child;child;} of a subtree, to compare trees.
inline std::string dump(QVDataNode* node) {
    std::string out = std::string(node->getName()) + "=" + node->getValue();
    if (node->getFirstChild()) {
        out += "{";
        for (QVDataNode* c = node->getFirstChild(); c; c = c->getNext()) out += dump(c) + ";";
        out += "}";
    }
    return out;
}

}  // namespace nodetest
