#pragma once
// Variable statements and conditions read from their script text, so tests
// run what a script would produce.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/QVCondNode.h"
#include "script/QVGameParamVar.h"

class QVVarEntry;
class QVVarTable;

using VarParams = std::vector<std::pair<std::string, std::string>>;

// VarMode (when not empty), then the element name=value, then the named
// parameters in order (BEGIN, END). Null when the script reader refuses one.
std::unique_ptr<QVGameParamVar> varStatement(const std::string& mode, const std::string& name,
                                             const std::string& value, const VarParams& extra = {});
// Reads and runs one statement in scope; false when it could not be read.
bool runVar(QVVarTable& scope, const std::string& mode, const std::string& name,
            const std::string& value, const VarParams& extra = {});
// A condition record such as "($a = 1 & $b > 2)"; null when refused.
std::unique_ptr<QVCondNode> condition(const std::string& text);
// "num 5", "text 'a'", "none" (untyped) or "undefined" (null).
std::string show(const QVVarEntry* entry);
// The items of the visible complex value of that name (none for a shuffle).
std::vector<std::string> itemsOf(const QVVarTable& scope, const std::string& name);
