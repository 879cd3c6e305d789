#pragma once
// A readable text of a statement tree for comparing trees in tests: one line
// per statement, "tag@line id=value ..." indented by depth; empty values and
// values equal to the class's defaults are left out and line feeds are shown as "\n".
// Condition nodes follow their statement as "? id=value ..." lines.
#include <string>

class QVStatement;

std::string dumpTree(const QVStatement* root);
// The values of one statement as in dumpTree, without tag and line.
std::string dumpValues(const QVStatement* statement);
