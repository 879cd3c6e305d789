/*
 * Keeps a statement's owned child list and its chain of next links in step, and turns a statement
 * tree into bytes and back. Removals rebuild the whole chain through linkNext, an append extends
 * it from the last non-detached child, and addStatement leaves linking to its caller. Reading and
 * writing share serializeStatement, which handles the statement's own parameters first and then
 * recurses child by child, bounded by a depth counter. writeInPieces produces the same base layout
 * one child at a time, so the whole tree need not fit in one buffer.
 */
#include "script/QVStatement.h"

#include <algorithm>

namespace {

constexpr int kFuncType = 102;
constexpr int kFuncModeId = 10200001;
constexpr int kFuncModeDef = 2;

// Shared by the guards of one thread, so trees handled on different threads do not add to each
// other's depth.
thread_local int treeDepth = 0;

// Both the type and the mode must match; a statement of this type in another mode does not count
// as a definition.
bool isFunctionDefinition(const QVStatement* statement) {
    return statement->getTypeId() == kFuncType &&
           statement->getIntValue(kFuncModeId) == kFuncModeDef;
}

}  // namespace

// Counts even when the limit is passed, so the destructor's decrement balances it on the refusal
// path too. The 512th nested guard is still ok, the 513th is not.
QVStatement::DepthGuard::DepthGuard() {
    ++treeDepth;
}
QVStatement::DepthGuard::~DepthGuard() {
    --treeDepth;
}
bool QVStatement::DepthGuard::ok() const {
    return treeDepth <= kMaxTreeDepth;
}

QVStatement::~QVStatement() {
    for (QVStatement* child : children_) delete child;
}

// A null name becomes id 0 and is refused like an unknown one. The value is not examined.
bool QVStatement::checkParamName(const char* name, const char* value, std::string* error) {
    int id = name ? getParamId(name) : 0;
    if (id != kLineId && hasParam(id)) return true;
    if (error) *error = std::string("invalid name. name=") + (name ? name : "");
    return false;
}

bool QVStatement::setTextByName(const char* name, const char* text) {
    int id = name ? getParamId(name) : 0;
    return id != kLineId && setText(id, text);
}

bool QVStatement::setIntByName(const char* name, int value) {
    int id = name ? getParamId(name) : 0;
    return id != kLineId && setInt(id, value);
}

bool QVStatement::addTextByName(const char* name, const char* text) {
    int id = name ? getParamId(name) : 0;
    return id != kLineId && addText(id, text);
}

bool QVStatement::addIntByName(const char* name, int value) {
    int id = name ? getParamId(name) : 0;
    return id != kLineId && addInt(id, value);
}

int QVStatement::getKind() const {
    return kKindPlain;
}

// Id 0 passes here although the setters by name refuse it, because the script line is a stored
// field as well.
bool QVStatement::acceptsStoredId(int id) const {
    return id == kLineId || hasParam(id);
}

bool QVStatement::collectTree(std::vector<QVStatement*>& out) {
    out.push_back(this);
    for (QVStatement* child : children_)
        if (child->getKind() != kKindDetached) child->collectTree(out);
    return true;
}

bool QVStatement::getChildren(std::vector<QVStatement*>& out) {
    out.insert(out.end(), children_.begin(), children_.end());
    return !out.empty();
}

bool QVStatement::addStatement(QVStatement* child) {
    if (!child) return false;
    children_.push_back(child);
    return true;
}

bool QVStatement::appendStatement(QVStatement* child) {
    if (!child) return false;
    // Found before child is pushed, or child could be taken for its own predecessor. With children
    // A and a detached D, appending B links A to B.
    QVStatement* last = nullptr;
    for (size_t i = children_.size(); i > 0 && !last; --i)
        if (children_[i - 1]->getKind() != kKindDetached) last = children_[i - 1];
    children_.push_back(child);
    child->parent_ = this;
    if (last) last->next_ = child;
    return true;
}

void QVStatement::detach(QVStatement* child) {
    // A statement taken out of the tree must not lead back into it.
    child->parent_ = nullptr;
    child->next_ = nullptr;
}

bool QVStatement::removeChild(QVStatement* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    bool found = it != children_.end();
    if (found) {
        children_.eraseAt(static_cast<size_t>(it - children_.begin()));
        detach(child);
    }
    // Runs after the erase, so the chain closes over the gap: A, B, C without B becomes A to C.
    relinkChildren();
    return found;
}

bool QVStatement::removeChildAt(int index, QVStatement** out) {
    if (index < 0 || static_cast<size_t>(index) >= children_.size()) return false;
    QVStatement* child = children_[index];
    children_.eraseAt(static_cast<size_t>(index));
    if (out) {
        detach(child);
        *out = child;
    } else {
        delete child;
    }
    // Until this runs, the preceding sibling's next link may still point at the child just deleted
    // or handed out.
    relinkChildren();
    return true;
}

// Clearing next ends the chain at the newest statement; the following call overwrites it. A
// detached statement leaves previous where it was, so the next plain one links across it.
void QVStatement::linkNext(QVStatement*& previous, QVStatement* statement) {
    if (!statement || statement->getKind() == kKindDetached) return;
    if (previous) previous->next_ = statement;
    statement->next_ = nullptr;
    previous = statement;
}

void QVStatement::relinkChildren() {
    QVStatement* previous = nullptr;
    for (QVStatement* child : children_) linkNext(previous, child);
}

// Looks at the front child only: a detached one there gives null even when other children follow.
QVStatement* QVStatement::getFirstChild() const {
    if (children_.empty() || children_.front()->getKind() == kKindDetached) return nullptr;
    return children_.front();
}

int QVStatement::getLine(const QVStatement* statement) {
    int line = 0;
    if (statement) statement->getInt(kLineId, line);
    return line;
}

// The search starts at the parent, so a definition does not count as inside itself.
// findFunctionBody starts at the statement and does accept it.
bool QVStatement::isOutsideFunction(const QVStatement* statement) {
    if (!statement) return true;
    for (const QVStatement* s = statement->parent_; s; s = s->parent_)
        if (isFunctionDefinition(s)) return false;
    return true;
}

QVStatement* QVStatement::findFunctionBody(const QVStatement* statement) {
    for (const QVStatement* s = statement; s; s = s->parent_)
        if (isFunctionDefinition(s)) return s->getFirstChild();
    return nullptr;
}

// ---- binary form ----

bool QVStatement::writeField(uint8_t* buffer, uint32_t& position, uint32_t size, uint32_t value) {
    // Keeps position from wrapping, also while measuring, when size is not checked.
    if (position > UINT32_MAX - 4) return false;
    if (buffer) {
        if (!fits(position, 4, size)) return false;
        putU32(buffer + position, value);
    }
    position += 4;
    return true;
}

bool QVStatement::readField(const uint8_t* buffer, uint32_t& position, uint32_t size,
                            uint32_t& value) {
    // position + 4 must stay strictly below size.
    if (!fits(position, 5, size)) return false;
    value = getU32(buffer + position);
    position += 4;
    return true;
}

bool QVStatement::serialize(bool write, uint8_t* buffer, uint32_t& position, uint32_t size,
                            QVStatementFactory factory) {
    DepthGuard depth;
    if (!depth.ok()) return false;
    return serializeStatement(write, buffer, position, size, factory);
}

// A detached child is stored as its parameters alone, with no child count or children. The reader
// makes the same choice from the kind of the object the factory built, so a type must keep its
// kind for the layouts to agree.
bool QVStatement::serializeChild(bool write, QVStatement* child, uint8_t* buffer,
                                 uint32_t& position, uint32_t size, QVStatementFactory factory) {
    if (child->getKind() == kKindDetached)
        return child->serializeBuffer(write, buffer, position, size);
    return child->serialize(write, buffer, position, size, factory);
}

bool QVStatement::serializeStatement(bool write, uint8_t* buffer, uint32_t& position, uint32_t size,
                                     QVStatementFactory factory) {
    // A null buffer means measuring, which exists only for writing.
    if (!write && !buffer) return false;
    if (!serializeBuffer(write, buffer, position, size)) return false;
    if (write) {
        if (!writeField(buffer, position, size, static_cast<uint32_t>(children_.size())))
            return false;
        for (QVStatement* child : children_) {
            if (!writeField(buffer, position, size, static_cast<uint32_t>(child->getTypeId())) ||
                !serializeChild(true, child, buffer, position, size, factory))
                return false;
        }
        return true;
    }
    uint32_t count = 0;
    if (!readField(buffer, position, size, count)) return false;
    // Every child takes at least its type field, so a damaged count runs
    // into the end of the buffer instead of looping on.
    QVStatement* previous = nullptr;
    for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
        uint32_t type = 0;
        // The factory is needed only once there is a child to read; a childless statement loads
        // without one.
        if (!readField(buffer, position, size, type) || !factory) return false;
        QVStatement* child = factory(static_cast<int32_t>(type));
        if (!child) return false;
        // Once added, the child belongs to this statement and is freed with it, so later failures
        // do not delete it here.
        if (!addStatement(child)) {
            delete child;
            return false;
        }
        linkNext(previous, child);
        // Set before the child reads its own form, so its ancestors are already reachable during
        // the recursion.
        if (child->getKind() != kKindDetached) child->parent_ = this;
        if (!serializeChild(false, child, buffer, position, size, factory)) return false;
    }
    return true;
}

bool QVStatement::writeInPieces(std::vector<uint8_t>& buffer,
                                const std::function<bool(const uint8_t*, uint32_t)>& take,
                                QVStatementFactory factory) {
    // Stands in for the guard serialize would hold at this level, so the depth limit falls at the
    // same place either way.
    DepthGuard depth;
    if (!depth.ok()) return false;
    // Each piece is measured, then written into a buffer one byte longer.
    auto piece = [&](uint32_t length, auto write) {
        // The extra byte would wrap the size to 0.
        if (length == UINT32_MAX) return false;
        if (buffer.size() <= length) buffer.resize(size_t(length) + 1);
        uint32_t position = 0;
        // A piece reaches take only if it wrote exactly the measured length. The buffer is reused,
        // so take must finish with the bytes before returning; pieces already taken are not undone
        // by a later failure.
        return write(buffer.data(), position, length + 1) && position == length &&
               take(buffer.data(), length);
    };
    uint32_t own = 0;
    if (!serializeBuffer(true, nullptr, own, UINT32_MAX) || own > UINT32_MAX - 4) return false;
    const bool ownDone = piece(own + 4, [&](uint8_t* b, uint32_t& p, uint32_t size) {
        return serializeBuffer(true, b, p, size) &&
               writeField(b, p, size, static_cast<uint32_t>(children_.size()));
    });
    if (!ownDone) return false;
    for (QVStatement* child : children_) {
        // Starts at 4 to count the type field: a child form of 20 bytes makes a piece of 24,
        // written with a size of 25.
        uint32_t length = 4;
        if (!serializeChild(true, child, nullptr, length, UINT32_MAX, factory)) return false;
        const bool done = piece(length, [&](uint8_t* b, uint32_t& p, uint32_t size) {
            return writeField(b, p, size, static_cast<uint32_t>(child->getTypeId())) &&
                   serializeChild(true, child, b, p, size, factory);
        });
        if (!done) return false;
    }
    return true;
}
