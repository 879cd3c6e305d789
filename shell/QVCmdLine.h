#pragma once
// Splitting and parsing of the program's command line against an option table.
#include "shell/QVCmdOption.h"

// Results of parseOptions.
constexpr int kOptionsAccepted = 1;
constexpr int kOptionsDuplicate = -1;
constexpr int kOptionsTwoValues = -2;
constexpr int kOptionsMissing = -3;
constexpr int kOptionsGroupConflict = -4;
constexpr int kOptionsNoCompanion = -5;

// Splits at blanks (double quotes protect blanks and are dropped); the first
// piece is the program name. parseOptions' result, or -1 when the text
// cannot be split.
int parseCommandLine(const char* commandLine, QVOptionTable& table);
// argv[0] is the program name and is not parsed; an argc of 0 or less means
// argv ends with a null pointer.
int parseOptions(int argc, const char* const* argv, QVOptionTable& table);
