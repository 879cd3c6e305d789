#include "script/QVOpenTableStatement.h"

bool QVOpenTableStatement::checkParamName(const char* name, const char* value, std::string* error) {
    return true;
}
