#include "script/QVTableStatement.h"

bool QVTableStatement::registerDefaults() {
    return table().registerDefaults(*this);
}

std::string QVTableStatement::getParamName(int id) const {
    return table().nameOf(id);
}

int QVTableStatement::getParamId(const char* name) const {
    return table().idOf(name);
}

bool QVTableStatement::setWord(int id, std::span<const QVValueWord> words, const char* text) {
    int number = QVParamTable::wordNumber(words, text, -1);
    return number >= 0 && setInt(id, number);
}

bool QVTableStatement::requireName(const std::vector<std::string>& names, const char* name,
                                   std::string* error) {
    if (QVParamTable::hasName(names, name)) return true;
    if (error) *error = std::string("not define parameter. name=") + name;
    return false;
}

bool QVTableStatement::requireOnly(const std::vector<std::string>& names, const char* name,
                                   std::string* error) {
    if (names.size() == 1 && QVParamTable::hasName(names, name)) return true;
    if (error) *error = std::string("not define parameter. name=") + name;
    return false;
}
