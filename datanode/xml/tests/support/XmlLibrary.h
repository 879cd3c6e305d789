#pragma once
// The built XML node library, opened as the program opens it, and helpers
// over the trees it returns.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datanode/QVDataRoot.h"
#include "platform/sys/Library.h"
#include "platform/tests/support/ScratchDir.h"

using GetDataNode = QVDataRoot* (*)(const char*);
using SaveDataNode = int (*)(QVDataRoot*, const char*);

struct RootDeleter {
    void operator()(QVDataRoot* root) const { delete root; }
};
using RootPtr = std::unique_ptr<QVDataRoot, RootDeleter>;

class XmlLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    RootPtr load(const std::string& source) const { return RootPtr(getNode(source.c_str())); }
    // Writes bytes into the scratch folder and loads that file.
    RootPtr loadFile(const std::string& name, const std::string& bytes) const;
    int save(QVDataRoot* root, const std::string& path) const {
        return saveNode(root, path.c_str());
    }
    std::string readBack(const std::string& path) const;

    // The first node that path names below root's top node (path starts with
    // the top node's name); null when there is none.
    static QVDataNode* find(QVDataRoot* root, const std::string& path);
    static std::string valueAt(QVDataRoot* root, const std::string& path);

    static plat::LibraryHandle library;
    static GetDataNode getNode;
    static SaveDataNode saveNode;
    ScratchDir dir;
};
