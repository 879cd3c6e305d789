/*
 * Carries out one data statement at a time: execData reads the mode and the handle, and a helper
 * for that mode does the work through the scope in the context. Trees enter a scope either rebuilt
 * from bytes stored in the statement or from a node library's export, and are then found again by
 * handle and path. Writing to nodes can also send a change notice to the windows watching the
 * tree. Failures end the statement early and return nothing to the caller; at most they leave a
 * trace or a debug text.
 */
#include "engine/data/QVDataExec.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "datanode/QVDataRoot.h"
#include "engine/data/QVDataExecParams.h"
#include "engine/run/QVDebugText.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/GamePath.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/QVGameParamData.h"
#include "script/QVNodeText.h"

namespace {

constexpr int kDebugTextLength = 256;

}  // namespace

using namespace dataexec;

bool QVDataExec::nodeLibraryArgs(const Context& c, std::string& text) {
    // The variable is replaced before the "<" test, so a variable may hold XML text as well as a
    // file name.
    c.scope.replaceByValue(text);
    if (!text.empty() && text[0] == '<') return true;  // XML text for the library
    std::string path;
    const bool inside = plat::fs::gamePath(c.folder, text, path);
    // The text is rewritten even when the answer is false, so the caller's trace can show the full
    // path that was refused.
    text = inside ? path : plat::fs::joinFolder(c.folder, text);
    return inside;
}

void QVDataExec::execData(const Context& c, QVStatement& s, int line) {
    int mode = 0;
    s.getInt(Data::kMode, mode);
    const std::string handle = text(s, Data::kHandle);
    switch (mode) {
        case Data::kModeCreate:
            create(c, s, handle);
            break;
        case Data::kModeRef:
            if (c.scope.setNodeReference(handle, text(s, Data::kSrcHandle), text(s, Data::kPath)))
                traceOut("success. set handle=%s, ref handle=%s", handle.c_str(),
                         text(s, Data::kSrcHandle).c_str());
            break;
        case Data::kModeSet:
            set(c, s, handle, line);
            break;
        case Data::kModeGet:
            get(c, s, handle);
            break;
        case Data::kModeClone:
            clone(c, s, handle);
            break;
        case Data::kModeRemove:
            remove(c, s, handle);
            break;
        case Data::kModeCreateNode:
            createNode(c, s, handle);
            break;
        case Data::kModeCount:
            count(c, s, handle);
            break;
        case Data::kModeSave:
            save(c, s, handle);
            break;
        default:
            break;
    }
}

void QVDataExec::create(const Context& c, QVStatement& s, const std::string& handle) {
    QVDataRoot* root = nullptr;
    if (plat::text::equalsNoCase(text(s, Data::kOption), "Store")) {
        // The cast below is valid only for this statement type; any other type ends here without a
        // trace.
        if (s.getTypeId() != Data::kType) return;
        const QVBinaryValue& tree = static_cast<QVGameParamData&>(s).embeddedTree();
        auto built = std::make_unique<QVDataRoot>();
        int offset = 0;
        const auto* bytes = reinterpret_cast<const char*>(tree.data());
        // The length is checked before it is narrowed to int: a tree above 0x7fffffff bytes would
        // turn into a negative count.
        if (tree.length() > 0x7fffffffu ||
            !buildNodeTree(built.get(), bytes, static_cast<int>(tree.length()), offset)) {
            // A damaged tree is not handed to the script half built.
            traceOut("stored node broken. handle=%s", handle.c_str());
            return;
        }
        root = built.release();
    } else {
        root = loadThroughLibrary(c, s);
        if (!root) return;
    }
    // On success the scope keeps the tree; on failure it is still ours and has to be deleted here.
    if (c.scope.setNodeRoot(handle, root)) {
        traceOut("success. create node=%s", handle.c_str());
    } else {
        traceOut("failed. set node=%s", handle.c_str());
        delete root;
    }
}

QVDataRoot* QVDataExec::loadThroughLibrary(const Context& c, QVStatement& s) {
    std::string path;
    bool loadedNow = false;
    plat::LibraryHandle module = libraries_.open(c.folder, text(s, Data::kDllName), path, loadedNow);
    if (!module) {
        debugPrintKind(QVDebugText::kWarning, kDebugTextLength,
                       "ノード作成ライブラリのロードに失敗しました。 path=%s", path.c_str());
        traceOut("dll file not found. path=%s", path.c_str());
        return nullptr;
    }
    using GetDataNode = QVDataRoot* (*)(const char*);
    auto get = reinterpret_cast<GetDataNode>(plat::findSymbol(module, "qvget_datanode"));
    if (!get) {
        // Only a library loaded by this very call is dropped; one kept from an earlier statement
        // stays loaded.
        if (loadedNow) QVDataExecLibraries::drop(module);
        traceOut("func address not found. name=qvget_datanode");
        debugPrintKind(QVDebugText::kWarning, kDebugTextLength,
                       "quavelのノード作成ライブラリではありません。 path=%s", path.c_str());
        return nullptr;
    }
    std::string source = text(s, Data::kSrcName);
    // Kept as soon as the export is found and before it is called, so the library stays loaded
    // even if this source gives no tree.
    if (loadedNow) libraries_.keep(path, module);
    // A source that leaves the folder is read as a missing file is: no tree.
    QVDataRoot* root = nodeLibraryArgs(c, source) ? get(source.c_str()) : nullptr;
    if (!root) traceOut("failed. load node. src=%s", source.c_str());
    return root;
}

void QVDataExec::set(const Context& c, QVStatement& s, const std::string& handle, int line) {
    const std::string path = text(s, Data::kPath);
    std::string data;
    const bool hasData = s.getText(Data::kData, data);
    QVVarEntry* named = nullptr;
    // Besides replacing the text, this reports the variable it came from, which the branch for all
    // nodes needs to reach the separate items.
    if (hasData) c.scope.replaceByValue(data, &named);
    QVDataRoot* root = nullptr;
    std::string changePath;
    if (target(s) != kTargetAll) {
        QVDataNode* node = nullptr;
        if (!c.scope.findNode(handle, path, root, node)) return;
        if (hasData) node->setValue(data.c_str());
        changePath = pathOf(node);
        // For index 0 the notice's path gets "[0]" appended, so "list/item" goes out as
        // "list/item[0]"; the branch for all nodes sends the path as pathOf gives it.
        if (node->getIndex() == 0) changePath += "[0]";
    } else {
        std::vector<QVDataNode*> nodes;
        if (!c.scope.nodeData(handle, path, root, nodes)) return;
        if (hasData) {
            if (named && named->value && named->value->acceptsItems()) {
                std::vector<std::string> items;
                named->value->getItems(items);
                // Items and nodes are paired by position up to the shorter list: three items over
                // five nodes set the first three and leave the last two as they were.
                for (size_t i = 0; i < items.size() && i < nodes.size(); ++i)
                    nodes[i]->setValue(items[i].c_str());
            } else {
                for (QVDataNode* node : nodes) node->setValue(data.c_str());
            }
        }
        // front() needs at least one node, so this relies on nodeData answering true only for a
        // list that is not empty.
        changePath = pathOf(nodes.front());
    }
    const plat::WPARAM update = updateCode(c, s);
    // The values are already written at this point; an update code of 0 only leaves out the
    // notice.
    if (!root || update == 0) return;
    // Set before the notice goes out, so the root already carries this statement's line while
    // watchers are told.
    root->changeLine = line;
    root->notifyWatchers(c.sender, changePath.c_str(), update, root->ownsTree());
}

void QVDataExec::get(const Context& c, QVStatement& s, const std::string& handle) {
    const std::string var = text(s, Data::kVar);
    const std::string path = text(s, Data::kPath);
    QVVarEntry* entry = c.scope.find(var);
    QVDataRoot* root = nullptr;
    // The receiving variable decides how much is read: one that accepts items takes all matching
    // nodes, any other takes a single node's value. When nothing matches, the variable is left
    // alone.
    if (entry && entry->value && entry->value->acceptsItems()) {
        std::vector<QVDataNode*> nodes;
        if (c.scope.nodeData(handle, path, root, nodes)) entry->value->loadFromNodes(nodes);
        return;
    }
    QVDataNode* node = nullptr;
    if (c.scope.findNode(handle, path, root, node)) c.scope.setString(var, node->getValue());
}
