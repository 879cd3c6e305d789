#include "script/QVEmbedNodes.h"

#include <vector>

#include "datanode/QVDataRoot.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/GamePath.h"
#include "platform/sys/Library.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/QVGameParamData.h"
#include "script/QVNodeText.h"

namespace {

using GetDataNode = QVDataRoot* (*)(const char* source);

bool isStoredCreate(QVStatement* statement) {
    return statement->getTypeId() == QVGameParamData::kType &&
           statement->getIntValue(QVGameParamData::kMode) == QVGameParamData::kModeCreate &&
           static_cast<QVGameParamData*>(statement)->storesTree();
}

bool fail(std::string* error, const std::string& text) {
    traceOut("%s", text.c_str());
    if (error) *error = text;
    return false;
}

}  // namespace

bool loadNodeTreeText(const std::string& dllName, const std::string& srcName,
                      const char* folder, std::string& text, std::string* error) {
    text.clear();
    const std::string base = folder ? folder : "";
    // Names that leave the game folder fail as missing files do.
    std::string libraryPath;
    plat::LibraryHandle library = nullptr;
    if (plat::fs::gamePath(base, dllName, libraryPath)) {
        library = plat::openLibrary(libraryPath);
        if (!library) traceOut("failed open library. reason=%s", plat::libraryError().c_str());
    }
    if (!library) {
        if (libraryPath.empty()) libraryPath = plat::fs::joinFolder(base, dllName);
        return fail(error, plat::format("not found dll. name=%s", libraryPath.c_str()));
    }
    auto load = reinterpret_cast<GetDataNode>(plat::findSymbol(library, "qvget_datanode"));
    if (!load) {
        plat::closeLibrary(library);
        return fail(error, plat::format("invalid dll. name=%s", libraryPath.c_str()));
    }
    std::string source = srcName;
    bool readable = !srcName.empty() && srcName[0] == '<';  // XML text for the library
    if (!readable) {
        readable = plat::fs::gamePath(base, srcName, source);
        if (!readable) source = plat::fs::joinFolder(base, srcName);
    }
    QVDataRoot* tree = readable ? load(source.c_str()) : nullptr;
    // A tree the text form cannot hold (too many children, too deep) is refused
    // like an unreadable one rather than stored cut short.
    bool written = tree && writeNodeTextBytes(tree, text);
    delete tree;  // through its own library's destructor, before the library goes
    plat::closeLibrary(library);
    if (!written) return fail(error, plat::format("invalid tree data. file=%s", source.c_str()));
    return true;
}

bool loadNodeTreeForEmbedding(QVStatement* statement, const char* folder, std::string* error) {
    if (!statement || statement->getTypeId() != QVGameParamData::kType) return false;
    std::string dllName, srcName, text;
    statement->getText(QVGameParamData::kDllName, dllName);
    statement->getText(QVGameParamData::kSrcName, srcName);
    if (!loadNodeTreeText(dllName, srcName, folder, text, error)) return false;
    if (!text.empty()) static_cast<QVGameParamData*>(statement)->setEmbeddedTree(text);
    return true;
}

bool embedDataNodes(QVStatement* root, const char* folder, std::string* error) {
    if (!root) return false;
    std::vector<QVStatement*> statements;
    root->collectTree(statements);
    traceOut("埋め込みノード処理");
    for (QVStatement* statement : statements) {
        if (!isStoredCreate(statement)) continue;
        traceOut("ノード埋め込み。line=%d", QVStatement::getLine(statement));
        if (!loadNodeTreeForEmbedding(statement, folder, error)) return false;
    }
    return true;
}
