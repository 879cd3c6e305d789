#include "script/VarSyntax.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "script/CondTokens.h"
#include "script/QVStatement.h"

namespace {

constexpr const wchar_t* kVarTrim = L" \"\t\n";

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int operatorNumber(const std::string& token) {
    if (token.size() != 1) return 0;
    switch (token[0]) {
        case '+':
            return kOpAdd;
        case '-':
            return kOpSubtract;
        case '*':
            return kOpMultiply;
        case '/':
            return kOpDivide;
        case '%':
            return kOpModulo;
        default:
            return 0;
    }
}

bool hasChar(const std::string& text, char c) {
    return plat::text::findChar(text, c) != std::string::npos;
}

// Splits at the first c; false when there is none.
bool splitAt(const std::string& text, char c, std::string& left, std::string& right) {
    size_t at = plat::text::findChar(text, c);
    if (at == std::string::npos) return false;
    left = text.substr(0, at);
    right = text.substr(at + 1);
    return true;
}

// One operand (member, index or plain) at id; plainFlags for isVarName.
bool storeOperand(QVStatement& statement, const std::string& operand, int id, int plainFlags,
                  bool* plain) {
    if (plain) *plain = false;
    if (hasChar(operand, '.')) return splitMemberRef(statement, operand, id);
    if (hasChar(operand, '[') && hasChar(operand, ']'))
        return splitIndexRef(statement, operand, id);
    if (!isVarName(operand, plainFlags)) return false;
    if (plain) *plain = true;
    return statement.addText(id, operand.c_str());
}

}  // namespace

std::string trimVarText(const std::string& text) {
    std::string out = text;
    trimLeftSet(out, kVarTrim);
    trimRightSet(out, kVarTrim);
    return out;
}

bool isDecimalInteger(const std::string& text) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (!isDigit(text[i])) return false;
    return true;
}

bool parseDecimalInt(const std::string& text, int& out) {
    if (!isDecimalInteger(text)) return false;
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

bool isVarName(const std::string& text, int flags) {
    if (text.empty() || text[0] != '$') {
        if (flags & kVarNameAnyText) return true;
        return (flags & kVarNameInteger) && isDecimalInteger(text);
    }
    if (text.size() < 2 || !isLetter(text[1])) return false;
    for (size_t i = 2; i < text.size(); ++i)
        if (!isLetter(text[i]) && !isDigit(text[i])) return false;
    return true;
}

bool splitMemberRef(QVStatement& statement, const std::string& text, int id) {
    std::string left, right;
    if (!splitAt(text, '.', left, right)) return false;
    left = trimVarText(left);
    right = trimVarText(right);
    if (!isVarName(left, 0) || right.empty()) return false;
    return statement.addText(id, left.c_str()) && statement.addText(id + 1, right.c_str());
}

bool splitIndexRef(QVStatement& statement, const std::string& text, int id) {
    std::string left, index;
    if (!splitAt(text, '[', left, index)) return false;
    left = trimVarText(left);
    trimLeftSet(index, L" \"\t\n]");
    trimRightSet(index, L" \"\t\n]");
    if (!isVarName(left, 0) || index.empty()) return false;
    return statement.addText(id, left.c_str()) && statement.addText(id + 1, index.c_str());
}

bool parseVarExpression(QVStatement& statement, const std::string& text, int base,
                        int* operandCount, bool* compound, int maxOperands) {
    int count = 1;
    std::vector<std::string> tokens;
    splitTokens(text, "+-*/%", count, tokens);
    if (tokens.size() < 3) {
        bool plain = false;
        if (!storeOperand(statement, trimVarText(text), base + 5, kVarNameAnyText | kVarNameInteger,
                          &plain))
            return false;
        if (operandCount) *operandCount = 1;
        if (compound) *compound = !plain;
        return true;
    }
    // Operands and operators alternate, starting with an operand. Text
    // operands are allowed only while every operator so far was "+".
    bool expectOperand = true;
    bool onlyAdd = true;
    int operands = 0;
    for (const std::string& raw : tokens) {
        // Operator-ness is decided before the quotes go, so a quoted "+" is text.
        int op = operatorNumber(raw);
        if (op) {
            // A trailing operator after the last operand the record holds
            // would land in the next record.
            if (expectOperand || operands >= maxOperands) return false;
            if (!statement.addInt(base + 4 + 10 * operands, op)) return false;
            if (op != kOpAdd) onlyAdd = false;
            expectOperand = true;
            continue;
        }
        std::string operand = trimVarText(raw);
        if (!expectOperand || operand.empty() || operands >= maxOperands) return false;
        int flags = onlyAdd ? kVarNameAnyText | kVarNameInteger : kVarNameInteger;
        if (!storeOperand(statement, operand, base + 5 + 10 * operands, flags, nullptr))
            return false;
        ++operands;
        expectOperand = false;
    }
    if (operandCount) *operandCount = operands;
    if (compound) *compound = true;
    return true;
}

bool isOnText(const std::string& text) {
    return plat::text::equalsNoCase(text, "ON");
}
