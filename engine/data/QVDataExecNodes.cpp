// The data statement's modes that add, remove, count and save nodes.
#include <algorithm>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "engine/data/QVDataExec.h"
#include "engine/data/QVDataExecParams.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Format.h"
#include "script/QVGameParamData.h"

namespace {

// Climbs the parent links, so a node counts as inside its own subtree, and a null node, as from a
// tree with no child, gives false.
bool isInside(QVDataNode* node, QVDataNode* subtree) {
    for (; node; node = node->getParent()) {
        if (node == subtree) return true;
    }
    return false;
}

// Every scope the lookups of c.scope pass through, shadowed names included.
std::vector<const QVVarTable*> scopeChain(const QVVarTable& scope) {
    std::vector<const QVVarTable*> chain;
    for (const QVVarTable* s = &scope; s;) {
        // The walk also ends at a scope already in the chain, so tables that lead back to each
        // other cannot keep it running.
        if (std::find(chain.begin(), chain.end(), s) != chain.end()) break;
        chain.push_back(s);
        s = s->outerScope() ? s->outerScope() : s->globalScope();
    }
    return chain;
}

}  // namespace

using namespace dataexec;

// Call this while node is still attached, as views are recognised by climbing from the node they
// show. On return root may be another tree, or null when no source is left.
void QVDataExec::releaseViewsInto(const Context& c, QVDataNode* node, QVDataRoot*& root) {
    struct Released {
        QVVarNode* handle;
        QVDataRoot* tree;
    };
    // Views are collected before one is released. Each handle is stored with the tree it held
    // then, so the release loop can tell when an earlier release has emptied it.
    std::vector<Released> found;
    for (const QVVarTable* scope : scopeChain(c.scope)) {
        for (const auto& [name, entry] : scope->entries()) {
            if (!entry->value || entry->value->getKind() != QVVarValue::kKindNode) continue;
            auto* handle = static_cast<QVVarNode*>(entry->value);
            QVDataRoot* tree = handle->tree();
            if (tree && tree->getLinkSource() && isInside(tree->getFirstChild(), node))
                found.push_back({handle, tree});
        }
    }
    // A notice meant for a view that goes is sent to the tree it showed.
    auto goes = [&found](QVDataRoot* tree) {
        return std::any_of(found.begin(), found.end(),
                           [tree](const Released& r) { return r.tree == tree; });
    };
    while (root && goes(root)) root = root->getLinkSource();
    // By now root has left the collected views. With $w viewing $v and $v viewing $a, a removal
    // through $w moves root from the tree of $w to that of $v, then to that of $a.
    for (const Released& r : found) {
        if (r.handle->tree() != r.tree) continue;  // went with a view released before
        traceOut("reference released. var=%s, path=%s", r.handle->name().c_str(),
                 r.tree->linkPath().c_str());
        // Views looking through this tree go first, while the handle still holds it.
        c.scope.releaseViewsOf(r.tree);
        r.handle->setTree(nullptr);
    }
}

void QVDataExec::clone(const Context& c, QVStatement& s, const std::string& handle) {
    const std::string srcPath = text(s, Data::kSrcPath);
    QVDataRoot* srcRoot = nullptr;
    // The sources are fixed before the first copy is made, so copies added to the same tree are
    // not cloned in turn.
    std::vector<QVDataNode*> sources;
    if (!c.scope.nodeData(text(s, Data::kSrcHandle), srcPath, srcRoot, sources)) return;
    QVDataRoot* root = nullptr;
    QVDataNode* destination = nullptr;
    if (!c.scope.findNode(handle, text(s, Data::kPath), root, destination)) return;
    const std::string destinationPath = pathOf(destination);
    if (isTopPath(destinationPath)) {
        traceOut("into root node. error! fullpath=%s", destinationPath.c_str());
        return;
    }
    traceOut("clone node count=%d, path=%s", static_cast<int>(sources.size()), srcPath.c_str());
    // The high word says nodes were added and the low part is the Update number: Update 1 gives
    // 0x10001.
    const plat::WPARAM code = kAdded + updateCode(c, s);
    for (QVDataNode* source : sources) {
        QVDataNode* copy = source->clone(destination);
        if (!copy) {
            traceOut("failed clone node. fullpath=%s", pathOf(source).c_str());
            continue;
        }
        // The copy's own position among its new siblings names it.
        const int index = copy->getIndex();
        // Index 0 is written without brackets. With one hero already on the shelf, the next copy
        // is "/store/shelf/hero[1]".
        std::string path = index > 0
                               ? destinationPath + plat::format("/%s[%d]", copy->getName(), index)
                               : destinationPath + "/" + copy->getName();
        traceOut("success clone node. fullpath=%s", path.c_str());
        root->notifyWatchers(c.sender, path.c_str(), code, false);
    }
}

void QVDataExec::remove(const Context& c, QVStatement& s, const std::string& handle) {
    const std::string path = text(s, Data::kPath);
    QVDataRoot* root = nullptr;
    std::vector<QVDataNode*> nodes;
    // Without Target All, the statement removes the single node that findNode returns.
    if (target(s) != kTargetAll) {
        QVDataNode* node = nullptr;
        if (!c.scope.findNode(handle, path, root, node)) return;
        nodes.push_back(node);
    } else {
        if (!c.scope.nodeData(handle, path, root, nodes)) return;
        traceOut("remove all. handle=%s, path=%s, count=%d", handle.c_str(), path.c_str(),
                 static_cast<int>(nodes.size()));
    }
    // Taken before the loop, because the first node may be deleted in it. front() needs a
    // successful lookup to have left at least one node in the list.
    const std::string changePath = pathOf(nodes.front());
    int removed = 0;
    for (QVDataNode* node : nodes) {
        // Read anew for each node, as earlier removals shift the indexes, and kept as text because
        // the trace below runs after the delete.
        const std::string full = pathOf(node);
        if (isTopPath(full)) {
            traceOut("into root node. error! fullpath=%s", full.c_str());
            continue;
        }
        releaseViewsInto(c, node, root);
        node->detach();
        delete node;
        ++removed;
        traceOut("success delete node. fullpath=%s", full.c_str());
    }
    // One notice covers the whole statement, however many nodes went, and none is sent when only
    // the top node was matched. The null check is for a root that releaseViewsInto walked to its
    // end.
    if (root && removed > 0)
        root->notifyWatchers(c.sender, changePath.c_str(), kRemoved + updateCode(c, s), false);
}

void QVDataExec::createNode(const Context& c, QVStatement& s, const std::string& handle) {
    const std::string name = text(s, Data::kNodeName);
    if (name.empty()) return;
    QVDataRoot* root = nullptr;
    QVDataNode* parent = nullptr;
    if (!c.scope.findNode(handle, text(s, Data::kPath), root, parent)) return;
    std::string data;
    // Without a Data parameter the text stays empty and the node is still created.
    if (s.getText(Data::kData, data)) c.scope.replaceByValue(data);
    QVDataNode* node = root->createNode(name.c_str());
    if (!node) {
        traceOut("failed. create node=%s", name.c_str());
        return;
    }
    node->setValue(data.c_str());
    parent->addChild(node);
    // The parent link shows whether addChild took the node. If it did not, the node still belongs
    // to this method and is deleted here.
    if (node->getParent() != parent) {
        delete node;
        traceOut("failed. create node=%s", name.c_str());
        return;
    }
    // The parent's path in the tree that owns it, the form watchers compare.
    const std::string parentPath = pathOf(parent);
    root->notifyWatchers(c.sender, parentPath.c_str(), kAdded + updateCode(c, s), false);
}

void QVDataExec::count(const Context& c, QVStatement& s, const std::string& handle) {
    // The variable is looked up before the nodes, so an undefined name ends the statement with
    // nothing stored.
    QVVarEntry* entry = c.scope.find(text(s, Data::kCountVar));
    if (!entry) return;
    QVDataRoot* root = nullptr;
    std::vector<QVDataNode*> nodes;
    // The result is ignored on purpose of the count: a lookup that finds nothing leaves the list
    // empty, and 0 is stored.
    c.scope.nodeData(handle, text(s, Data::kPath), root, nodes);
    entry->setFromText(plat::format("%d", static_cast<int>(nodes.size())));
}

void QVDataExec::save(const Context& c, QVStatement& s, const std::string& handle) {
    // The script sees the outcome: "$LastErrNo" is the save's result.
    c.scope.setNumber("$LastErrNo", saveThroughLibrary(c, s, handle));
}

// Checks run in order: library, export, file name, tree, tree kind. The first to fail returns
// kSaveRefused; after that the library's own result is passed on, with 0 for success.
int QVDataExec::saveThroughLibrary(const Context& c, QVStatement& s, const std::string& handle) {
    const std::string dllName = text(s, Data::kDllName);
    std::string path;
    bool loadedNow = false;
    plat::LibraryHandle module = libraries_.open(c.folder, dllName, path, loadedNow);
    if (!module) {
        traceOut("dll file not found. path=%s", dllName.c_str());
        return kSaveRefused;
    }
    using SaveDataNode = int (*)(QVDataRoot*, const char*);
    auto saveNode = reinterpret_cast<SaveDataNode>(plat::findSymbol(module, "qvsave_datanode"));
    if (!saveNode) {
        // Only a module this call opened is dropped. A cached one may hold the code of living
        // trees.
        if (loadedNow) QVDataExecLibraries::drop(module);
        traceOut("func address not found. name=qvsave_datanode");
        return kSaveRefused;
    }
    // Cached as soon as the export is found, so a refusal further down still leaves the library
    // loaded for the next statement.
    if (loadedNow) libraries_.keep(path, module);
    // nodeLibraryArgs rewrites this text in place, so the library receives the full path: "$file"
    // holding "party.xml" becomes that name joined to the game folder.
    std::string file = text(s, Data::kSaveName);
    // Nothing is written outside the game folder.
    if (!nodeLibraryArgs(c, file)) return kSaveRefused;
    QVDataRoot* root = nullptr;
    QVDataNode* top = nullptr;
    // The empty path finds the top node, but only root is used. A handle without a tree is refused
    // here.
    if (!c.scope.findNode(handle, "", root, top)) return kSaveRefused;
    if (!root->isXml()) {
        traceOut("not support. save function.");
        return kSaveRefused;
    }
    const int result = saveNode(root, file.c_str());
    if (result == 0)
        traceOut("success save. file=%s", file.c_str());
    else
        traceOut("save failed. err=%d", result);
    return result;
}
