// Node lookups through data-node handles, and the handles' trees and views.
#include <algorithm>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "engine/run/QVDebugText.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"

namespace {

// Debug-window texts are cut at this many bytes.
constexpr int kDebugTextLength = 256;

// The handle's tree when value is a handle that holds one.
QVDataRoot* handleTree(QVVarValue* value) {
    if (!value || value->getKind() != QVVarValue::kKindNode) return nullptr;
    // The kind test above makes this unchecked cast valid.
    return static_cast<QVVarNode*>(value)->tree();
}

// The key of a bracketed segment is converted into this buffer; the expanded
// path comes from variables, so the buffer is sized to it, never fixed.
std::vector<char> keyBufferFor(const std::wstring& path) {
    // A Cp932 character takes at most two bytes, and one more is for the terminator: a path of 10
    // characters gets 21 bytes.
    return std::vector<char>(path.size() * 2 + 1, '\0');
}

}  // namespace

// Null for an unknown name and for a variable of another kind. A handle that has no tree yet is
// still returned, so callers test tree() themselves.
QVVarNode* QVVarTable::findHandle(const std::string& name) const {
    QVVarValue* value = findComplexValue(name);
    if (!value || value->getKind() != QVVarValue::kKindNode) return nullptr;
    return static_cast<QVVarNode*>(value);
}

// Finds one node. A value passed in takes precedence over the lookup by name, and name then serves
// only for messages. root and node are written only on success, so on false they keep what the
// caller had.
bool QVVarTable::findNode(const std::string& name, const std::string& path, QVDataRoot*& root,
                          QVDataNode*& node, QVVarValue* value) const {
    QVDataRoot* tree = handleTree(value ? value : findComplexValue(name));
    if (tree) {
        QVDataNode* top = tree->getFirstChild();
        // A tree without a first child gets its own message, apart from a path that matched
        // nothing.
        if (!top) {
            debugPrint(kDebugTextLength, "ノードがデータを持っていません。 name=%s", name.c_str());
            return false;
        }
        // An empty path stands for the top node itself.
        QVDataNode* found = top;
        if (!path.empty()) {
            std::string expanded;
            expandPath(path, expanded);
            std::wstring wide = plat::text::toWide(expanded);
            std::vector<char> key = keyBufferFor(wide);
            found = top->findPath(wide.data(), 0, key.data(), 0);
        }
        if (found) {
            root = tree;
            node = found;
            return true;
        }
    }
    traceOut("node not found. var=%s, path=%s", name.c_str(), path.c_str());
    debugPrint(kDebugTextLength, "ノードがみつかりませんでした。 path=%s", path.c_str());
    return false;
}

// Collects the nodes that match the path. Success is judged by whether nodes holds anything at the
// end, so it must be empty on entry. Unlike findNode, an empty path selects nothing here.
bool QVVarTable::nodeData(const std::string& name, const std::string& path, QVDataRoot*& root,
                          std::vector<QVDataNode*>& nodes) const {
    QVDataRoot* tree = handleTree(findComplexValue(name));
    std::string expanded;
    // Picks the message on failure: it stays false when the variable has no tree or the path was
    // empty, and then there is no expanded path to show.
    bool expandedAny = false;
    if (tree) {
        QVDataNode* top = tree->getFirstChild();
        if (!top) {
            debugPrint(kDebugTextLength, "ノードがデータを持っていません。 name=%s", name.c_str());
            return false;
        }
        if (!path.empty()) {
            expandPath(path, expanded);
            expandedAny = true;
            std::wstring wide = plat::text::toWide(expanded);
            std::vector<char> key = keyBufferFor(wide);
            top->findAll(wide.data(), nodes, 0, key.data(), 0);
        }
    }
    if (!nodes.empty()) {
        root = tree;
        return true;
    }
    traceOut("node not found. var=%s, path=%s", name.c_str(), path.c_str());
    if (!expandedAny)
        debugPrint(kDebugTextLength, "ノード変数ではありません。 name=%s", name.c_str());
    else
        debugPrint(kDebugTextLength, "ノードがみつかりませんでした。 path=%s", expanded.c_str());
    return false;
}

// Takes the trees away from handles that refer to the given tree, directly or through other views.
// If B is a view of A and C a view of B, releasing A's views collects B, then C, and lets go of C
// before B. Only this scope and those reached through nextScope are searched.
void QVVarTable::releaseViewsOf(QVDataRoot* tree) {
    if (!tree) return;
    // The tree itself starts the list of sources but isn't put into views, so the handle that
    // holds it keeps it.
    std::vector<QVDataRoot*> dying{tree};
    std::vector<QVVarNode*> views;
    // Views of views are found round by round; each handle joins once.
    for (bool grew = true; grew;) {
        // Another full round is needed after each find, because a view may come earlier in the map
        // than the view it depends on.
        grew = false;
        for (const QVVarTable* scope = this; scope; scope = scope->nextScope()) {
            for (const auto& [name, value] : scope->objects_) {
                if (!value || value->getKind() != QVVarValue::kKindNode) continue;
                auto* handle = static_cast<QVVarNode*>(value.get());
                QVDataRoot* own = handle->tree();
                // A tree without a link source is no view and depends on no other tree.
                if (!own || !own->getLinkSource()) continue;
                // Skipping trees already collected keeps a handle from being released twice and
                // lets the rounds come to an end.
                if (std::find(dying.begin(), dying.end(), own) != dying.end()) continue;
                if (std::find(dying.begin(), dying.end(), own->getLinkSource()) == dying.end())
                    continue;
                dying.push_back(own);
                views.push_back(handle);
                grew = true;
            }
        }
    }
    // The furthest views first: each still finds its source while it lets go.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        // Traced before setTree(nullptr), since the link path is read from the tree the handle is
        // about to lose.
        traceOut("reference released. var=%s, path=%s", (*it)->name().c_str(),
                 (*it)->tree()->linkPath().c_str());
        (*it)->setTree(nullptr);
    }
}

// Gives a tree to a handle that has none. On false the tree wasn't stored and remains the caller's
// to dispose of.
bool QVVarTable::setNodeRoot(const std::string& name, QVDataRoot* tree) {
    QVVarNode* handle = findHandle(name);
    if (!handle || handle->tree()) return false;
    handle->setTree(tree);
    return true;
}

// Makes a handle a view of a node inside another handle's tree. The new view is linked completely
// before the destination is touched, so a failure leaves an existing reference in place.
bool QVVarTable::setNodeReference(const std::string& handleName, const std::string& sourceName,
                                  const std::string& path) {
    QVVarNode* destination = findHandle(handleName);
    QVVarNode* source = findHandle(sourceName);
    if (!destination || !source) return false;
    // A handle that owns its tree is refused, as the view would displace that data; a handle that
    // only holds a reference may be pointed elsewhere.
    if (destination->tree() && destination->tree()->ownsTree()) {
        traceOut("source node ! var=%s", handleName.c_str());
        return false;
    }
    if (!source->tree()) {
        traceOut("source node ! var=%s", sourceName.c_str());
        return false;
    }
    std::string expanded;
    expandPath(path, expanded);
    QVDataRoot* view = source->tree()->createRoot();
    if (!view || !view->linkTo(source->tree(), expanded.c_str())) {
        debugPrint(kDebugTextLength, "ノードが存在しないので、参照設定できませんでした。 path=%s",
                   expanded.c_str());
        traceOut("node nothing. path=%s", expanded.c_str());
        // No handle has received the view yet, so it is deleted here. That also covers a null from
        // createRoot, as deleting null does nothing.
        delete view;
        return false;
    }
    // The old path must be read before setTree replaces the tree it belongs to.
    if (QVDataRoot* old = destination->tree())
        traceOut("delete node. new path=%s, old path=%s", expanded.c_str(),
                 old->linkPath().c_str());
    destination->setTree(view);
    return true;
}
