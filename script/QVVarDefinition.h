#pragma once
// A variable definition the script checker has seen: the name, the line it
// is defined on (0 for the built-in variables) and what kind of value it holds.
#include <string>

struct QVVarDefinition {
    std::string name;
    int line = 0;
    bool isList = false;
    bool isDataHandle = false;
};
