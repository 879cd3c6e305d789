/*
 * Carries values into a frame's parameters on entry and back to the caller's variables when the
 * frame goes. bindArguments pairs arguments with parameter names by index and keeps the statements
 * and caller scope that copyBack needs later; bindParams sets no caller scope, so a trigger copies
 * nothing back. These are plain pointers, so they must stay valid until copyBack has run.
 */
#include "engine/run/QVCallFrame.h"

#include "foundation/QVParamSet.h"
#include "foundation/QVParamValue.h"
#include "foundation/TextUtil.h"
#include "script/QVGameFileVocabulary.h"
#include "script/QVStatement.h"

namespace {

int argumentCount(const QVStatement* call) {
    int count = 0;
    if (!call || !call->getInt(QVGameParamFunc::kArgCount, count) || count < 0) return 0;
    return count < QVGameParamFunc::kMaxArgs ? count : QVGameParamFunc::kMaxArgs;
}

}  // namespace

QVCallFrame::~QVCallFrame() {
    copyBack();
}

void QVCallFrame::bindArguments(QVStatement* def, QVStatement* call, QVVarTable* caller,
                                std::unique_ptr<QVScreenState> state) {
    definition = def;
    callStatement = call;
    callerScope = caller;
    savedScreen = std::move(state);
    if (!def || !call || !caller) return;
    int count = argumentCount(call);
    for (int i = 0; i < count; ++i) {
        std::string value;
        call->getString(QVGameParamFunc::kArgBase + i, value);
        // Looked up in the caller, not in this frame: for a call with ($b, $a) to parameters $a
        // and $b, the frame's new $a would otherwise be taken for the caller's.
        caller->replaceByValue(value);
        std::string name;
        def->getString(QVGameParamFunc::kArgBase + i, name);
        define(1, name, value, nullptr, nullptr);
    }
}

void QVCallFrame::bindParams(QVStatement* def, const QVParamSet* set,
                             std::unique_ptr<QVScreenState> state) {
    definition = def;
    savedScreen = std::move(state);
    if (!def || !set) return;
    size_t count = set->size() < static_cast<size_t>(QVGameParamFunc::kMaxArgs)
                       ? set->size()
                       : static_cast<size_t>(QVGameParamFunc::kMaxArgs);
    for (size_t i = 0; i < count; ++i) {
        std::string text;
        if (auto* n = set->get<QVParamInt>(i)) {
            text = fromInt(n->value);
        } else if (auto* s = set->get<QVParamString>(i)) {
            text = s->value;
        } else {
            // A skipped value still uses up its index: after 1, null, 3 the third parameter gets
            // 3.
            continue;
        }
        std::string name;
        def->getString(QVGameParamFunc::kArgBase + static_cast<int>(i), name);
        define(1, name, text, nullptr, nullptr);
    }
}

// If one variable is passed twice, the later parameter's value wins.
void QVCallFrame::copyBack() {
    if (!callerScope || !definition || !callStatement) return;
    int count = argumentCount(callStatement);
    for (int i = 0; i < count; ++i) {
        std::string argument;
        callStatement->getString(QVGameParamFunc::kArgBase + i, argument);
        if (argument.empty() || argument[0] != '$') continue;
        std::string name;
        definition->getString(QVGameParamFunc::kArgBase + i, name);
        // Only this frame's own parameter: a name the function did not take
        // must not reach a variable of some outer scope.
        auto it = entries().find(name);
        if (it == entries().end()) continue;
        callerScope->setString(argument, it->second->valueText());
    }
    // Keeps the destructor from copying a second time after an explicit call.
    callerScope = nullptr;
}
