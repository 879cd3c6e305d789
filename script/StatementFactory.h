#pragma once
// Makes statements from script keywords and from the type numbers of the
// binary form.
#include "script/QVStatement.h"

// The type number a keyword creates (without regard to case); 1 (@MSG) for
// every keyword not listed, "MSG" included.
int keywordToType(const char* keyword);
// The script reader's factory; the parameter text is not used.
QVStatement* createStatementByKeyword(const char* keyword, const char* paramText);
// The binary reader's factory; null for a type without a statement class.
QVStatement* createStatementByType(int typeId);
