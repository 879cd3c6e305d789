// Condition trees and the comparisons they make.
#include "engine/vars/QVVarTable.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "script/QVGameParamCond.h"

namespace {

// Parenthesised groups nest at most this deep; a compiled file may hold any
// tree, and each level is one step of recursion.
constexpr int kMaxGroupDepth = 256;

// Whether a node chained this way is evaluated after the result so far.
bool chainRuns(QVCondNode& node, bool result) {
    // An "and" link matters only while the result is true, an "or" link only while it is false; in
    // the other case the result is already settled. An unknown link kind does not run.
    switch (node.getIntValue(QVGameParamCond::kChainKind)) {
        case QVCondNode::kChainFirst:
            return true;
        case QVCondNode::kChainAnd:
            return result;
        case QVCondNode::kChainOr:
            return !result;
    }
    return false;
}

}  // namespace

bool QVVarTable::testCondition(QVCondNode& condition) {
    return evaluateCondition(condition);
}

bool QVVarTable::evaluateCondition(QVCondNode& condition) {
    return evaluateChain(condition, 0);
}

// A node's value is its own comparison, replaced by its first child's when
// that child runs, then by its next sibling's when that runs. The sibling
// step is the tail of the evaluation, so it is a loop; only groups recurse.
bool QVVarTable::evaluateChain(QVCondNode& first, int depth) {
    // The depth counts nested child chains, not siblings, so a long flat condition never reaches
    // the limit. The refused group counts as false.
    if (depth > kMaxGroupDepth) {
        traceOut("condition nested too deep. depth=%d", depth);
        return false;
    }
    bool result = false;
    for (QVCondNode* node = &first; node;) {
        // A node that is no comparison, such as a group, starts out false and gets its value from
        // its child chain.
        result = false;
        if (node->getIntValue(QVGameParamCond::kNodeKind) == QVCondNode::kNodeValue) {
            // This mode ends the current chain as true without looking at operands, children or
            // later siblings. Inside a group it makes only the group true, and the enclosing chain
            // goes on from there.
            if (node->getIntValue(QVGameParamCond::kIfMode) == QVGameParamCond::kAlways) {
                traceOut("Allmatch operation.");
                return true;
            }
            result = compareOperands(*node);
        }
        QVCondNode* child = node->firstCondition();
        // The child's result replaces the node's own rather than being merged with it. That is
        // enough, because chainRuns lets the child run only when the result so far does not decide
        // the outcome.
        if (child && chainRuns(*child, result)) result = evaluateChain(*child, depth + 1);
        QVCondNode* next = node->nextCondition();
        // A sibling that does not run ends the loop, and everything after it is skipped as well.
        // In a AND b OR c with a false, b is not run and c is never reached, so the result is
        // false, as a AND (b OR c) demands.
        node = next && chainRuns(*next, result) ? next : nullptr;
    }
    return result;
}

bool QVVarTable::compareOperands(QVCondNode& node) {
    const int op = node.getIntValue(QVGameParamCond::kIfMode);
    std::string leftText, rightText;
    node.getText(QVGameParamCond::kLeft, leftText);
    node.getText(QVGameParamCond::kRight, rightText);
    // Both operands are local copies, so the member reads below can put a member's value into them
    // without changing the variables. An undefined "$" name leaves its operand as constructed.
    QVVarEntry left, right;
    resolveValue(leftText, left);
    resolveValue(rightText, right);
    int flags = 0;
    left.memberAccess(*this, &node, QVGameParamCond::kLeft, QVVarValue::kAccessRead, &flags);
    right.memberAccess(*this, &node, QVGameParamCond::kRight, QVVarValue::kAccessRead, &flags);
    // Both sides must take items for a set comparison; a list against a plain value is compared by
    // type like any other pair.
    if (left.value && right.value && left.value->acceptsItems() && right.value->acceptsItems())
        return compareComplex(op, left, right);
    // One text operand is enough to make it a text comparison, which has no order: the number 10
    // against the text "abc" is false for greater and for less alike.
    if (left.type == QVVarEntry::kTypeNumber && right.type == QVVarEntry::kTypeNumber)
        return compare(op, left, right);
    return compareText(op, left, right);
}

bool QVVarTable::compare(int op, const QVVarEntry& left, const QVVarEntry& right) const {
    switch (op) {
        case QVGameParamCond::kNotEqual:
            return left.valueText() != right.valueText();
        case QVGameParamCond::kEqual:
            return left.valueText() == right.valueText();
        case QVGameParamCond::kGreater:
            return left.number > right.number;
        case QVGameParamCond::kLess:
            return left.number < right.number;
        case QVGameParamCond::kGreaterEqual:
            return left.number >= right.number;
        case QVGameParamCond::kLessEqual:
            return left.number <= right.number;
    }
    return false;
}

bool QVVarTable::compareText(int op, const QVVarEntry& left, const QVVarEntry& right) const {
    if (op == QVGameParamCond::kNotEqual) return left.valueText() != right.valueText();
    if (op == QVGameParamCond::kEqual) return left.valueText() == right.valueText();
    return false;
}

bool QVVarTable::compareComplex(int op, const QVVarEntry& left, const QVVarEntry& right) const {
    std::vector<std::string> leftOnly, rightOnly, common;
    if (left.value) left.value->getItems(leftOnly);
    if (right.value) right.value->getItems(rightOnly);
    // The sizes are taken first because moveCommonStrings works on these same vectors; afterwards
    // they stand for what only one side has.
    const size_t leftCount = leftOnly.size();
    const size_t rightCount = rightOnly.size();
    moveCommonStrings(leftOnly, rightOnly, common);
    const bool noLeftOnly = leftOnly.empty();
    const bool noRightOnly = rightOnly.empty();
    switch (op) {
        case QVGameParamCond::kNotEqual:
            // This asks for no shared item at all, so it is not the reverse of kEqual: {a, b}
            // against {b, c} is false for both.
            return common.empty();
        case QVGameParamCond::kEqual:
            return noLeftOnly && noRightOnly && common.size() == leftCount;
        case QVGameParamCond::kGreater:
            // Greater means a proper superset. For {a, b, c} against {a, b}, c is left over on the
            // left, nothing on the right, and the 2 common items match the right count of 2. kLess
            // mirrors this, and the two "or equal" forms drop the demand for a leftover.
            return noRightOnly && !noLeftOnly && common.size() == rightCount;
        case QVGameParamCond::kLess:
            return noLeftOnly && !noRightOnly && common.size() == leftCount;
        case QVGameParamCond::kGreaterEqual:
            return noRightOnly && common.size() == rightCount;
        case QVGameParamCond::kLessEqual:
            return noLeftOnly && common.size() == leftCount;
    }
    return false;
}
