// Trigger names, function definitions and calls, and the callbacks that
// triggers and network steps name.
#include <map>
#include <set>

#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/CheckPasses.h"
#include "script/QVGameParamBlock.h"
#include "script/QVGameParamFunc.h"
#include "script/QVGameParamNetwork.h"
#include "script/QVGameParamTrigger.h"

namespace {

std::string textOf(const QVStatement* s, int id) {
    std::string text;
    s->getText(id, text);
    return text;
}

std::vector<QVStatement*> ofType(const std::vector<QVStatement*>& statements, int type) {
    std::vector<QVStatement*> out;
    for (QVStatement* s : statements)
        if (s->getTypeId() == type) out.push_back(s);
    return out;
}

// The functions by their names without regard to case; the first of a name
// wins, as a scan would find it.
using FunctionIndex = std::map<std::string, const QVFuncRecord*>;

FunctionIndex indexNoCase(const std::vector<QVFuncRecord>& functions) {
    FunctionIndex index;
    for (const QVFuncRecord& f : functions) index.emplace(plat::text::toUpperAscii(f.name), &f);
    return index;
}

const QVFuncRecord* findNoCase(const FunctionIndex& functions, const std::string& name) {
    auto at = functions.find(plat::text::toUpperAscii(name));
    return at == functions.end() ? nullptr : at->second;
}

enum class Callback { kFound, kMissing, kTakesArguments };

// A callback names a function without regard to case, and one that is given
// no arguments must take none.
Callback findCallback(const FunctionIndex& functions, const std::string& callback,
                      bool noArguments) {
    const QVFuncRecord* f = findNoCase(functions, callback);
    if (!f) return Callback::kMissing;
    return noArguments && f->argCount != 0 ? Callback::kTakesArguments : Callback::kFound;
}

}  // namespace

bool hasDuplicateTriggerName(const std::vector<QVStatement*>& triggers, std::string* error) {
    std::set<std::string> names;
    for (const QVStatement* t : triggers) {
        if (t->getIntValue(QVGameParamTrigger::kMode) == QVGameParamTrigger::kModeLinkControl)
            continue;
        std::string name = textOf(t, QVGameParamTrigger::kName);
        if (name.empty()) {
            if (error)
                *error = plat::format("@trigger name empty. line=%d", QVStatement::getLine(t));
            return true;
        }
        if (names.insert(plat::text::toUpperAscii(name)).second) continue;
        if (error) *error = plat::format("multiple define triiger name=%s", name.c_str());
        return true;
    }
    return false;
}

bool hasDuplicateFunctionName(const std::vector<QVFuncRecord>& functions, std::string* error) {
    std::set<std::string> names;
    for (const QVFuncRecord& f : functions) {
        if (names.insert(plat::text::toUpperAscii(f.name)).second) continue;
        if (error) *error = plat::format("multiple define func name=%s.", f.name.c_str());
        return true;
    }
    return false;
}

namespace check {

bool checkTriggerNames(const Tree& tree, std::string* error) {
    std::vector<QVStatement*> triggers = ofType(tree.statements, QVGameParamTrigger::kType);
    if (hasDuplicateTriggerName(triggers, error)) return false;
    // The engine has no timer behind MODE=TIMER: such a script runs, but the
    // trigger never fires. Scripts may hold them for the rest of their
    // triggers' sake, so the check says so instead of refusing them.
    for (const QVStatement* t : triggers)
        if (t->getIntValue(QVGameParamTrigger::kMode) == QVGameParamTrigger::kModeTimer)
            traceOut("warning. @trigger MODE=TIMER is never run. name=%s, line=%d",
                     textOf(t, QVGameParamTrigger::kName).c_str(), QVStatement::getLine(t));
    return true;
}

bool checkFunctions(Tree& tree, std::string* error) {
    for (const QVStatement* s : tree.statements) {
        if (!isFunctionDefinition(s)) continue;
        std::string name = textOf(s, QVGameParamFunc::kName);
        const auto& body = s->children();
        if (s->parent() != tree.root || body.size() != 1 ||
            body[0]->getTypeId() != QVGameParamBlock::kType) {
            if (error)
                *error = plat::format("@func defined error. func=%s, line=%d", name.c_str(),
                                      QVStatement::getLine(s));
            return false;
        }
        tree.functions.push_back(
            {name, QVStatement::getLine(s), s->getIntValue(QVGameParamFunc::kArgCount)});
    }
    if (hasDuplicateFunctionName(tree.functions, error)) return false;
    std::set<std::pair<std::string, int>> defined;
    for (const QVFuncRecord& f : tree.functions) defined.emplace(f.name, f.argCount);
    for (const QVStatement* s : ofType(tree.statements, QVGameParamFunc::kType)) {
        if (s->getIntValue(QVGameParamFunc::kMode) != QVGameParamFunc::kModeCall) continue;
        std::string name = textOf(s, QVGameParamFunc::kName);
        int args = s->getIntValue(QVGameParamFunc::kArgCount);
        if (defined.count({name, args})) continue;
        if (error)
            *error = plat::format("@func call error. not defined func. func=%s, arg=%d, line=%d",
                                  name.c_str(), args, QVStatement::getLine(s));
        return false;
    }
    return true;
}

namespace {

// who: "@trigger" or "@net", as the texts name the statement.
bool checkCallback(const FunctionIndex& functions, const QVStatement* s, int id, bool noArguments,
                   const char* who, std::string* error) {
    std::string callback = textOf(s, id);
    Callback found = findCallback(functions, callback, noArguments);
    if (found == Callback::kFound) return true;
    if (error)
        *error = found == Callback::kMissing
                     ? plat::format("%s not found function for callback. func=%s, line=%d", who,
                                    callback.c_str(), QVStatement::getLine(s))
                     : plat::format(
                           "%s invalid set function(arg invalid) for callback. "
                           "func=%s, line=%d",
                           who, callback.c_str(), QVStatement::getLine(s));
    return false;
}

}  // namespace

bool checkCallbacks(const Tree& tree, std::string* error) {
    const FunctionIndex functions = indexNoCase(tree.functions);
    for (const QVStatement* t : ofType(tree.statements, QVGameParamTrigger::kType)) {
        bool menu = t->getIntValue(QVGameParamTrigger::kMode) == QVGameParamTrigger::kModeAddMenu;
        if (!checkCallback(functions, t, QVGameParamTrigger::kCallback, menu, "@trigger", error))
            return false;
    }
    for (const QVStatement* n : ofType(tree.statements, QVGameParamNetwork::kType)) {
        if (n->getIntValue(QVGameParamNetwork::kAction) == QVGameParamNetwork::kActionReady &&
            !checkCallback(functions, n, QVGameParamNetwork::kCallback, true, "@net", error))
            return false;
    }
    return true;
}

}  // namespace check
