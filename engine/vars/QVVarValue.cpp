/*
 * Supplies the answers of a value kind that doesn't support an optional operation: false, zero or
 * no effect. Only the name comparison does real work.
 */
#include "engine/vars/QVVarValue.h"

#include "platform/text/Cp932.h"

QVVarValue::~QVVarValue() = default;

void QVVarValue::loadFromNodes(const std::vector<QVDataNode*>&) {}
bool QVVarValue::addItem(const std::string&) {
    return false;
}
bool QVVarValue::removeItem(int, const char*) {
    return false;
}
bool QVVarValue::getItems(std::vector<std::string>&) const {
    return false;
}
// outFlags isn't written, so a caller must set its flags to 0 beforehand, as assign does.
void QVVarValue::memberAccess(QVVarTable&, QVVarEntry&, QVStatement*, int, int, int*) {}
bool QVVarValue::nameEquals(const std::string& text) const {
    return plat::text::equalsNoCase(name_, text);
}
int QVVarValue::count() const {
    return 0;
}
bool QVVarValue::setItems(const std::vector<std::string>&) {
    return false;
}
