#pragma once
// The parameter table of a statement class: ids, names (compared without
// regard to case) and default texts, plus the value words some parameters
// store as numbers.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QVObject;

struct QVParamDef {
    int id;
    std::string_view name;  // its length known: a look-up by name passes most by it
    const char* defaultText;  // null: not registered (added when written)
};

struct QVValueWord {
    const char* word;
    int number;
};

class QVParamTable {
public:
    constexpr QVParamTable(std::span<const QVParamDef> defs) : defs_(defs) {}

    // Registers every parameter that has a default text.
    bool registerDefaults(QVObject& bag) const;
    // 0 for an unknown name.
    int idOf(const char* name) const;
    // "" for an unknown id.
    std::string nameOf(int id) const;

    // The number of a value word (without regard to case), or fallback.
    static int wordNumber(std::span<const QVValueWord> words, const char* text, int fallback);
    // Whether a written name equals name without regard to case.
    static bool hasName(const std::vector<std::string>& names, const char* name);

private:
    std::span<const QVParamDef> defs_;
};
