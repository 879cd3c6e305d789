// Which event ends which wait, the pre-checks of an event, and the two
// statements that wait for the player here: the message and the timed wait.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/QVEngineMessages.h"
#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "foundation/QVMessages.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVTraceManager.h"
#include "script/QVGameFileVocabulary.h"
#include "script/QVStatement.h"
#include "script/StatementText.h"

void freeParamHolder(QVParamHolder* holder) {
    if (!holder) return;
    delete holder->set;
    delete holder;
}

bool QVGameEngine::passesPreChecks(const QVEngineEvent& event) {
    if (!checkWaitEvent(event) || onSelection(event) == QVSelExec::Outcome::kRefused) {
        // A refused control report still frees its set.
        if (event.code == QVEngineEvent::kControl) freeParamHolder(event.data);
        return false;
    }
    return checkCtrlEvent(event);
}

bool QVGameEngine::checkWaitEvent(const QVEngineEvent& event) {
    if (event.code != QVEngineEvent::kWaitElapsed) return true;
    if (!currentWait_) return false;
    if (current_ == currentWait_) {
        removeWait(currentWait_);
        return true;
    }
    // The wait elapsed while a trigger function ran: its statement is not to
    // run again when the trigger returns, and it is over, so that reaching it
    // again later waits anew instead of for a timer that already ran.
    QVStatement* elapsed = currentWait_;
    auto it = interrupted_.find(elapsed);
    if (it != interrupted_.end() && it->second) it->second->reenter = 0;
    removeWait(elapsed);
    return false;
}

QVSelExec::Outcome QVGameEngine::onSelection(const QVEngineEvent& event) {
    if (currentType_ != QVStatementType::kSelect) return QVSelExec::Outcome::kTaken;
    return selExec_.onSelection(current_, event);
}

bool QVGameEngine::checkCtrlEvent(const QVEngineEvent& event) {
    if (event.code != QVEngineEvent::kControl) return true;
    auto* holder = reinterpret_cast<QVParamHolder*>(event.data);
    if (awaitedControl_ != 0 && event.id == awaitedControl_) {
        if (holder && holder->set) currentScope()->applyParams(*holder->set);
        awaitedControl_ = 0;
        awaitingStatement_ = nullptr;
    }
    freeParamHolder(event.data);
    return true;
}

bool QVGameEngine::execMessage(QVStatement* s) {
    QVGameWnd* wnd = gameWindow();
    QVMsgWnd* msg = wnd ? &wnd->messageWindow() : nullptr;
    // A message reached while the page before still reveals (a statement in
    // between ended the wait) shows that page whole and then its own text.
    if (msg && !msg->isRevealDone()) {
        traceOut("running msgview. page completed.");
        msg->setDisplayMode(QVMsgLayout::kModeAll);
        msg->setRevealing(false);
    }
    int mode = 1;
    s->getInt(QVGameParamMsg::kMode, mode);
    if (mode == 3) return true;
    std::string text;
    if (mode == 2) {
        s->getString(QVGameParamMsg::kVarStr, text);
        currentScope()->replaceByValue(text);
        replaceBreakTags(text);
    } else {
        s->getString(QVGameParamMsg::kMessage, text);
    }
    if (text.empty()) {
        traceOut("msg empty.");
        return false;
    }
    if (!msg) {
        traceOut("msgview nothing.");
    } else {
        if (!msg->setText(text.c_str(), 0, 0))
            traceOut("[%d], msg does not fit. shown in part.", QVStatement::getLine(s));
        msg->setDisplayMode(QVMsgLayout::kModeTypewriter);
    }
    postCommand(gameWnd_, QVCommand::kMessage, 0);
    screen_.messageShown = true;
    return true;
}

bool QVGameEngine::execWait(QVStatement* s) {
    int mode = 0;
    s->getInt(QVGameParamWait::kMode, mode);
    std::string name;
    s->getString(QVGameParamWait::kName, name);
    if (mode == QVGameParamWait::kModeSignal) {
        QVStatement* w = currentWait_;
        if (!name.empty()) {
            auto it = waitNames_.find(name);
            w = it != waitNames_.end() ? it->second : nullptr;
        }
        if (!w) {
            traceOut("not waiting.");
            return false;
        }
        // The interrupted wait is not to run again when the trigger returns.
        auto frame = interrupted_.find(w);
        if (frame != interrupted_.end() && frame->second) frame->second->reenter = 0;
        removeWait(w);
        return false;
    }
    if (mode != 0) return true;
    int count = 0;
    s->getInt(QVGameParamWait::kWait, count);
    if (count == 0) return true;
    if (!isTimedWaitCount(count)) {
        // Registers nothing: the statement waits for a click as a count of 0 does.
        traceOut("[%d], wait out of range. count=%d", QVStatement::getLine(s), count);
        return true;
    }
    if (s == currentWait_) {
        traceOut("already wait.");
        return true;
    }
    waits_.push_front(s);
    if (!name.empty()) waitNames_[name] = s;
    currentWait_ = s;
    if (count > 0) {
        int64_t ms = static_cast<int64_t>(count) * waitUnit_;
        if (ms > std::numeric_limits<int32_t>::max()) ms = std::numeric_limits<int32_t>::max();
        if (ms < 1) ms = 1;
        postCommand(gameWnd_, QVCommand::kWait, static_cast<intptr_t>(ms));
    }
    return true;
}

void QVGameEngine::removeWait(QVStatement* w) {
    for (auto it = waitNames_.begin(); it != waitNames_.end();) {
        if (it->second == w)
            it = waitNames_.erase(it);
        else
            ++it;
    }
    waits_.erase(std::remove(waits_.begin(), waits_.end(), w), waits_.end());
    if (currentWait_ == w) currentWait_ = waits_.empty() ? nullptr : waits_.front();
}
