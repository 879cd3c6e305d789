#include "TreeDump.h"

#include <memory>

#include "TestStatements.h"
#include "script/QVCondNode.h"

namespace {

std::string shown(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

void dumpCondition(const QVCondNode* node, int depth, std::string& out) {
    out += std::string(depth * 2, ' ') + "?" + dumpValues(node) + "\n";
    for (const QVCondNode* c = node->firstCondition(); c; c = c->nextCondition())
        dumpCondition(c, depth + 1, out);
}

void dump(const QVStatement* s, int depth, std::string& out) {
    out += std::string(depth * 2, ' ') + s->getTag();
    if (s->hasParam(QVStatement::kLineId)) out += "@" + std::to_string(QVStatement::getLine(s));
    out += dumpValues(s) + "\n";
    if (auto* cond = dynamic_cast<const QVCondNode*>(s))
        for (const QVCondNode* c = cond->firstCondition(); c; c = c->nextCondition())
            dumpCondition(c, depth + 1, out);
    for (const QVStatement* child : s->children()) dump(child, depth + 1, out);
}

}  // namespace

std::string dumpValues(const QVStatement* statement) {
    std::unique_ptr<QVStatement> fresh(testTypeFactory(statement->getTypeId()));
    std::string out;
    for (const auto& [id, text] : statement->values()) {
        // An empty value reads back as absent from the binary form: the same.
        if (id == QVStatement::kLineId || text.empty()) continue;
        std::string defaultText;
        if (fresh && fresh->getText(id, defaultText) && defaultText == text) continue;
        out += " " + std::to_string(id) + "=" + shown(std::string(text));
    }
    return out;
}

std::string dumpTree(const QVStatement* root) {
    std::string out;
    if (root) dump(root, 0, out);
    return out;
}
