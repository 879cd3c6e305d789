#pragma once
// Text helpers for cp932 text. Each works on whole characters, read in place
// by the platform's cp932 codec (plat::text::CharReader), so the trail byte of
// a double-byte character is never taken for "\", "," or any other ASCII
// character; a text they hand back is what converting to wide characters and
// back gives (plat::text::canonical). This stands in for the C library's
// multi-byte conversion under a Japanese locale, which need not exist here.
// Null texts count as empty.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Blank, carriage return and line feed: what the splitters trim off each token.
extern const wchar_t* const kTrimSet;

bool trimLeftChar(std::string& text, wchar_t c);
// An empty set changes nothing and answers false.
bool trimLeftSet(std::string& text, const wchar_t* set);
bool trimRightChar(std::string& text, wchar_t c);
bool trimRightSet(std::string& text, const wchar_t* set);
// Keeps only the text before the last run of c ('a;;b;;' -> 'a;;b'); false,
// text unchanged, when c does not occur.
bool cutAtLast(std::string& text, wchar_t c);

int countChar(const char* text, wchar_t c);
bool removeChar(const char* text, wchar_t c, std::string& out);
bool containsChar(const char* text, wchar_t c);
bool containsChar(std::string_view text, wchar_t c);
// c outside double quotes; a quote only toggles the quoted state.
bool containsCharUnquoted(const char* text, wchar_t c);
bool endsWithChar(const char* text, wchar_t c);
// Not empty, digits only, the first character may be '-' ('-' alone counts).
bool isNumber(const char* text);
bool isNumber(std::string_view text);
// Same length (not 0); after upper-casing, every character equals the
// pattern's or the pattern has '?' there.
bool equalsNoCaseWild(const char* pattern, const char* text);
// Replaces every occurrence of find, without regard to case, left to right;
// answers the number replaced. text and out may be the same object.
int replaceNoCase(const char* find, const char* replacement, const std::string& text, std::string& out);

// Splits at every delimiter character; n delimiters give n + 1 tokens, each
// trimmed of kTrimSet. False when delimiters is empty (nothing changes).
// Otherwise true when count was 1 or equals the number of tokens; count then
// becomes the number of tokens either way.
bool splitText(const char* text, const char* delimiters, int& count, std::vector<std::string>& tokens);
// The same, with double quotes protecting delimiters (the quotes are dropped).
bool splitQuoted(const char* text, const char* delimiters, int& count, std::vector<std::string>& tokens);
// Splits in two at the first / last delimiter character; both sides trimmed.
// False, outputs unchanged, when text or delimiters is empty or none occurs.
bool splitAtFirst(const char* text, const char* delimiters, std::string& left, std::string& right);
bool splitAtLast(const char* text, const char* delimiters, std::string& left, std::string& right);

// The workers of the four splitters, taking the delimiter set as wide text.
bool splitWide(const char* text, const std::wstring& set, int& count, std::vector<std::string>& tokens);
bool splitQuotedWide(const char* text, const std::wstring& set, int& count, std::vector<std::string>& tokens);
bool splitAtFirstWide(const char* text, const std::wstring& set, std::string& left, std::string& right);
bool splitAtLastWide(const char* text, const std::wstring& set, std::string& left, std::string& right);

// Appends token, trimmed of kTrimSet, also when empty.
void appendToken(const wchar_t* token, std::vector<std::string>& tokens);
// Moves the strings found in both lists (exact comparison) into common,
// keeping the order of what remains; always true.
bool moveCommonStrings(std::vector<std::string>& first, std::vector<std::string>& second,
                       std::vector<std::string>& common);

// atoi, saturating instead of overflowing.
int toInt(std::string_view text);
int toInt(const std::string& text);
int toInt(const char* text);
std::string fromInt(int n);
// "r,g,b" (commas or full stops) -> r + 256 g + 65536 b, each cut to 8 bits;
// 0 unless there are exactly three parts.
uint32_t parseColor(const char* text);
uint32_t packWords(uint32_t high, uint32_t low);
// data[i] ^= key[i mod keyLength]. A key shorter than 1 byte (or a missing
// buffer) is refused: false, data unchanged. A length below 1 changes nothing.
bool xorBuffer(uint8_t* data, int length, const uint8_t* key, int keyLength);
