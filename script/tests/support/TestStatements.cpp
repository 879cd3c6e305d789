#include "TestStatements.h"

#include "platform/text/Cp932.h"
#include "script/StatementFactory.h"

QVStatement* testTypeFactory(int typeId) {
    switch (typeId) {
        case 7:
            return new TestStatement(7, "@DETACHED", QVStatement::kKindDetached);
        case 100:
            return new TestStatement(100, "@ROOT");
        case 101:
            return new TestStatement(101, "@BLOCK");
        case 102:
            return new TestStatement(102, "@FUNC");
        default:
            return createStatementByType(typeId);
    }
}

QVStatement* testKeywordFactory(const char* keyword, const char* paramText) {
    int type = keywordToType(keyword);
    if (type >= 100 && type <= 102) return testTypeFactory(type);
    return createStatementByKeyword(keyword, paramText);
}
