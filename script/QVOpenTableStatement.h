#pragma once
// A table statement that takes every written name to its own setTextByName,
// which decides (the classes whose names carry numbers or variables).
#include "script/QVTableStatement.h"

class QVOpenTableStatement : public QVTableStatement {
public:
    bool checkParamName(const char* name, const char* value, std::string* error) override;
};
