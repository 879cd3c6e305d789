#pragma once
// Parses a condition record, "prefix(comparison & (comparison | ...))", into a
// tree of condition nodes made by the keyword factory.
#include <string>
#include <vector>

#include "script/QVStatement.h"

class QVCondNode;

// Parentheses nest at most this deep inside one condition.
constexpr int kMaxCondNesting = 64;

// The root node, or null with the reason in error (when given).
QVCondNode* parseCondition(const std::string& text, QVKeywordFactory factory, std::string* error);
// Parses tokens from..to-1 into parent.
bool parseCondBlock(const std::vector<std::string>& tokens, int from, int to, QVCondNode* parent,
                    QVKeywordFactory factory, std::string* error);
