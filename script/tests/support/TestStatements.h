#pragma once
// A statement of any type, tag and kind that keeps every stored id, for tree
// tests that need shapes no statement class has (a detached record), and the
// factories the tests read trees with.
#include <string>

#include "script/QVStatement.h"

class TestStatement : public QVStatement {
public:
    TestStatement(int type, const char* tag, int kind = kKindPlain)
        : type_(type), tag_(tag), kind_(kind) {}

    bool registerDefaults() override { return true; }
    std::string getParamName(int id) const override { return {}; }
    int getParamId(const char* name) const override { return 0; }
    int getTypeId() const override { return type_; }
    const char* getTag() const override { return tag_; }
    int getKind() const override { return kind_; }
    // Tests store arbitrary ids; the binary reader must keep them.
    bool acceptsStoredId(int id) const override { return true; }

private:
    int type_;
    const char* tag_;
    int kind_;
};

// The real factories, plus a detached test record of type 7.
QVStatement* testKeywordFactory(const char* keyword, const char* paramText);
QVStatement* testTypeFactory(int typeId);

// One statement line's parameter text read as the script reader reads it
// (line 7 set first): the result, the error text and the stored values in
// the form of dumpValues.
struct LineRead {
    bool ok;
    std::string error;
    std::string values;
    int line;  // the line number after reading
};
LineRead readStatementLine(const char* keyword, const char* params);
