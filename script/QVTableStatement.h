#pragma once
// A statement class whose parameters are described by one table. Subclass
// constructors call registerDefaults (a virtual call from this constructor
// would not reach the subclass's table).
#include "script/QVParamTable.h"
#include "script/QVStatement.h"

class QVTableStatement : public QVStatement {
public:
    bool registerDefaults() override;
    std::string getParamName(int id) const override;
    int getParamId(const char* name) const override;

protected:
    virtual QVParamTable table() const = 0;
    // Stores the number of a value word; false for a word not in words.
    bool setWord(int id, std::span<const QVValueWord> words, const char* text);
    // "not define parameter. name=" + name when names lack it.
    static bool requireName(const std::vector<std::string>& names, const char* name,
                            std::string* error);
    // The names are exactly one, name; otherwise "not define parameter".
    static bool requireOnly(const std::vector<std::string>& names, const char* name,
                            std::string* error);
};
