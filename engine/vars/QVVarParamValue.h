#pragma once
// Typed parameter values made from a statement's parameter texts, for
// controls and callbacks.
#include <memory>
#include <string>

#include "foundation/QVParamValue.h"

class QVVarTable;

// Empty: an empty string value. "$name": the variable's list items, tree,
// number or text, named with the text; null, traced, when no such variable
// is visible. "NULL" in any case: a null value. A number: an integer value.
// Anything else: a string value. A tree stays owned by its handle.
std::unique_ptr<QVParamValue> makeParamValue(const QVVarTable& scope, const std::string& text);
// An integer is true unless 0; a string is false for "false", "0" and "none"
// in any case; any other value is false.
bool paramValueToBool(const QVParamValue* value);
