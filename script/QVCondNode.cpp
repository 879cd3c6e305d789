#include "script/QVCondNode.h"

#include "platform/text/Cp932.h"

namespace {

constexpr int kCondTypeId = 1;
constexpr int kChainTypeId = 2;
constexpr int kStatementId = 3;

}  // namespace

QVCondNode::~QVCondNode() {
    for (QVCondNode* condition : conditions_) delete condition;
}

bool QVCondNode::checkParamName(const char* name, const char* value, std::string* error) {
    return true;
}

std::string QVCondNode::getParamName(int id) const {
    switch (id) {
        case kCondTypeId:
            return "CONDTYPE";
        case kChainTypeId:
            return "CHAINTYPE";
        case kStatementId:
            return "SATEMENT";
        default:
            return {};
    }
}

int QVCondNode::getParamId(const char* name) const {
    if (!name) return 0;
    for (int id = kCondTypeId; id <= kStatementId; ++id)
        if (plat::text::equalsNoCase(getParamName(id), name)) return id;
    return 0;
}

bool QVCondNode::acceptsStoredId(int id) const {
    return QVStatement::acceptsStoredId(id) || (id >= kCondTypeId && id <= kStatementId);
}

bool QVCondNode::addStatement(QVStatement* child) {
    if (!child || !children_.empty()) return false;
    children_.push_back(child);
    child->setParent(this);
    return true;
}

bool QVCondNode::setBody(QVStatement* body) {
    if (body && children_.size() == 1 && children_.front() == body) return true;
    for (QVStatement* old : children_) delete old;
    children_.clear();
    if (!body) return true;
    children_.push_back(body);
    if (body->getKind() != kKindDetached) body->setParent(this);
    return true;
}

int QVCondNode::countConditions(int kind) const {
    if (kind == -1) return static_cast<int>(conditions_.size());
    int count = 0;
    for (const QVCondNode* c : conditions_)
        if (c->hasParam(kCondTypeId) && c->getIntValue(kCondTypeId) == kind) ++count;
    return count;
}

bool QVCondNode::getConditions(std::vector<QVCondNode*>& out) const {
    out.insert(out.end(), conditions_.begin(), conditions_.end());
    return !out.empty();
}

bool QVCondNode::collectConditions(std::vector<QVCondNode*>& out) {
    out.push_back(this);
    for (QVCondNode* c : conditions_) c->collectConditions(out);
    return true;
}

QVCondNode* QVCondNode::firstCondition() const {
    return conditions_.empty() ? nullptr : conditions_.front();
}

bool QVCondNode::addCondition(QVCondNode* condition) {
    if (!condition) return false;
    if (!conditions_.empty()) conditions_.back()->nextCond_ = condition;
    condition->parentCond_ = this;
    conditions_.push_back(condition);
    return true;
}

bool QVCondNode::initCondition(int nodeKind, int chainKind, const std::string& text,
                               std::string* error) {
    addInt(kCondTypeId, nodeKind);
    addInt(kChainTypeId, chainKind);
    return addText(kStatementId, text.c_str());
}

bool QVCondNode::serialize(bool write, uint8_t* buffer, uint32_t& position, uint32_t size,
                           QVStatementFactory factory) {
    DepthGuard depth;
    if (!depth.ok()) return false;
    if (!serializeStatement(write, buffer, position, size, factory)) return false;
    if (write) {
        if (!writeField(buffer, position, size, static_cast<uint32_t>(conditions_.size())))
            return false;
        for (QVCondNode* c : conditions_) {
            if (!writeField(buffer, position, size, static_cast<uint32_t>(c->getTypeId())) ||
                !c->serialize(true, buffer, position, size, factory))
                return false;
        }
        return true;
    }
    uint32_t count = 0;
    if (!readField(buffer, position, size, count)) return false;
    for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
        uint32_t type = 0;
        if (!readField(buffer, position, size, type) || !factory) return false;
        QVStatement* made = factory(static_cast<int32_t>(type));
        auto* condition = dynamic_cast<QVCondNode*>(made);
        if (!condition) {
            // Only condition nodes may hang off a condition.
            delete made;
            return false;
        }
        addCondition(condition);
        if (!condition->serialize(false, buffer, position, size, factory)) return false;
    }
    return true;
}
