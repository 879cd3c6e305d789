// Assignment with a left-to-right expression, and variable names in node
// paths.
#include "datanode/QVDataRoot.h"
#include "engine/vars/QVVarList.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"
#include "script/QVNodeText.h"
#include "script/QVStatement.h"

namespace {

// The list and node bits equal QVVarValue::kKindList and kKindNode, so what getKind returns can be
// tested with the same masks as the flags that memberAccess reports.
constexpr int kFlagList = 0x01;
constexpr int kFlagNode = 0x08;
constexpr int kFlagPath = 0x10;
constexpr int kFlagRange = 0x40;

// The cast is unchecked: callers must have seen the node bit in the value's flags first. Null for
// a handle without a tree.
QVDataNode* topNode(QVVarValue* value) {
    QVDataRoot* tree = static_cast<QVVarNode*>(value)->tree();
    return tree ? tree->getFirstChild() : nullptr;
}

}  // namespace

// Folds the operands strictly left to right, with no operator precedence: 2 + 3 * 4 sets 2, then
// 5, then 20. Operands stand at base + 5, base + 15 and so on, each operator 9 after its operand.
// With target given, the result goes there and leftName serves only for messages.
bool QVVarTable::assign(QVStatement& statement, const std::string& leftName, int base,
                        QVVarEntry* target) {
    if (!target) target = find(leftName);
    if (!target) {
        traceOut("left var not definition. name=%s", leftName.c_str());
        return false;
    }
    int leftFlags = target->value ? target->value->getKind() : 0;
    // The entry of a handle is reset to untyped, so it takes the type of the first operand instead
    // of converting to a type left from earlier use.
    if (leftFlags == QVVarValue::kKindNode) {
        target->type = QVVarEntry::kTypeNone;
        target->text.clear();
        target->number = 0;
        // memberAccess looks for the member at paramId + 1, and the left side is written with base
        // + 2, so base + 3 present means that a path inside the node is meant.
        if (statement.hasParam(base + 3)) leftFlags |= kFlagPath;
    }

    bool result = false;
    // Starting with assign makes the first operand replace the old content; later operators work
    // on what is there.
    int op = QVVarEntry::kOpAssign;
    for (int i = base + 5;; i += 10) {
        std::string operandText;
        if (!statement.getText(i, operandText)) break;
        QVVarEntry operand;
        resolveValue(operandText, operand);
        int flags = 0;
        // Must run before the flags are tested: it fills them and may replace the operand's
        // content by the member that was named.
        operand.memberAccess(*this, &statement, i, QVVarValue::kAccessRead, &flags);

        if (op == QVVarEntry::kOpAssign) {
            // Whole nodes are copied only when neither side names a path; with a path on either
            // side the operand goes through assignOp as a plain value.
            if ((leftFlags & kFlagNode) && (flags & kFlagNode) &&
                !((leftFlags | flags) & kFlagPath)) {
                QVDataNode* to = topNode(target->value);
                QVDataNode* from = topNode(operand.value);
                if (to && from) {
                    copyNodeValues(to, from);
                    traceOut("copy node. to=%s, src=%s", leftName.c_str(), operandText.c_str());
                    result = true;
                }
            } else if ((leftFlags & kFlagList) && (flags & kFlagList)) {
                auto* list = static_cast<QVVarList*>(target->value);
                auto* source = static_cast<QVVarList*>(operand.value);
                if (flags & kFlagRange) {
                    list->copyRange(*source, statement, *this);
                } else {
                    std::vector<std::string> items;
                    // Goes through a separate vector, so the source may be the very list that is
                    // being set.
                    source->getItems(items);
                    list->setItems(items);
                }
            } else {
                target->assignOp(QVVarEntry::kOpAssign, operand);
                result = true;
            }
        } else if (op <= QVVarEntry::kOpRemainder) {
            target->assignOp(op, operand);
            if (op == QVVarEntry::kOpAdd || op == QVVarEntry::kOpSubtract) result = true;
        }

        // getInt stands first because the range tests need the op it has just read. A missing or
        // out-of-range operator ends the expression, keeping the result so far.
        if (!statement.getInt(i + 10 - 1, op) || op < 0 || op > QVVarEntry::kOpRemainder) break;
    }
    // Flag bit 0 is clear, so this writes: the finished entry goes back into the value or into the
    // member named at base + 3.
    target->memberAccess(*this, &statement, base + 2, 0, nullptr);
    return result;
}

// Splits the path at / [ ] and %, keeps those characters as tokens of their own, and replaces each
// token that starts with $. With $x = B and $i = 2, "A/$x[$i]" becomes "A/B[2]".
void QVVarTable::expandPath(const std::string& path, std::string& out) const {
    std::vector<std::string> tokens;
    std::string piece;
    for (size_t pos = 0; pos < path.size();) {
        // The second byte of a Cp932 character can equal [ or ], as in 0x81 0x5B, so separators
        // are looked for only among one-byte characters.
        const size_t len = plat::text::charLength(path, pos);
        const char c = path[pos];
        if (len == 1 && (c == '/' || c == '[' || c == ']' || c == '%')) {
            if (!piece.empty()) tokens.push_back(piece);
            piece.clear();
            tokens.emplace_back(1, c);
        } else {
            piece.append(path, pos, len);
        }
        pos += len;
    }
    if (!piece.empty()) tokens.push_back(piece);
    // A path of a single token is passed on as written, even when it is a variable name.
    if (tokens.size() < 2) {
        out = path;
    } else {
        out.clear();
        for (std::string& token : tokens) {
            // Reading the first byte is valid because empty pieces are never put into tokens.
            if (token[0] == '$') replaceByValue(token);
            out += token;
        }
    }
    traceOut("path=%s", out.c_str());
}
