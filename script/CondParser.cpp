#include "script/CondParser.h"

#include "platform/text/Format.h"
#include "script/CondTokens.h"
#include "script/QVCondNode.h"

namespace {

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

QVCondNode* makeNode(QVKeywordFactory factory, const char* role) {
    QVStatement* made = factory ? factory("COND", role) : nullptr;
    auto* node = dynamic_cast<QVCondNode*>(made);
    if (!node) delete made;
    return node;
}

// Makes a node, initialises it and adds it to parent.
QVCondNode* addNode(QVCondNode* parent, QVKeywordFactory factory, const char* role, int nodeKind,
                    int chainKind, const std::string& text, std::string* error) {
    QVCondNode* node = makeNode(factory, role);
    if (!node) {
        fail(error, "invalid statement. factory");
        return nullptr;
    }
    if (!node->initCondition(nodeKind, chainKind, text, error)) {
        delete node;
        return nullptr;
    }
    parent->addCondition(node);
    return node;
}

bool parseBlock(const std::vector<std::string>& tokens, int from, int to, QVCondNode* parent,
                QVKeywordFactory factory, std::string* error, int depth) {
    if (depth > kMaxCondNesting) return fail(error, "invalid statement. nesting too deep.");
    int chain = QVCondNode::kChainFirst;
    for (int i = from; i < to; ++i) {
        const std::string& token = tokens[i];
        if (token == "(") {
            int close = findClosingParen(tokens, i, to);
            if (close < 0) return fail(error, "invalid statement. ()");
            if (chain == QVCondNode::kChainFirst && parent->countConditions(-1) > 0)
                return fail(error, "invalid statement. &|");
            QVCondNode* group =
                addNode(parent, factory, "COND_BLOCK", QVCondNode::kNodeGroup, chain, "", error);
            if (!group || !parseBlock(tokens, i + 1, close, group, factory, error, depth + 1))
                return false;
            i = close;
            chain = QVCondNode::kChainFirst;
        } else if (token == ")") {
            chain = QVCondNode::kChainFirst;
        } else if (token == "&" || token == "|") {
            if (chain != QVCondNode::kChainFirst)
                return fail(error, plat::format("invalid statement. %s", token.c_str()));
            chain = token == "&" ? QVCondNode::kChainAnd : QVCondNode::kChainOr;
        } else {
            if (chain == QVCondNode::kChainFirst && parent->countConditions(-1) > 0)
                return fail(error, plat::format("invalid statement. %s", token.c_str()));
            if (!addNode(parent, factory, "COND_VALUE", QVCondNode::kNodeValue, chain, token,
                         error))
                return false;
            chain = QVCondNode::kChainFirst;
        }
    }
    return true;
}

}  // namespace

bool parseCondBlock(const std::vector<std::string>& tokens, int from, int to, QVCondNode* parent,
                    QVKeywordFactory factory, std::string* error) {
    if (!parent || from < 0 || to > static_cast<int>(tokens.size())) return false;
    return parseBlock(tokens, from, to, parent, factory, error, 0);
}

QVCondNode* parseCondition(const std::string& text, QVKeywordFactory factory, std::string* error) {
    int count = 1;
    std::vector<std::string> tokens;
    splitTokens(text, "()&|", count, tokens);
    size_t n = tokens.size();
    if (n < 3 || tokens.back() != ")" || (tokens[0] != "(" && tokens[1] != "(")) {
        fail(error, plat::format("invalid statement. %s", text.c_str()));
        return nullptr;
    }
    bool hasPrefix = tokens[0] != "(";
    QVCondNode* root = makeNode(factory, "COND_ROOT");
    if (!root) {
        fail(error, "invalid statement. factory");
        return nullptr;
    }
    if (!root->initCondition(QVCondNode::kNodeRoot, QVCondNode::kChainFirst,
                             hasPrefix ? tokens[0] : std::string(), error) ||
        !parseCondBlock(tokens, hasPrefix ? 2 : 1, static_cast<int>(n) - 1, root, factory, error)) {
        delete root;
        return nullptr;
    }
    return root;
}
