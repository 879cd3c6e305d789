// The walk over the statement tree: call frames, condition chains, loops,
// labels and jumps.
#include <vector>

#include "engine/debug/QVGameDbgThread.h"
#include "engine/run/QVGameEngine.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"
#include "script/QVGameFileVocabulary.h"
#include "script/QVStatement.h"

// The stack must not be empty. The frame is taken off before leaveFrame runs and is destroyed on
// return, so a caller that needs its opener, chain state or reenter flag must copy them before the
// call.
void QVGameEngine::popFrame() {
    std::unique_ptr<QVCallFrame> frame = std::move(stack_.back());
    // Read before the pop, so that the trace shows the same depth on return as on entry: a frame
    // that made the stack 3 deep is traced with 3 both times.
    size_t depth = stack_.size();
    stack_.pop_back();
    leaveFrame(*frame);
    QVStatement* opener = frame->opener;
    // interrupted_ holds raw frame pointers, so the entry has to go before the frame is destroyed.
    interrupted_.erase(opener);
    traceOut("stack return. by item=[%s][%d][%d]", opener ? opener->getTag() : "",
             QVStatement::getLine(opener), static_cast<int>(depth));
    refreshVarWindow();
}

// Walks from a statement to the next one the engine has to run, opening and closing frames on the
// way. The result tells why it stopped: a statement to run, the end of the tree, a used-up slice,
// or 2 or 3 for a stop by the debugger. out is the statement concerned, null at the end.
int QVGameEngine::nextStatement(QVStatement* from, QVStatement*& out, int code, int flags) {
    QVStatement* cur = from;
    int chain = (flags & QVEngineEvent::kChainTaken) ? 1 : 0;
    bool skipDebug = (flags & QVEngineEvent::kSkipDebugCheck) != 0;
    // For these codes the given statement has not had its turn yet, so it is considered itself and
    // not stepped over.
    bool stay = code == QVEngineEvent::kResume || code == QVEngineEvent::kTrigger ||
                code == QVEngineEvent::kNetAccepted;
    for (;;) {
        // 1. Move on, unless the statement itself is to run.
        if (stay) {
            stay = false;
        } else if (cur) {
            cur = cur->next();
        }
        // 2. Past the end of a body: back to its opener.
        while (!cur) {
            if (stack_.empty()) {
                out = nullptr;
                chain_ = 0;
                return kWalkEnd;
            }
            QVCallFrame* top = stack_.back().get();
            cur = top->opener;
            chain = top->chainState;
            bool reenter = top->reenter != 0;
            popFrame();
            // The body just left may have replaced the local labels, as a called function does.
            // They are built again for the function the opener stands in, so that a later jump
            // finds its labels.
            if (cur) indexLabels(QVStatement::findFunctionBody(cur->parent()), false);
            if (!cur) continue;
            if (!reenter) {
                cur = cur->next();
                continue;
            }
            // Two kinds of frame come back to their opener. An @While condition falls through to
            // step 3 and is tested again; the statement a trigger interrupted is returned at once
            // to run again.
            int t = cur->getTypeId();
            if (t != QVStatementType::kCondition && t != QVStatementType::kBlock &&
                t != QVStatementType::kFunc) {
                out = cur;
                chain_ = static_cast<uint8_t>(chain);
                return kWalkStatement;
            }
        }
        // 3. Consider cur, unless the slice is used up: then the walk stops
        // before cur, to consider it first when it goes on. Blocks, loops and
        // calls are considered here too, so a walk that never returns a
        // statement is sliced as well.
        if (sliceUsedUp()) {
            out = cur;
            chain_ = static_cast<uint8_t>(chain);
            // The chain and the debugger skip are packed into flags that this method reads at its
            // start, so the walk can go on with the same state it stopped in.
            walkFlags_ = (skipDebug ? QVEngineEvent::kSkipDebugCheck : 0) |
                         (chain ? QVEngineEvent::kChainTaken : 0);
            return kWalkYield;
        }
        currentLine_ = QVStatement::getLine(cur);
        if (debugger_ && debugWnd_ && !skipDebug) {
            QVDbgCheck check;
            check.show = waitsForInput(cur);
            check.type = cur->getTypeId();
            check.line = currentLine_;
            check.depth = static_cast<int32_t>(stack_.size());
            if (debugger_->checkLine(check)) {
                out = cur;
                // The chain state goes into the result, 3 for a chain already taken and 2 for one
                // that is not; chain_ is left as it was.
                return chain ? 3 : 2;
            }
        }
        // The skip covers one statement only, so the walk gets past the line the debugger stopped
        // on and checks the following ones again.
        skipDebug = false;
        bool isWhile = false;
        bool enter = false;
        QVVarTable* scope = currentScope();
        switch (cur->getTypeId()) {
            case QVStatementType::kCondition: {
                std::string word;
                cur->getString(QVGameParamCond::kPrefix, word);
                // A word with '@' starts a new chain, and any other condition continues the one
                // before it. If the first test fails and the second holds, chain becomes 1 and a
                // third condition without '@' is passed over without being tested.
                bool starts = !word.empty() && word[0] == '@';
                if (starts) {
                    chain = 0;
                    isWhile = plat::text::equalsNoCase(word, "@While");
                }
                if ((starts || chain == 0) && handlers_->testCondition(*scope, *cur)) {
                    enter = true;
                    chain = 1;
                }
                break;
            }
            case QVStatementType::kBlock:
                enter = cur->getFirstChild() != nullptr;
                break;
            case QVStatementType::kFunc: {
                // A call runs its definition in a frame without an outer scope;
                // a definition met in the flow is passed over.
                QVStatement* def = cur;
                std::unique_ptr<QVScreenState> saved;
                if (!callFunction(def, saved, QVStatementType::kFunc)) break;
                auto frame = std::make_unique<QVCallFrame>(global_.get(), nullptr, cur);
                // The arguments are bound with the caller's scope, before the new frame is pushed.
                frame->bindArguments(def, cur, scope, std::move(saved));
                refreshVarWindow();
                frame->chainState = static_cast<uint8_t>(chain);
                stack_.push_back(std::move(frame));
                traceOut("stack enter. by item=[%s][%d][%d]", cur->getTag(), currentLine_,
                         static_cast<int>(stack_.size()));
                indexLabels(def, false);
                cur = def->getFirstChild();
                // The first child is to be considered itself. An empty definition leaves cur null,
                // and the next round pops the frame at once.
                stay = true;
                chain = 0;
                continue;
            }
            default:
                // The chain outlives the statement: a statement between two
                // conditions does not end it.
                out = cur;
                chain_ = static_cast<uint8_t>(chain);
                return kWalkStatement;
        }
        if (!enter) continue;
        // 6. Enter the body in a frame of its own.
        auto frame = std::make_unique<QVCallFrame>(global_.get(), scope, cur);
        // The chain is stored before it is reset for the body. It comes back when the frame is
        // popped, so conditions after this one still know that it was taken.
        frame->chainState = static_cast<uint8_t>(chain);
        frame->reenter = isWhile ? 1 : 0;
        stack_.push_back(std::move(frame));
        traceOut("stack enter. by item=[%s][%d][%d]", cur->getTag(), currentLine_,
                 static_cast<int>(stack_.size()));
        indexLabels(cur, false);
        cur = cur->getFirstChild();
        stay = true;
        chain = 0;
    }
}

// Takes only the direct children of the block; a label nested deeper is not found.
void QVGameEngine::indexInto(QVStatement* block, QVLinkMap& map) {
    std::vector<QVStatement*> children;
    block->getChildren(children);
    for (QVStatement* child : children) {
        std::string id;
        if (child->getTypeId() != QVStatementType::kLabel ||
            !child->getString(QVGameParamLabel::kLabelId, id))
            continue;
        if (map.count(id)) continue;  // the first of two equal labels wins
        map.emplace(id, std::make_unique<QVLinkEntry>(child));
        traceOut("LabelId=%s", id.c_str());
    }
}

void QVGameEngine::indexLabels(QVStatement* block, bool force) {
    if (block && block == root_.get()) {
        labelsBlock_ = block;
        // The labels of the root are collected once and kept, while those of a function are
        // rebuilt whenever another function's body is entered.
        if (globalLabels_.empty()) indexInto(block, globalLabels_);
        return;
    }
    if (block && block != labelsBlock_ && block->getTypeId() == QVStatementType::kBlock &&
        block->parent() && block->parent()->getTypeId() == QVStatementType::kFunc) {
        traceOut("=== Label Reset ===");
        localLabels_.clear();
        labelsBlock_ = block;
        indexInto(block, localLabels_);
        return;
    }
    if (force && block) {
        localLabels_.clear();
        indexInto(block, localLabels_);
    }
}

// Replaces a label that starts with '$' by its value, in the caller's string too. On failure
// current and the stack stay as they were.
bool QVGameEngine::jumpToLabel(std::string& label, QVStatement*& current) {
    if (label.empty()) {
        traceOut("linkID empty.");
        return false;
    }
    if (label[0] == '$') {
        traceOut("linkID variable=%s.", label.c_str());
        currentScope()->replaceByValue(label);
        traceOut("linkID variable(replace)=%s", label.c_str());
        if (label.empty()) return false;
    }
    bool outside = QVStatement::isOutsideFunction(current);
    QVLinkMap& map = outside ? globalLabels_ : localLabels_;
    auto it = map.find(label);
    if (it == map.end()) return false;
    current = it->second->statement;
    if (outside) currentLabel_ = label;
    traceOut("======== jump Label[%s] ========", label.c_str());
    QVStatement* home = outside ? root_.get() : labelsBlock_;
    // Frames above the label's own block are dropped. For a jump out of a loop in a function, the
    // loop's frame goes, while the frames of the function body and of the call stay, so the
    // function still returns to its caller.
    while (!stack_.empty() && stack_.back()->opener != home) {
        QVCallFrame* top = stack_.back().get();
        traceOut("stack return. by item=[%s][%d][%d]", top->opener ? top->opener->getTag() : "",
                 QVStatement::getLine(top->opener), static_cast<int>(stack_.size()));
        // The saved screen state is thrown away and not put back: after a jump the game goes on
        // with the screen as it is.
        top->savedScreen.reset();
        interrupted_.erase(top->opener);
        stack_.pop_back();
    }
    refreshVarWindow();
    return true;
}
