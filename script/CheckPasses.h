#pragma once
// The passes of the script check and the tree helpers they share.
#include <string>
#include <vector>

#include "script/ScriptCheck.h"

class QVIniFile;
class QVStatement;

namespace check {

struct Tree {
    QVStatement* root = nullptr;
    std::vector<QVStatement*> statements;  // pre-order
    std::vector<QVStatement*> owners;      // the root, then every block
    std::vector<QVFuncRecord> functions;
};

bool isFunctionDefinition(const QVStatement* s);
// A block whose parent is a function definition: the engine keeps its labels.
bool isFunctionBody(const QVStatement* s);
// The statements that run in owner's scope: its direct children, and the
// bodies of conditions among them that are not braced (and so on down).
std::vector<QVStatement*> members(const QVStatement* owner);

bool checkMessages(const Tree& tree, const QVIniFile* definition, std::string* error);
bool checkLabels(const Tree& tree, std::string* error);
bool checkTriggerNames(const Tree& tree, std::string* error);
bool checkFunctions(Tree& tree, std::string* error);
bool checkCallbacks(const Tree& tree, std::string* error);
bool checkVariables(const Tree& tree, std::string* error);

}  // namespace check
