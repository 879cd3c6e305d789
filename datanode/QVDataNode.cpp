#include "datanode/QVDataNode.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string_view>

#include "datanode/QVDataRoot.h"
#include "datanode/QVNodePath.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

bool isRootTag(const char* tag) {
    return tag && (std::strncmp(tag, QVDataNode::kPlainRootTag, 5) == 0 ||
                   std::strncmp(tag, QVDataNode::kXmlRootTag, 5) == 0);
}

QVDataNode::QVDataNode(const char* name) : name_(name ? name : "") {
    wideName_ = plat::text::toWide(name_);
    setTag(kPlainNodeTag);
}

QVDataNode::~QVDataNode() {
    // Before the children go: views of them would otherwise be looked at
    // through freed nodes.
    if (parent_) releaseViews();
    for (QVDataNode* child : children_) {
        child->parent_ = nullptr;  // no unlinking from a vector being torn down
        delete child;
    }
    children_.clear();
    nameCounts_.reset();
    if (parent_) unlinkFromParent();
}

void QVDataNode::setTag(const char* tag) {
    std::strncpy(tag_, tag, sizeof tag_ - 1);
    tag_[sizeof tag_ - 1] = '\0';
}

QVDataNode* QVDataNode::getChild(int index) {
    if (index < 0 || static_cast<size_t>(index) >= children_.size()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

QVDataNode* QVDataNode::clone(QVDataNode* newParent) {
    QVDataNode* root = getRoot();
    QVDataNode* copy = isRootTag(root->getTag())
                           ? static_cast<QVDataRoot*>(root)->createNode(name_.c_str())
                           : new QVDataNode(name_.c_str());
    if (!copy) return nullptr;
    copy->setValue(value_.c_str());
    for (QVDataNode* child : children_) {
        if (!child->clone(copy)) {
            delete copy;
            return nullptr;
        }
    }
    if (newParent) {
        newParent->addChild(copy);
        if (copy->getParent() != newParent) {  // refused (a linked root)
            delete copy;
            return nullptr;
        }
    }
    return copy;
}

const char* QVDataNode::getTag() {
    return tag_;
}
const char* QVDataNode::getName() {
    return name_.c_str();
}
const char* QVDataNode::getValue() {
    return value_.c_str();
}

int16_t QVDataNode::getIndex() {
    return static_cast<int16_t>(std::min(index_, int(INT16_MAX)));
}

QVDataNode* QVDataNode::getFirstChild() {
    return children_.empty() ? nullptr : children_.front();
}

bool QVDataNode::setValue(const char* text) {
    value_ = text ? text : "";
    return true;
}

QVDataNode* QVDataNode::findPath(wchar_t* path, int counter, char* keyBuffer, unsigned flags) {
    QVDataNode* first = nullptr;
    if (path) collect(path, nullptr, counter, keyBuffer, flags, &first);
    return first;
}

void QVDataNode::findAll(wchar_t* path, std::vector<QVDataNode*>& found, int counter,
                         char* keyBuffer, unsigned flags) {
    if (path) collect(path, &found, counter, keyBuffer, flags, nullptr);
}

namespace {

// The key of a name[%text] segment in the program's code page; also left in
// the caller's buffer when one is given (it holds twice the key's length + 1).
std::string convertKey(std::wstring_view key, char* keyBuffer) {
    std::string text = plat::text::fromWide(key);
    if (keyBuffer) {
        size_t n = std::min(text.size(), key.size() * 2);
        std::memcpy(keyBuffer, text.data(), n);
        keyBuffer[n] = '\0';
    }
    return text;
}

}  // namespace

// One walk for both searches: with found null it stops at the first result
// (findPath), otherwise it appends every result (findAll).
void QVDataNode::collect(const wchar_t* path, std::vector<QVDataNode*>* found, int counter,
                         char* keyBuffer, unsigned flags, QVDataNode** first) {
    QVNodePath segment{std::wstring_view(path)};
    const bool top = (flags & kBelowTop) == 0;
    std::string key;
    if (segment.kind() == QVNodePath::Kind::Key) key = convertKey(segment.keyText(), keyBuffer);
    // rest() runs to the end of the caller's terminated path.
    wchar_t* rest = const_cast<wchar_t*>(segment.rest().data());
    long count = counter;
    for (QVDataNode* node = this; node; node = node->getNext()) {
        if (!QVNodePath::namesMatch(node->wideName(), segment.name())) {
            if (top) return;
            continue;
        }
        long position = count++;
        bool hit = true;
        if (segment.kind() == QVNodePath::Kind::Key) {
            hit = key == node->getValue();
        } else if (found == nullptr || segment.kind() == QVNodePath::Kind::Position) {
            if (position > segment.position()) return;
            hit = position == segment.position();
        }
        if (!hit) continue;
        const bool single = found == nullptr || segment.kind() == QVNodePath::Kind::Position;
        if (!segment.hasRest()) {
            if (found)
                found->push_back(node);
            else
                *first = node;
            if (single) return;
            continue;
        }
        QVDataNode* child = node->getFirstChild();
        if (found) {
            if (child) child->findAll(rest, *found, 0, keyBuffer, flags | kBelowTop);
            if (single || top) return;
        } else {
            // Later siblings of the same name are not tried.
            *first = child ? child->findPath(rest, 0, keyBuffer, flags | kBelowTop) : nullptr;
            return;
        }
    }
}

QVDataNode* QVDataNode::getParent() {
    return parent_;
}
void QVDataNode::setParent(QVDataNode* parent) {
    parent_ = parent;
}
QVDataNode* QVDataNode::getNext() {
    return next_;
}
void QVDataNode::setNext(QVDataNode* next) {
    next_ = next;
}

QVDataNode* QVDataNode::getRoot() {
    QVDataNode* node = this;
    while (QVDataNode* up = node->getParent()) node = up;
    return node;
}

bool QVDataNode::isAncestorOrSelf(QVDataNode* node) {
    for (QVDataNode* up = this; up; up = up->getParent()) {
        if (up == node) return true;
    }
    return false;
}

void QVDataNode::addChild(QVDataNode* child) {
    if (!child || child == this) return;
    // Only a node with children, or a root (whose top is not among them), is
    // above another: a new leaf is not looked for up the whole branch.
    if ((!child->children_.empty() || isRootTag(child->tag_)) && isAncestorOrSelf(child)) return;
    if (child->getParent()) child->detach();
    appendChild(child);
}

namespace {

// Below this many children a scan counts namesakes as fast as a map would.
constexpr size_t kCountedFrom = 32;

}  // namespace

void QVDataNode::appendChild(QVDataNode* child) {
    if (!children_.empty()) children_.back()->setNext(child);
    if (nameCounts_)
        child->index_ = (*nameCounts_)[QVNodePath::foldName(child->wideName_)]++;  // one look-up
    else
        child->index_ = countSameName(child);
    child->setNext(nullptr);
    child->setParent(this);
    children_.push_back(child);
    if (!nameCounts_ && children_.size() >= kCountedFrom) {
        nameCounts_ = std::make_unique<std::unordered_map<std::wstring, int>>();
        for (const QVDataNode* c : children_) ++(*nameCounts_)[QVNodePath::foldName(c->wideName_)];
    }
}

// Positions are always this count, so without the map the nearest earlier
// namesake's position + 1 gives it.
int QVDataNode::countSameName(const QVDataNode* node) const {
    if (nameCounts_) {
        auto it = nameCounts_->find(QVNodePath::foldName(node->wideName_));
        return it == nameCounts_->end() ? 0 : it->second;
    }
    for (size_t i = children_.size(); i-- > 0;) {
        if (QVNodePath::namesMatch(children_[i]->wideName_, node->wideName_))
            return children_[i]->index_ + 1;
    }
    return 0;
}

void QVDataNode::detach() {
    unlinkFromParent();
}

// Views of this subtree would go on showing it after it left the tree, and
// point into freed nodes once it is deleted.
void QVDataNode::releaseViews() {
    QVDataNode* top = this;
    while (top->parent_) top = top->parent_;
    if (top != this && isRootTag(top->getTag())) static_cast<QVDataRoot*>(top)->dropViewsInto(this);
}

void QVDataNode::unlinkFromParent() {
    QVDataNode* parent = parent_;
    if (parent) {
        releaseViews();
        if (isRootTag(parent->getTag())) {
            static_cast<QVDataRoot*>(parent)->releaseTop(this);
        } else {
            auto& siblings = parent->children_;
            // Searched from the end: a tree taken down from its last child
            // finds each child at once.
            auto back = std::find(siblings.rbegin(), siblings.rend(), this);
            if (back != siblings.rend()) {
                auto it = std::prev(back.base());
                size_t at = static_cast<size_t>(it - siblings.begin());
                siblings.erase(it);
                if (parent->nameCounts_) {
                    auto count = parent->nameCounts_->find(QVNodePath::foldName(wideName_));
                    if (count != parent->nameCounts_->end() && --count->second == 0)
                        parent->nameCounts_->erase(count);
                }
                for (size_t i = at; i < siblings.size(); ++i) {
                    if (QVNodePath::namesMatch(siblings[i]->wideName_, wideName_))
                        --siblings[i]->index_;
                }
                if (at > 0)
                    siblings[at - 1]->setNext(at < siblings.size() ? siblings[at] : nullptr);
            }
        }
    }
    parent_ = nullptr;
    next_ = nullptr;
    index_ = -1;
}

int QVDataNode::getChildCount() {
    return static_cast<int>(children_.size());
}

void QVDataNode::getPath(std::string& path) {
    std::string segment = index_ < 1 ? plat::format("/%s", name_.c_str())
                                     : plat::format("/%s[%d]", name_.c_str(), index_);
    path.insert(0, segment);
    if (parent_) parent_->getPath(path);
}
