#include "TestStatements.h"

#include <memory>

#include "TreeDump.h"
#include "script/StatementFactory.h"

QVStatement* testTypeFactory(int typeId) {
    if (typeId == 7) return new TestStatement(7, "@DETACHED", QVStatement::kKindDetached);
    return createStatementByType(typeId);
}

QVStatement* testKeywordFactory(const char* keyword, const char* paramText) {
    return createStatementByKeyword(keyword, paramText);
}

LineRead readStatementLine(const char* keyword, const char* params) {
    std::unique_ptr<QVStatement> s(createStatementByKeyword(keyword, params));
    s->addInt(QVStatement::kLineId, 7);
    LineRead r;
    std::string text = params;
    r.ok = s->serializeText(false, text, QVObject::kTextFormByName, &r.error);
    r.values = dumpValues(s.get());
    r.line = QVStatement::getLine(s.get());
    return r;
}
