#include "script/ScriptCheck.h"

#include "foundation/QVIniFile.h"
#include "foundation/QVMsgLayout.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Format.h"
#include "script/CheckPasses.h"
#include "script/QVGameParamBlock.h"
#include "script/QVGameParamCond.h"
#include "script/QVGameParamFunc.h"
#include "script/QVGameParamMsg.h"
#include "script/QVGameParamRoot.h"

namespace {

constexpr int kDefaultMessageLines = 4;

std::string setting(const QVIniFile* definition, const char* key, const char* fallback) {
    std::string value;
    if (!definition || !definition->getString("[Message]", key, value)) value = fallback;
    return value;
}

}  // namespace

namespace check {

bool isFunctionDefinition(const QVStatement* s) {
    return s && s->getTypeId() == QVGameParamFunc::kType &&
           s->getIntValue(QVGameParamFunc::kMode) == QVGameParamFunc::kModeDef;
}

bool isFunctionBody(const QVStatement* s) {
    return s && s->getTypeId() == QVGameParamBlock::kType && isFunctionDefinition(s->parent());
}

namespace {

bool isCondition(const QVStatement* s) {
    return s->getTypeId() == QVGameParamCond::kType;
}

// A condition's body that is not a braced block runs in the enclosing scope's
// walk as well (the engine gives it a frame, but no labels).
void addUnbraced(const QVStatement* condition, std::vector<QVStatement*>& out, int depth) {
    if (depth > QVStatement::kMaxTreeDepth) return;
    for (QVStatement* body : condition->children()) {
        if (body->getTypeId() == QVGameParamBlock::kType) continue;
        out.push_back(body);
        if (isCondition(body)) addUnbraced(body, out, depth + 1);
    }
}

}  // namespace

std::vector<QVStatement*> members(const QVStatement* owner) {
    std::vector<QVStatement*> out;
    for (QVStatement* child : owner->children()) {
        if (child->getKind() == QVStatement::kKindDetached) continue;
        out.push_back(child);
        if (isCondition(child)) addUnbraced(child, out, 0);
    }
    return out;
}

bool checkMessages(const Tree& tree, const QVIniFile* definition, std::string* error) {
    QVMsgLimits limits;
    limits.charsPerLine = QVMsgLayout::kMaxLineChars;
    int lines = kDefaultMessageLines;
    tree.root->getInt(QVGameParamRoot::kMessageLines, lines);
    limits.lines = static_cast<uint16_t>(lines < 0 || lines > 0xFFFF ? 0 : lines);
    limits.anchorMode = 2;
    limits.anchorX = 2;
    limits.anchorY = 478;
    QVMsgStyle style;
    loadMessageFontSettings(definition, style);
    QVMsgLayout layout;
    if (!layout.setupCheck(limits, style, nullptr)) {
        if (error) *error = "font size bigger. ";
        return false;
    }
    for (QVStatement* s : tree.statements) {
        if (s->getTypeId() != QVGameParamMsg::kType ||
            s->getIntValue(QVGameParamMsg::kMode) != QVGameParamMsg::kModeText)
            continue;
        std::string message, layoutError;
        s->getText(QVGameParamMsg::kMessage, message);
        if (layout.setText(message.c_str(), &layoutError, 0)) continue;
        if (error)
            *error = plat::format("msg invalid. err=%s, scr line=%d\n msg=%s, ",
                                  layoutError.c_str(), QVStatement::getLine(s), message.c_str());
        return false;
    }
    return true;
}

}  // namespace check

void loadMessageFontSettings(const QVIniFile* definition, QVMsgStyle& style) {
    style.textColor = parseColor(setting(definition, "TextColor", "222,222,36").c_str());
    style.fontFace = setting(definition, "FontName", "ＭＳ ゴシック");
    style.fontSize = toInt(setting(definition, "FontSize", "16"));
}

void addSystemVariables(std::vector<QVVarDefinition>& definitions) {
    definitions.push_back({"$LastSelection", 0, false, false});
    for (int i = 1; i <= 3; ++i)
        definitions.push_back({plat::format("$LastSaveTime%02d", i), 0, false, false});
}

bool checkScript(QVStatement* root, std::string* error, const QVIniFile* definition) {
    if (!root) {
        if (error) *error = "statement error. parent nothing.line=0";
        return false;
    }
    check::Tree tree;
    tree.root = root;
    root->collectTree(tree.statements);
    for (QVStatement* s : tree.statements)
        if (s == root || s->getTypeId() == QVGameParamBlock::kType) tree.owners.push_back(s);
    return check::checkMessages(tree, definition, error) && check::checkLabels(tree, error) &&
           check::checkTriggerNames(tree, error) && check::checkFunctions(tree, error) &&
           check::checkCallbacks(tree, error) && check::checkVariables(tree, error);
}
