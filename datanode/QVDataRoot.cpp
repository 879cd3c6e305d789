#include "datanode/QVDataRoot.h"

#include <algorithm>

#include "datanode/QVNodePath.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"
#include "platform/ui/WindowApi.h"

namespace {
constexpr const char* kRootName = "#root";
}

QVDataRoot::QVDataRoot() : QVDataNode(kRootName) {
    setTag(kPlainRootTag);
}

QVDataRoot::~QVDataRoot() {
    if (!linkSource_ && top_) sendTreeDeleted();
    // Views of the views show this tree's nodes too, which die with it.
    if (!linkSource_)
        for (const auto& [source, view] : viewFamily())
            if (source != this) source->unlinkView(view);
    for (QVDataRoot* view : views_) {
        // The view shows nothing from now on and owns nothing, as before.
        view->linkSource_ = nullptr;
        view->top_ = nullptr;
    }
    views_.clear();
    if (linkSource_) linkSource_->forgetView(this);
    for (QVNodeWatch* entry : watchers_) delete entry;
    watchers_.clear();
    QVDataNode* top = top_;
    top_ = nullptr;
    if (top && !linkSource_) {
        top->parent_ = nullptr;
        delete top;
    }
}

QVDataNode* QVDataRoot::getChild(int) {
    return nullptr;
}
const char* QVDataRoot::getTag() {
    return QVDataNode::getTag();
}
int16_t QVDataRoot::getIndex() {
    return -1;
}
QVDataNode* QVDataRoot::getFirstChild() {
    return top_;
}
int QVDataRoot::getChildCount() {
    return 0;
}

void QVDataRoot::addChild(QVDataNode* child) {
    if (linkSource_ || !child || child == top_ || child == this) return;
    // A child taken from inside the old top must leave it before the top goes.
    if (child->getParent()) child->detach();
    QVDataNode* old = top_;
    top_ = nullptr;
    if (old) {
        old->parent_ = nullptr;
        delete old;
    }
    child->setParent(this);
    child->setNext(nullptr);
    child->index_ = -1;
    top_ = child;
}

void QVDataRoot::getPath(std::string& path) {
    if (!linkSource_ || !top_) return;
    std::string own = std::string("/") + top_->getName();
    if (plat::text::equalsNoCase(path, own)) path.clear();
    path.insert(0, "/" + linkPath_);
}

QVDataNode* QVDataRoot::createNode(const char* name) {
    return new QVDataNode(name);
}
QVDataRoot* QVDataRoot::createRoot() {
    return new QVDataRoot();
}
bool QVDataRoot::ownsTree() {
    return !linkSource_ && top_;
}
QVDataRoot* QVDataRoot::getLinkSource() {
    return linkSource_;
}

QVDataRoot* QVDataRoot::cloneTree() {
    QVDataRoot* copy = new QVDataRoot();
    if (top_ && !top_->clone(copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool QVDataRoot::linkTo(QVDataRoot* source, const char* path) {
    if (!source || !path || !source->getFirstChild() || top_) return false;
    std::wstring wide = plat::text::toWide(path);
    QVDataNode* found = source->getFirstChild()->findPath(wide.data(), 0, nullptr, 0);
    if (!found) return false;
    linkSource_ = source;
    source->views_.push_back(this);
    top_ = found;
    linkPath_ = path;
    if (linkPath_.size() > 3 && linkPath_.ends_with("[0]")) linkPath_.resize(linkPath_.size() - 3);
    return true;
}

// Updates list on behalf of this root: a new entry names this root and its path.
bool QVDataRoot::updateWatchList(std::vector<QVNodeWatch*>& list, QVWindowHandle window, bool add) {
    auto it = std::find_if(list.begin(), list.end(),
                           [window](QVNodeWatch* e) { return e->window == window; });
    if (it != list.end()) {
        if (!add) {
            delete *it;
            list.erase(it);
        }
        return true;
    }
    if (add) {
        std::string path;
        getPath(path);
        list.push_back(new QVNodeWatch(window, this, path));
    }
    return true;
}

bool QVDataRoot::watch(QVWindowHandle window, bool add) {
    if (!linkSource_) return updateWatchList(watchers_, window, add);
    bool inSource = updateWatchList(linkSource_->watchers_, window, add);
    return updateWatchList(watchers_, window, add) && inSource;
}

void QVDataRoot::forgetView(QVDataRoot* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    auto gone = [view](QVNodeWatch* e) {
        if (e->root != view) return false;
        delete e;
        return true;
    };
    watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(), gone), watchers_.end());
}

std::vector<std::pair<QVDataRoot*, QVDataRoot*>> QVDataRoot::viewFamily() const {
    // Level by level rather than recursively: scripts may chain views deeply.
    // A view links only while it shows nothing, so the chains have no cycle.
    std::vector<std::pair<QVDataRoot*, QVDataRoot*>> family;
    std::vector<const QVDataRoot*> sources{this};
    for (size_t i = 0; i < sources.size(); ++i)
        for (QVDataRoot* view : sources[i]->views_) {
            family.emplace_back(const_cast<QVDataRoot*>(sources[i]), view);
            sources.push_back(view);
        }
    return family;
}

void QVDataRoot::dropViewsInto(QVDataNode* node) {
    std::vector<std::pair<QVDataRoot*, QVDataRoot*>> gone;
    for (const auto& entry : viewFamily())
        for (QVDataNode* n = entry.second->top_; n; n = n->parent_)
            if (n == node) {
                gone.push_back(entry);
                break;
            }
    for (const auto& [source, view] : gone) source->unlinkView(view);
}

// The view shows nothing from now on; its windows are no longer told of
// this tree's changes.
void QVDataRoot::unlinkView(QVDataRoot* view) {
    forgetView(view);
    view->linkSource_ = nullptr;
    view->top_ = nullptr;
}

void QVDataRoot::sendTreeDeleted() {
    std::string path;
    if (top_) top_->getPath(path);
    notifyWatchers(0, path.c_str(), kTreeDeleted, true);
}

bool QVDataRoot::notifyWatchers(QVWindowHandle sender, const char* path, plat::WPARAM code,
                                bool ownListOnly) {
    QVDataRoot* owner = (linkSource_ && !ownListOnly) ? linkSource_ : this;
    if (owner->noticeDepth_ >= kMaxNoticeDepth) {
        traceOut("notice nested too deep. path=%s", path ? path : "");
        return true;
    }
    // Receivers may register or unregister while they are told, so the list
    // is walked over a copy of its windows and each entry looked up afresh.
    std::vector<QVWindowHandle> windows;
    for (QVNodeWatch* e : owner->watchers_) windows.push_back(e->window);
    ++owner->noticeDepth_;
    for (QVWindowHandle window : windows) {
        if (window == sender) continue;
        std::vector<QVNodeWatch*>& list = owner->watchers_;
        auto it = std::find_if(list.begin(), list.end(),
                               [window](QVNodeWatch* e) { return e->window == window; });
        if (it == list.end()) continue;
        if (!plat::isWindow(window)) {
            // Handles are never reused: a window that is gone stays gone.
            delete *it;
            list.erase(it);
            continue;
        }
        auto* copy = new QVNodeWatch;
        copy->assign(**it);
        if (path) copy->path = path;
        plat::sendMessage(window, WM_QV_NODECHANGED, code, reinterpret_cast<plat::LPARAM>(copy));
    }
    --owner->noticeDepth_;
    return true;
}

bool QVDataRoot::isXml() {
    return false;
}
