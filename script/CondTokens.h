#pragma once
// The tokenizer of conditions, records and expressions.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Splits text at each of the delimiter characters, every delimiter a token of
// its own; double-quoted stretches stay whole (the quotes are kept). Tokens are
// trimmed of blanks and tabs; empty ones are dropped. count: 1 on entry allows
// any number, another value is the number expected; it receives the number of
// tokens. False for an empty text or delimiter set, or a count mismatch.
bool splitTokens(const std::string& text, const char* delimiters, int& count,
                 std::vector<std::string>& out);
// The same walk, handing each token to take (a view into text) instead of
// collecting them; delimiters must not be empty.
void forEachToken(std::string_view text, const char* delimiters,
                  const std::function<void(std::string_view)>& take);
// Index of the ")" that closes the "(" at from, looking below to; -1.
int findClosingParen(const std::vector<std::string>& tokens, int from, int to);
