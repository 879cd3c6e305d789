#pragma once
// One script variable: a number or a text, a storage kind that tells the save
// file whether to keep it, and optionally a complex value that the scope owns.
#include <cstdint>
#include <string>

class QVStatement;
class QVVarTable;
class QVVarValue;

class QVVarEntry {
public:
    static constexpr int32_t kStoragePlain = 1;
    static constexpr int32_t kStorageSlot = 2;    // kept in the save slot a save writes
    static constexpr int32_t kStorageCommon = 3;  // kept in the save file's common record
    static constexpr int32_t kTypeNone = 0;
    static constexpr int32_t kTypeNumber = 1;
    static constexpr int32_t kTypeText = 2;
    // assignOp operators, as the expression layout numbers them.
    static constexpr int kOpAssign = 0;
    static constexpr int kOpAdd = 1;
    static constexpr int kOpSubtract = 2;
    static constexpr int kOpMultiply = 3;
    static constexpr int kOpDivide = 4;
    static constexpr int kOpRemainder = 5;

    QVVarEntry() = default;
    QVVarEntry(const QVVarEntry&) = default;
    QVVarEntry& operator=(const QVVarEntry&) = default;
    // Frees the texts, never the complex value.
    virtual ~QVVarEntry();

    // A number variable takes a number text only; an untyped one becomes a
    // number or a text; a text variable takes any text. False when unchanged.
    bool setFromText(const std::string& t);
    // Applies op with this entry as the accumulator. Arithmetic wraps at 32
    // bits. False for an unknown operator or one the type does not support.
    bool assignOp(int op, const QVVarEntry& source);
    // "NULL" for a data-node handle without a tree, the number in decimal for
    // a number, otherwise the text.
    std::string valueText() const;
    // The kind shown in the variable window, marked "○" for slot storage and
    // "◎" for common storage.
    std::string typeName() const;
    // Forwards to the complex value; false when there is none.
    bool memberAccess(QVVarTable& scope, QVStatement* statement, int paramId, int flags,
                      int* outFlags);

    int32_t storage = kStoragePlain;
    int32_t type = kTypeNone;
    std::string name;
    std::string text;
    int32_t number = 0;
    QVVarValue* value = nullptr;

private:
    // The operand of an arithmetic operator: the source's number, or its text
    // read as a number.
    static int32_t operand(const QVVarEntry& source);
    bool takeFrom(const QVVarEntry& source);
};
