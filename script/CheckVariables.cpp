// Variables: storage definitions only in the root, no name defined twice in
// one scope, and every use defined on an earlier line in a scope that the
// use can see.
#include <map>

#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/CheckPasses.h"
#include "script/QVGameParamBmp.h"
#include "script/QVGameParamCond.h"
#include "script/QVGameParamCustom.h"
#include "script/QVGameParamData.h"
#include "script/QVGameParamFunc.h"
#include "script/QVGameParamMsg.h"
#include "script/QVGameParamNetwork.h"
#include "script/QVGameParamSel.h"
#include "script/QVGameParamVar.h"

namespace {

constexpr int kMaxStorageDefinitions = 1024;

std::string textOf(const QVStatement* s, int id) {
    std::string text;
    s->getText(id, text);
    return text;
}

bool isDollar(const std::string& text) {
    return !text.empty() && text[0] == '$';
}

bool isStorageMode(int mode) {
    return mode == QVGameParamVar::kModeDefStorage || mode == QVGameParamVar::kModeBinaryStorage ||
           mode == QVGameParamVar::kModeDataHandle;
}

bool isDefinitionMode(int mode) {
    return mode == QVGameParamVar::kModeDef ||
           (mode >= QVGameParamVar::kModeDefStorage && mode <= QVGameParamVar::kModeBinaryStorage);
}

int varMode(const QVStatement* s) {
    return s->getTypeId() == QVGameParamVar::kType ? s->getIntValue(QVGameParamVar::kVarMode) : 0;
}

bool notDefined(const char* what, const std::string& name, int line, std::string* error) {
    if (error)
        *error =
            plat::format("not define variable for %s. name=%s, line=%d", what, name.c_str(), line);
    return false;
}

// A "$" name must be defined; any other text is a constant.
bool checkUse(const std::vector<QVVarDefinition>& defs, const std::string& name, int line,
              const char* what, std::string* error) {
    if (!isDollar(name) || isDefined(defs, name, line, false)) return true;
    return notDefined(what, name, line, error);
}

bool checkFunctionArguments(const QVStatement* def, std::vector<QVVarDefinition>& defs,
                            std::string* error) {
    int count = def->getIntValue(QVGameParamFunc::kArgCount);
    int line = QVStatement::getLine(def);
    for (int i = 0; i < count && i < QVGameParamFunc::kMaxArgs; ++i) {
        std::string arg;
        if (!def->getText(QVGameParamFunc::kArgBase + i, arg)) continue;
        if (arg.empty()) {
            if (error) *error = plat::format("arg empty variable. line=%d", line);
            return false;
        }
        if (!isDollar(arg)) {
            if (error) *error = plat::format("const data set. data=%s, line=%d", arg.c_str(), line);
            return false;
        }
        defs.push_back({arg, line, false, false});
    }
    return true;
}

bool checkDataUses(const std::vector<QVVarDefinition>& defs, const QVStatement* s, int line,
                   std::string* error) {
    const auto& data = static_cast<const QVGameParamData&>(*s);
    if (!data.checkHandle(QVGameParamData::kHandle, defs, error, line)) return false;
    int mode = s->getIntValue(QVGameParamData::kMode);
    if (mode == QVGameParamData::kModeRef || mode == QVGameParamData::kModeClone)
        return data.checkHandle(QVGameParamData::kSrcHandle, defs, error, line);
    if (mode == QVGameParamData::kModeSet || mode == QVGameParamData::kModeCreateNode)
        return checkUse(defs, textOf(s, QVGameParamData::kData), line, "@DATA", error);
    if (mode == QVGameParamData::kModeGet) {
        std::string var = textOf(s, QVGameParamData::kVar);
        if (!isDollar(var)) {
            if (error)
                *error = plat::format("not define variable for @DATA.Get.Var. line=%d", line);
            return false;
        }
        return checkUse(defs, var, line, "@DATA", error);
    }
    return true;
}

bool checkNetworkUses(const std::vector<QVVarDefinition>& defs, const QVStatement* s, int line,
                      std::string* error) {
    std::vector<std::string> names;
    int action = s->getIntValue(QVGameParamNetwork::kAction);
    if (action == QVGameParamNetwork::kActionVarSync) {
        int count = s->getIntValue(QVGameParamNetwork::kVarlistCount);
        for (int k = 0; k < count && k < QVGameParamNetwork::kMaxVarlist; ++k)
            names.push_back(textOf(s, QVGameParamNetwork::kVarlistBase + 100 * k));
    } else if (action == QVGameParamNetwork::kActionPriority) {
        names = {textOf(s, QVGameParamNetwork::kMyVar), textOf(s, QVGameParamNetwork::kYourVar)};
    }
    for (const std::string& name : names) {
        if (isDefined(defs, name, line, false)) continue;
        if (error)
            *error = plat::format("not define variable for @NET.VAR. name=%s,line=%d", name.c_str(),
                                  line);
        return false;
    }
    return true;
}

bool checkUses(const std::vector<QVVarDefinition>& defs, const QVStatement* s, std::string* error) {
    int line = QVStatement::getLine(s);
    switch (s->getTypeId()) {
        case QVGameParamVar::kType: {
            int mode = varMode(s);
            if (mode < QVGameParamVar::kModeSet || mode > QVGameParamVar::kModeAdd) return true;
            if (!QVGameParamVar::isValidCheck(defs, s, error, QVGameParamVar::kExprBase, false))
                return false;
            for (int base : {QVGameParamVar::kBeginBase, QVGameParamVar::kEndBase})
                if (s->hasParam(base + 5) &&
                    !QVGameParamVar::isValidCheck(defs, s, error, base, true))
                    return false;
            return true;
        }
        case QVGameParamCond::kType:
            return checkConditionRefs(defs, static_cast<const QVCondNode*>(s), error, line);
        case QVGameParamFunc::kType:
            if (s->getIntValue(QVGameParamFunc::kMode) != QVGameParamFunc::kModeCall) return true;
            for (int i = 0; i < QVGameParamFunc::kMaxArgs; ++i)
                if (!checkUse(defs, textOf(s, QVGameParamFunc::kArgBase + i), line, "@FUNC.CALL",
                              error))
                    return false;
            return true;
        case QVGameParamMsg::kType:
            if (s->getIntValue(QVGameParamMsg::kMode) != QVGameParamMsg::kModeVar) return true;
            return checkUse(defs, textOf(s, QVGameParamMsg::kVarStr), line, "@MSG.VARSTR", error);
        case QVGameParamBmp::kType:
            for (int id : {20002, 20102, 20202})
                if (!checkUse(defs, textOf(s, id), line, "@BMP", error)) return false;
            return true;
        case QVGameParamSel::kType:
            if (s->getIntValue(QVGameParamSel::kAction) != 1) return true;
            return checkUse(defs, textOf(s, QVGameParamSel::kSetVar), line, "@SEL.SETVAR", error);
        case QVGameParamCustom::kType: {
            int action = s->getIntValue(QVGameParamCustom::kAction);
            if (action != QVGameParamCustom::kActionStartup &&
                action != QVGameParamCustom::kActionUpdate)
                return true;
            int count = s->getIntValue(QVGameParamCustom::kVarlistCount);
            for (int k = 0; k < count && k < QVGameParamCustom::kMaxListItems; ++k)
                if (!checkUse(defs, textOf(s, QVGameParamCustom::kVarlistBase + k), line,
                              "@CUSTOM.Varlist", error))
                    return false;
            return true;
        }
        case QVGameParamData::kType:
            return checkDataUses(defs, s, line, error);
        case QVGameParamNetwork::kType:
            return checkNetworkUses(defs, s, line, error);
        default:
            return true;
    }
}

bool checkStorage(const check::Tree& tree, const QVStatement* owner, std::string* error) {
    int count = 0;
    for (const QVStatement* child : owner->children())
        if (isStorageMode(varMode(child))) ++count;
    if (owner == tree.root && count > kMaxStorageDefinitions) {
        if (error) *error = plat::format("over strage define count(over 1024). count=%d", count);
        return false;
    }
    if (owner != tree.root && count > 0) {
        if (error)
            *error =
                plat::format("define strage variable error at local function. count=%d", count);
        return false;
    }
    return true;
}

bool visibleDefinitions(const check::Tree& tree, const QVStatement* owner,
                        std::vector<QVVarDefinition>& defs, std::string* error) {
    collectDefinitions(owner, defs);
    if (owner != tree.root) {
        collectDefinitions(tree.root, defs);
        std::vector<const QVStatement*> functions;
        collectScopeDefinitions(owner->parent(), defs, functions);
        for (const QVStatement* def : functions)
            if (!checkFunctionArguments(def, defs, error)) return false;
    }
    traceOut("========== block[%d] ========== (%d)", QVStatement::getLine(owner),
             static_cast<int>(defs.size()));
    for (const QVVarDefinition& d : defs) traceOut("var=%s", d.name.c_str());
    addSystemVariables(defs);
    // Keyed by the upper-cased name: a root with thousands of definitions
    // is checked once per block.
    std::map<std::string, int> lines;
    for (const QVVarDefinition& d : defs) {
        auto [at, added] = lines.emplace(plat::text::toUpperAscii(d.name), d.line);
        if (added) continue;
        if (error)
            *error = plat::format("multiple define variable=%s, line=%d and line=%d",
                                  d.name.c_str(), at->second, d.line);
        return false;
    }
    return true;
}

}  // namespace

void collectDefinitions(const QVStatement* statement, std::vector<QVVarDefinition>& definitions) {
    for (const QVStatement* child : statement->children()) {
        int mode = varMode(child);
        if (!isDefinitionMode(mode)) continue;
        definitions.push_back({textOf(child, QVGameParamVar::kLeftVar), QVStatement::getLine(child),
                               mode == QVGameParamVar::kModeList,
                               mode == QVGameParamVar::kModeDataHandle});
    }
}

void collectScopeDefinitions(const QVStatement* statement,
                             std::vector<QVVarDefinition>& definitions,
                             std::vector<const QVStatement*>& functions) {
    for (const QVStatement* s = statement; s && s->parent(); s = s->parent()) {
        collectDefinitions(s, definitions);
        if (check::isFunctionDefinition(s)) functions.push_back(s);
    }
}

bool isDefined(const std::vector<QVVarDefinition>& definitions, const std::string& name, int line,
               bool hasPart) {
    for (const QVVarDefinition& d : definitions)
        if (d.name == name && d.line < line && (d.isList || d.isDataHandle || !hasPart))
            return true;
    return false;
}

bool checkConditionRefs(const std::vector<QVVarDefinition>& definitions, const QVCondNode* node,
                        std::string* error, int line) {
    auto internal = [&] {
        if (error) *error = plat::format("internal error. line=%d", line);
        return false;
    };
    if (node->getIntValue(QVGameParamCond::kNodeKind) != QVCondNode::kNodeValue) {
        std::vector<QVCondNode*> conditions;
        node->getConditions(conditions);
        traceOut("condtion size=%d for line=%d", static_cast<int>(conditions.size()), line);
        for (const QVCondNode* c : conditions)
            if (!checkConditionRefs(definitions, c, error, line)) return false;
        return true;
    }
    if (!node->hasParam(QVGameParamCond::kIfMode)) return internal();
    if (node->getIntValue(QVGameParamCond::kIfMode) == QVGameParamCond::kAlways) return true;
    std::string left, right;
    if (!node->getText(QVGameParamCond::kLeft, left) ||
        !node->getText(QVGameParamCond::kRight, right))
        return internal();
    if (!isDollar(left)) {
        if (error) *error = plat::format("const data set. data=%s, line=%d", left.c_str(), line);
        return false;
    }
    for (const auto& [name, id] :
         {std::pair{left, QVGameParamCond::kLeft}, std::pair{right, QVGameParamCond::kRight}}) {
        if (!isDollar(name) || isDefined(definitions, name, line, node->hasParam(id + 1))) continue;
        if (error)
            *error = plat::format("not define variable. name=%s, line=%d", name.c_str(), line);
        return false;
    }
    return true;
}

namespace check {

bool checkVariables(const Tree& tree, std::string* error) {
    traceOut("整合性チェック(変数)");
    for (const QVStatement* owner : tree.owners) {
        std::vector<QVVarDefinition> defs;
        if (!checkStorage(tree, owner, error) || !visibleDefinitions(tree, owner, defs, error))
            return false;
        for (const QVStatement* s : members(owner))
            if (!checkUses(defs, s, error)) return false;
    }
    return true;
}

}  // namespace check
