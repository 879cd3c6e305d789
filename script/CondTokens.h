#pragma once
// The tokenizer of conditions, records and expressions.
#include <string>
#include <vector>

// Splits text at each of the delimiter characters, every delimiter a token of
// its own; double-quoted stretches stay whole (the quotes are kept). Tokens are
// trimmed of blanks and tabs; empty ones are dropped. count: 1 on entry allows
// any number, another value is the number expected; it receives the number of
// tokens. False for an empty text or delimiter set, or a count mismatch.
bool splitTokens(const std::string& text, const char* delimiters, int& count,
                 std::vector<std::string>& out);
// Index of the ")" that closes the "(" at from, looking below to; -1.
int findClosingParen(const std::vector<std::string>& tokens, int from, int to);
