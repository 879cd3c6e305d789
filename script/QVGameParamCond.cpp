#include "script/QVGameParamCond.h"

#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/CondTokens.h"
#include "script/QVParamTable.h"
#include "script/VarSyntax.h"

namespace {

constexpr QVParamDef kParams[] = {{QVGameParamCond::kIfMode, "IfMode", "0"},
                                  {QVGameParamCond::kLeft, "LefttVar", ""},
                                  {QVGameParamCond::kRight, "RightVar", ""}};

int countOf(const std::string& text, char c) {
    int count = 0;
    for (size_t pos = 0; pos < text.size(); pos += plat::text::charLength(text, pos))
        if (text[pos] == c && plat::text::charLength(text, pos) == 1) ++count;
    return count;
}

// The operator from the numbers of "!", ">", "<" and "=" in the comparison;
// -1 when they make none.
int chooseOperator(const std::string& text) {
    int equals = countOf(text, '=');
    if (countOf(text, '!') == 1) return QVGameParamCond::kNotEqual;
    if (countOf(text, '>') == 1)
        return equals == 1 ? QVGameParamCond::kGreaterEqual : QVGameParamCond::kGreater;
    if (countOf(text, '<') == 1)
        return equals == 1 ? QVGameParamCond::kLessEqual : QVGameParamCond::kLess;
    if (equals == 1) return QVGameParamCond::kEqual;
    return -1;
}

std::string unquoted(std::string text) {
    size_t begin = text.find_first_not_of('"');
    if (begin == std::string::npos) return {};
    // A trail byte is never '"' (0x22), so trailing quotes are whole characters.
    return text.substr(begin, text.find_last_not_of('"') - begin + 1);
}

}  // namespace

QVGameParamCond::QVGameParamCond() {
    registerDefaults();
}

bool QVGameParamCond::registerDefaults() {
    return QVParamTable(kParams).registerDefaults(*this);
}

std::string QVGameParamCond::getParamName(int id) const {
    return QVParamTable(kParams).nameOf(id);
}

int QVGameParamCond::getParamId(const char* name) const {
    return QVParamTable(kParams).idOf(name);
}

bool QVGameParamCond::acceptsStoredId(int id) const {
    return QVStatement::acceptsStoredId(id) || (id >= kPrefix && id <= kChainKind);
}

bool QVGameParamCond::initCondition(int nodeKind, int chainKind, const std::string& text,
                                    std::string* error) {
    addInt(kNodeKind, nodeKind);
    addInt(kChainKind, chainKind);
    if (nodeKind == kNodeRoot) return addText(kPrefix, text.c_str());
    if (nodeKind == kNodeValue) return readComparison(text, error);
    return true;
}

bool QVGameParamCond::storeOperand(const std::string& operand, int id) {
    if (plat::text::findChar(operand, '.') != std::string::npos)
        return splitMemberRef(*this, operand, id);
    if (plat::text::findChar(operand, '[') != std::string::npos)
        return splitIndexRef(*this, operand, id);
    return addText(id, operand.c_str());
}

bool QVGameParamCond::readComparison(const std::string& text, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (text == "...") return setInt(kIfMode, kAlways);
    int op = chooseOperator(text);
    if (op < 0) return fail("not define operation.");
    setInt(kIfMode, op);
    int count = 1;
    std::vector<std::string> tokens;
    if (!splitTokens(text, "!=<>", count, tokens)) return fail("separate error.");
    std::vector<std::string> operands;
    for (const std::string& token : tokens) {
        if (std::string("!=<>").find(token[0]) != std::string::npos) continue;
        if (operands.size() == 2)
            return fail(plat::format("statement error. condtion=%s", text.c_str()));
        operands.push_back(unquoted(token));
    }
    operands.resize(2);
    if (!storeOperand(operands[0], kLeft) || !storeOperand(operands[1], kRight))
        return fail(plat::format("statement error. condtion=%s", text.c_str()));
    return true;
}
