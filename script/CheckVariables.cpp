// Variables: storage definitions only in the root, no name defined twice in
// one scope, and every use defined on an earlier line in a scope that the
// use can see.
#include <initializer_list>
#include <unordered_map>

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
bool checkUse(const QVVarDefinitions& defs, const std::string& name, int line, const char* what,
              std::string* error) {
    if (!isDollar(name) || isDefined(defs, name, line, false)) return true;
    return notDefined(what, name, line, error);
}

bool checkFunctionArguments(const QVStatement* def, QVVarDefinitions& defs, std::string* error) {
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

bool checkDataUses(const QVVarDefinitions& defs, const QVStatement* s, int line,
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

bool checkNetworkUses(const QVVarDefinitions& defs, const QVStatement* s, int line,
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

bool checkUses(const QVVarDefinitions& defs, const QVStatement* s, std::string* error) {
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
            for (int layer = 0; layer < 3; ++layer)
                if (!checkUse(defs,
                              textOf(s, QVGameParamBmp::layerId(layer, QVGameParamBmp::kPath)),
                              line, "@BMP", error))
                    return false;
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

// What the pass keeps across blocks, each computed once: the root's
// definitions with the built-in variables (the base of every block's set),
// where each upper-cased name stands among them, and every statement's own
// definitions. Gathering the root's anew for every block made the check
// quadratic in the script's size.
class Scopes {
public:
    explicit Scopes(const check::Tree& tree) : tree_(tree) {}

    // The definitions owner's statements can see, checked for names defined
    // twice; null (with error) when a name is. The root comes first.
    const QVVarDefinitions* visible(const QVStatement* owner, std::string* error) {
        return owner == tree_.root ? visibleInRoot(error) : visibleInBlock(owner, error);
    }

private:
    const std::vector<QVVarDefinition>& ownOf(const QVStatement* s) {
        auto [at, added] = own_.try_emplace(s);
        if (added) collectDefinitions(s, at->second);
        return at->second;
    }

    static const QVVarDefinitions* duplicate(const std::string& name, int first, int again,
                                             std::string* error) {
        if (error)
            *error = plat::format("multiple define variable=%s, line=%d and line=%d", name.c_str(),
                                  first, again);
        return nullptr;
    }

    using Part = const std::vector<QVVarDefinition>*;

    static void traceVisible(const QVStatement* owner, std::initializer_list<Part> parts) {
        if (!QVTraceManager::instance().isOpen()) return;
        size_t count = 0;
        for (const auto* part : parts) count += part->size();
        traceOut("========== block[%d] ========== (%d)", QVStatement::getLine(owner),
                 static_cast<int>(count));
        for (const auto* part : parts)
            for (const QVVarDefinition& d : *part) traceOut("var=%s", d.name.c_str());
    }

    const QVVarDefinitions* visibleInRoot(std::string* error) {
        const std::vector<QVVarDefinition>& own = ownOf(tree_.root);
        traceVisible(tree_.root, {&own});
        std::vector<QVVarDefinition> system;
        addSystemVariables(system);
        rootOwn_ = own.size();
        for (Part part : {Part(&own), Part(&system)}) {
            for (const QVVarDefinition& d : *part) {
                auto [at, added] =
                    rootIndex_.emplace(plat::text::toUpperAscii(d.name), root_.own().size());
                if (!added) return duplicate(d.name, root_.own()[at->second].line, d.line, error);
                root_.push_back(d);
            }
        }
        return &root_;
    }

    // Where the root's own definitions (not the built-in ones) hold an
    // upper-cased name, or rootOwn_.
    size_t rootPosition(const std::string& upper) const {
        auto at = rootIndex_.find(upper);
        return at == rootIndex_.end() || at->second >= rootOwn_ ? rootOwn_ : at->second;
    }

    // The block's own definitions, the root's, those of the blocks around it
    // and the arguments of the functions it lies in, in that order, then the
    // built-in variables.
    const QVVarDefinitions* visibleInBlock(const QVStatement* owner, std::string* error) {
        const std::vector<QVVarDefinition>& own = ownOf(owner);
        std::vector<QVVarDefinition> around;
        std::vector<const QVStatement*> functions;
        for (const QVStatement* s = owner->parent(); s && s->parent(); s = s->parent()) {
            const std::vector<QVVarDefinition>& defs = ownOf(s);
            around.insert(around.end(), defs.begin(), defs.end());
            if (check::isFunctionDefinition(s)) functions.push_back(s);
        }
        QVVarDefinitions arguments;
        for (const QVStatement* def : functions)
            if (!checkFunctionArguments(def, arguments, error)) return nullptr;
        const std::vector<QVVarDefinition>& args = arguments.own();
        const std::vector<QVVarDefinition>& rootDefs = root_.own();
        if (QVTraceManager::instance().isOpen()) {
            const std::vector<QVVarDefinition> rootOwn(
                rootDefs.begin(), rootDefs.begin() + static_cast<long>(rootOwn_));
            traceVisible(owner, {Part(&own), Part(&rootOwn), Part(&around), Part(&args)});
        }

        // A name defined twice is reported where a scan of the whole set in
        // the order above first meets it; the root's alone were checked once.
        std::unordered_map<std::string, int> lines;
        for (const QVVarDefinition& d : own) {
            auto [at, added] = lines.emplace(plat::text::toUpperAscii(d.name), d.line);
            if (!added) return duplicate(d.name, at->second, d.line, error);
        }
        size_t first = rootOwn_;
        int firstLine = 0;
        for (const auto& [upper, line] : lines) {
            const size_t at = rootPosition(upper);
            if (at < first) {
                first = at;
                firstLine = line;
            }
        }
        if (first < rootOwn_)
            return duplicate(rootDefs[first].name, firstLine, rootDefs[first].line, error);
        const std::vector<QVVarDefinition> system(rootDefs.begin() + static_cast<long>(rootOwn_),
                                                  rootDefs.end());
        for (Part part : {Part(&around), Part(&args), Part(&system)}) {
            for (const QVVarDefinition& d : *part) {
                const std::string upper = plat::text::toUpperAscii(d.name);
                const size_t at = rootPosition(upper);
                if (at < rootOwn_) return duplicate(d.name, rootDefs[at].line, d.line, error);
                auto [seen, added] = lines.emplace(upper, d.line);
                if (!added) return duplicate(d.name, seen->second, d.line, error);
            }
        }

        block_ = QVVarDefinitions(&root_);
        for (Part part : {Part(&own), Part(&around), Part(&args)})
            for (const QVVarDefinition& d : *part) block_.push_back(d);
        return &block_;
    }

    const check::Tree& tree_;
    std::unordered_map<const QVStatement*, std::vector<QVVarDefinition>> own_;
    QVVarDefinitions root_;
    std::unordered_map<std::string, size_t> rootIndex_;
    size_t rootOwn_ = 0;
    QVVarDefinitions block_;
};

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

bool isDefined(const QVVarDefinitions& definitions, const std::string& name, int line,
               bool hasPart) {
    return definitions.find(name, [&](const QVVarDefinition& d) {
        return d.line < line && (d.isList || d.isDataHandle || !hasPart);
    }) != nullptr;
}

bool checkConditionRefs(const QVVarDefinitions& definitions, const QVCondNode* node,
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
    Scopes scopes(tree);
    for (const QVStatement* owner : tree.owners) {
        if (!checkStorage(tree, owner, error)) return false;
        const QVVarDefinitions* defs = scopes.visible(owner, error);
        if (!defs) return false;
        for (const QVStatement* s : members(owner))
            if (!checkUses(*defs, s, error)) return false;
    }
    return true;
}

}  // namespace check
