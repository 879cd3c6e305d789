#pragma once
// Parameter strings: the text form in which a caller that has no typed values
// configures a control. Values are separated by ";"; "NULL" is a null value, a
// run of digits with an optional leading "-" an integer, a value holding "|" a
// list split there, and anything else a string. Double quotes protect
// separators and are dropped.
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVParamSet.h"

// One value per token, each with an empty name; never fails, and any text
// gives at least one value.
std::unique_ptr<QVParamSet> parseParamString(const char* text);

// Splits text at any of the separators outside double quotes (tokens keep
// their blanks; a text ending with a separator ends with an empty token). out
// is cleared first and count receives the number of tokens. True when that
// number equals the count given, or the count given was 1. An empty separator
// set gives false, no tokens and a count of 0.
bool tokenizeQuoted(const char* text, const char* separators, int& count,
                    std::vector<std::string>& out);

// Appends token as program text, untrimmed.
void appendWideToken(const std::wstring& token, std::vector<std::string>& out);
