#include "foundation/QVParamValue.h"

// The payload follows the name directly, and a list's strings are held by the
// vector alone (its allocator takes no room), so every module agrees on the
// layout without relying on the byte sizes of one particular build.
static_assert(sizeof(QVParamNull) == sizeof(void*) + sizeof(std::string));
static_assert(sizeof(QVParamString) == sizeof(QVParamNull) + sizeof(std::string));
static_assert(sizeof(QVParamList) == sizeof(QVParamNull) + sizeof(std::vector<std::string>));
static_assert(sizeof(QVParamNode) == sizeof(QVParamNull) + sizeof(void*));

QVParamValue::~QVParamValue() = default;

int QVParamNull::getType() const {
    return kKind;
}
QVParamNull::~QVParamNull() = default;
std::unique_ptr<QVParamValue> QVParamNull::clone() const {
    return std::make_unique<QVParamNull>(*this);
}

int QVParamInt::getType() const {
    return kKind;
}
QVParamInt::~QVParamInt() = default;
std::unique_ptr<QVParamValue> QVParamInt::clone() const {
    return std::make_unique<QVParamInt>(*this);
}

int QVParamString::getType() const {
    return kKind;
}
QVParamString::~QVParamString() = default;
std::unique_ptr<QVParamValue> QVParamString::clone() const {
    return std::make_unique<QVParamString>(*this);
}

int QVParamList::getType() const {
    return kKind;
}
QVParamList::~QVParamList() = default;
std::unique_ptr<QVParamValue> QVParamList::clone() const {
    return std::make_unique<QVParamList>(*this);
}

int QVParamNode::getType() const {
    return kKind;
}
QVParamNode::~QVParamNode() = default;
std::unique_ptr<QVParamValue> QVParamNode::clone() const {
    return std::make_unique<QVParamNode>(*this);
}
