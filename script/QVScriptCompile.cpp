// Compiling the line records of a script into statements (QVScriptSource).
#include <algorithm>

#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/CondParser.h"
#include "script/QVCondNode.h"
#include "script/QVScriptSource.h"

namespace {

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

class NestingGuard {
public:
    explicit NestingGuard(int& depth) : depth_(depth) { ++depth_; }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& depth_;
};

}  // namespace

bool QVScriptSource::compileStatement(int index, const char* keyword, std::string& paramText,
                                      QVStatement* parent, QVStatement*& previous,
                                      std::string* error, QVStatement** out) {
    if (plat::text::equalsNoCase(keyword, keyword_) && paramText.empty()) return true;
    if (!isHeld(index)) {
        traceOut("invalid cursel. cursel=%d/all data=%d, %s,%s", index, recordCount(), keyword,
                 paramText.c_str());
        return false;
    }
    const QVLineRecord& record = recordAt(index);
    QVStatement* statement = factory_ ? factory_(keyword, paramText.c_str()) : nullptr;
    if (!statement)
        return fail(error, plat::format("object create error. invalid id=%s\nLine(%d):", keyword,
                                        record.line));
    statement->addInt(QVStatement::kLineId, record.line);
    std::string reason;
    if (!statement->serializeText(false, paramText, QVObject::kTextFormByName, &reason)) {
        delete statement;
        return fail(error,
                    plat::format("Line(%d):%s\n", record.line, textOf(record).c_str()) + reason);
    }
    if (!parent->addStatement(statement)) {
        delete statement;
        return fail(error, plat::format("condition multiple set.\nLine(%d)%s", record.line,
                                        textOf(record).c_str()));
    }
    QVStatement::linkNext(previous, statement);
    statement->setParent(parent);
    if (out) *out = statement;
    return true;
}

bool QVScriptSource::flushMessage(int index, PendingMessage& message, QVStatement* parent,
                                  QVStatement*& previous, std::string* error) {
    bool ok =
        compileStatement(index, keyword_.c_str(), message.text, parent, previous, error, nullptr);
    message.text.clear();
    message.lines = 0;
    return ok;
}

bool QVScriptSource::compileBody(int index, QVStatement* container, std::string* error,
                                 int& bodyEnd) {
    // A container needs a record to take as its body: the script must not end
    // here, and the "}" that closes the enclosing block is no body.
    const QVLineRecord& record = recordAt(index);
    if (index + 1 >= recordCount() || startsWith(index + 1, '}'))
        return fail(error, plat::format("statement body nothing.\nLine(%d)%s", record.line,
                                        textOf(record).c_str()));
    bodyEnd = index + 1;
    return compileRange(index + 1, index + 2, container, error, &bodyEnd);
}

bool QVScriptSource::compileBlock(int index, QVStatement* parent, QVStatement*& previous,
                                  std::string* error, int& end) {
    const QVLineRecord& record = recordAt(index);
    end = findBlockEnd(index + 1);
    if (end < 0)
        return fail(error, plat::format("block statment pare nothing.\nLine(%d)%s", record.line,
                                        textOf(record).c_str()));
    QVStatement* block = factory_ ? factory_("BLOCK", "") : nullptr;
    if (!block)
        return fail(error, plat::format("object create error. invalid id=%s\nLine(%d):", "BLOCK",
                                        record.line));
    block->addInt(QVStatement::kLineId, record.line);
    if (!parent->addStatement(block)) {
        delete block;
        return fail(error, plat::format("condition multiple set.\nLine(%d)%s", record.line,
                                        textOf(record).c_str()));
    }
    block->setParent(parent);
    QVStatement::linkNext(previous, block);
    return compileRange(index + 1, end, block, error, nullptr);
}

bool QVScriptSource::compileCondition(int index, QVStatement* parent, QVStatement*& previous,
                                      std::string* error, int& end) {
    const QVLineRecord& record = recordAt(index);
    QVCondNode* condition = parseCondition(textOf(record), factory_, nullptr);
    if (!condition)
        return fail(error, plat::format("invalid condition statement.\nLine(%d)%s", record.line,
                                        textOf(record).c_str()));
    condition->addInt(QVStatement::kLineId, record.line);
    if (!parent->addStatement(condition)) {
        delete condition;
        return fail(error, plat::format("condition multiple set.\nLine(%d)%s", record.line,
                                        textOf(record).c_str()));
    }
    condition->setParent(parent);
    QVStatement::linkNext(previous, condition);
    return compileBody(index, condition, error, end);
}

bool QVScriptSource::compileRange(int from, int to, QVStatement* parent, std::string* error,
                                  int* last) {
    NestingGuard nesting(nesting_);
    if (nesting_ > kMaxNesting) {
        std::string text;
        recordText(from, text);
        int line = isHeld(from) ? recordAt(from).line : 0;
        return fail(error, plat::format("nesting too deep.\nLine(%d)%s", line, text.c_str()));
    }
    if (!parent) return false;
    PendingMessage message;
    QVStatement* previous = nullptr;
    int end = from;
    for (int i = std::max(from, 0); i < to && i < recordCount(); i = end + 1) {
        // What lies before this record, or before a message still gathering,
        // is compiled: nothing reads it again.
        releaseBefore(message.text.empty() ? i : std::min(i, message.index));
        end = i;
        if (startsWith(i, '{')) {
            if (!flushMessage(message.index, message, parent, previous, error) ||
                !compileBlock(i, parent, previous, error, end))
                return false;
        } else if (startsWith(i, '(')) {
            if (!flushMessage(message.index, message, parent, previous, error) ||
                !compileCondition(i, parent, previous, error, end))
                return false;
        } else {
            std::string text(recordView(i));
            trimLeftSet(text, L" \t");
            trimRightSet(text, L" \t");
            if (!text.empty()) {
                bool statementLine = text[0] == '@';
                trimLeftChar(text, L'@');
                std::string keyword, params;
                if (statementLine && splitAtFirst(text.c_str(), " ", keyword, params)) {
                    QVStatement* statement = nullptr;
                    if (!flushMessage(message.index, message, parent, previous, error) ||
                        !compileStatement(i, keyword.c_str(), params, parent, previous, error,
                                          &statement))
                        return false;
                    if (statement && statement->getKind() == QVStatement::kKindContainer &&
                        !compileBody(i, statement, error, end))
                        return false;
                } else {
                    bool goesOn = continueMessage(message.lines, text);
                    message.text += text;
                    message.text += '\n';
                    if (goesOn) {
                        ++message.lines;
                        message.index = i;
                    } else if (!flushMessage(i, message, parent, previous, error)) {
                        return false;
                    }
                }
            }
        }
        if (last) *last = end;
    }
    return flushMessage(message.index, message, parent, previous, error);
}
