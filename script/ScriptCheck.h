#pragma once
// The checks a compiled script passes before the compiled game file is
// written: messages that fit the message box, labels and jumps the engine can
// follow, unique functions and triggers, calls and callbacks that find their
// function, and variables defined on an earlier line than their use. The
// first fault ends the check with false and its text in error.
#include <string>
#include <vector>

#include "script/QVVarDefinition.h"

class QVCondNode;
class QVIniFile;
class QVStatement;
struct QVMsgStyle;

struct QVFuncRecord {
    std::string name;
    int line = 0;
    int argCount = 0;
};

// definition: the game definition whose [Message] font entries the message
// check uses (null: the defaults).
bool checkScript(QVStatement* root, std::string* error, const QVIniFile* definition = nullptr);

// [Message] TextColor, FontName and FontSize of the game definition, or their
// defaults, into style.
void loadMessageFontSettings(const QVIniFile* definition, QVMsgStyle& style);
// The built-in variables, defined on line 0.
void addSystemVariables(std::vector<QVVarDefinition>& definitions);
// The definitions among the direct children of statement.
void collectDefinitions(const QVStatement* statement, std::vector<QVVarDefinition>& definitions);
bool hasDuplicateFunctionName(const std::vector<QVFuncRecord>& functions, std::string* error);
bool hasDuplicateTriggerName(const std::vector<QVStatement*>& triggers, std::string* error);
// Whether every "$" name of a condition tree is defined before line.
bool checkConditionRefs(const QVVarDefinitions& definitions, const QVCondNode* node,
                        std::string* error, int line);
// Whether a use (name, line, with a member or index part) has a definition.
bool isDefined(const QVVarDefinitions& definitions, const std::string& name, int line,
               bool hasPart);
