#pragma once
// The syntax of variable references and value expressions, shared by the
// variable, selection, network and condition statements.
//
// An expression record with base b holds operand j at b + 5 + 10 j (for a
// member or index reference the variable name there and the member or index
// at b + 6 + 10 j) and the operator before operand j at b + 4 + 10 j.
#include <string>

class QVStatement;

// Flags of isVarName: accept any text not beginning with "$" / a decimal integer.
constexpr int kVarNameAnyText = 1;
constexpr int kVarNameInteger = 2;

// Operators of an expression record.
constexpr int kOpAdd = 1;
constexpr int kOpSubtract = 2;
constexpr int kOpMultiply = 3;
constexpr int kOpDivide = 4;
constexpr int kOpModulo = 5;

// "$" followed by a letter or "_", then letters, digits or "_".
bool isVarName(const std::string& text, int flags);
// Digits with an optional leading "-".
bool isDecimalInteger(const std::string& text);
// A decimal integer that fits an int.
bool parseDecimalInt(const std::string& text, int& out);
// name.member: the name at id, the member at id + 1.
bool splitMemberRef(QVStatement& statement, const std::string& text, int id);
// name[index]: the name at id, the index at id + 1.
bool splitIndexRef(QVStatement& statement, const std::string& text, int id);
// Operands one expression record may hold: its ids stay below base + 1000,
// where the next record of a @VAR statement begins (BEGIN 132000, END 133000).
constexpr int kMaxExprOperands = 100;

// Reads a value expression into the record at base. compound: false when the
// value is one plain term stored as written. An expression of more than
// maxOperands operands is refused: its ids would run into the next record
// (records spaced 100 apart hold at most 10).
bool parseVarExpression(QVStatement& statement, const std::string& text, int base,
                        int* operandCount, bool* compound, int maxOperands = kMaxExprOperands);
// "ON" in any case.
bool isOnText(const std::string& text);
// Trims blanks, double quotes, tabs and line feeds from both ends.
std::string trimVarText(const std::string& text);
