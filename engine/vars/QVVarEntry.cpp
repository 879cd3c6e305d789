#include "engine/vars/QVVarEntry.h"

#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarValue.h"
#include "foundation/TextUtil.h"
#include "platform/text/Format.h"

namespace {

// Two's-complement wrap-around, as 32-bit script arithmetic always behaved,
// without signed overflow.
int32_t wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace

QVVarEntry::~QVVarEntry() = default;

int32_t QVVarEntry::operand(const QVVarEntry& source) {
    return source.type == kTypeNumber ? source.number : toInt(source.text);
}

bool QVVarEntry::takeFrom(const QVVarEntry& source) {
    if (source.type == kTypeNumber) {
        type = kTypeNumber;
        number = source.number;
    } else if (source.type == kTypeText) {
        type = kTypeText;
        text = source.text;
    } else {
        return false;
    }
    return true;
}

bool QVVarEntry::setFromText(const std::string& t) {
    switch (type) {
        case kTypeNumber:
            if (!isNumber(t.c_str())) return false;
            number = toInt(t);
            return true;
        case kTypeNone:
            if (isNumber(t.c_str())) {
                type = kTypeNumber;
                number = toInt(t);
            } else {
                type = kTypeText;
                text = t;
            }
            return true;
        case kTypeText:
            text = t;
            return true;
    }
    return false;
}

bool QVVarEntry::assignOp(int op, const QVVarEntry& source) {
    if (op < kOpAssign || op > kOpRemainder) return false;
    if (op == kOpAssign || op == kOpAdd) {
        if (type == kTypeNone) return takeFrom(source);
        if (type == kTypeText) {
            const std::string piece =
                source.type == kTypeNumber ? plat::format("%d", source.number) : source.text;
            text = op == kOpAssign ? piece : text + piece;
            return true;
        }
    }
    if (type != kTypeNumber) return false;
    const int64_t a = number;
    const int64_t b = operand(source);
    switch (op) {
        case kOpAssign:
            number = static_cast<int32_t>(b);
            break;
        case kOpAdd:
            number = wrap(a + b);
            break;
        case kOpSubtract:
            number = wrap(a - b);
            break;
        case kOpMultiply:
            number = wrap(a * b);
            break;
        // Computed in 64 bits: the minimum divided by -1 wraps instead of
        // trapping.
        case kOpDivide:
            if (a != 0 && b != 0) number = wrap(a / b);
            break;
        case kOpRemainder:
            number = (a != 0 && b != 0) ? wrap(a % b) : 0;
            break;
    }
    return true;
}

std::string QVVarEntry::valueText() const {
    if (value && value->getKind() == QVVarValue::kKindNode &&
        !static_cast<const QVVarNode*>(value)->tree())
        return "NULL";
    if (type == kTypeNumber) return plat::format("%d", number);
    return text;
}

std::string QVVarEntry::typeName() const {
    std::string prefix = storage == kStorageSlot ? "○" : storage == kStorageCommon ? "◎" : "";
    if (!value) return prefix + (type == kTypeText ? "String" : "Number");
    switch (value->getKind()) {
        case QVVarValue::kKindList:
            return prefix + "List";
        case QVVarValue::kKindRandom:
            return prefix + "Random";
        case QVVarValue::kKindShuffle:
            return prefix + "Shuffle";
        case QVVarValue::kKindNode: {
            const auto* handle = static_cast<const QVVarNode*>(value);
            if (!handle->tree()) return prefix + "Node";
            return prefix + (handle->isReference() ? "Node(Ref)" : "Node(Src)");
        }
    }
    return prefix;
}

bool QVVarEntry::memberAccess(QVVarTable& scope, QVStatement* statement, int paramId, int flags,
                              int* outFlags) {
    if (!value) return false;
    value->memberAccess(scope, *this, statement, paramId, flags, outFlags);
    return true;
}
