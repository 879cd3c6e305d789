#pragma once
// Small text rules shared by the statement classes and the engine.
#include <string>
#include <string_view>

// False for "false", "0" and "none" in any case; true for every other text.
bool parseBoolText(const std::string& text);
// Replaces every "<BR>", then every "[BR]" (exact case) by a line feed; true
// when anything was replaced.
bool replaceBreakTags(std::string& text);
// Position of the first occurrence of needle that starts on a character
// boundary (never on a trail byte), or npos.
size_t findText(std::string_view text, std::string_view needle, size_t from = 0);
bool containsText(std::string_view text, std::string_view needle);
