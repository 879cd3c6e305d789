/*
 * Turns button presses and the engine's reports into one set of state bits, guarded by one lock. A
 * run goes through runStarted, then checkLine before each statement, then runEnded. A button
 * pressed during a run only leaves kStep for a later checkLine to act on; pressed while the engine
 * rests, it answers the flags that resume it.
 */
#include "engine/debug/QVDbgState.h"

#include "engine/run/QVEngineEvent.h"
#include "script/QVStatementTypes.h"

namespace {

// Run results (QVGameEngine::run).
constexpr int kRefused = 0;
constexpr int kDebugStop = 2;
constexpr int kDebugStopChained = 4;

}  // namespace

QVDbgState::CheckResult QVDbgState::checkLine(const QVDbgCheck& check, int32_t breakLine) {
    std::lock_guard<std::mutex> guard(lock_);
    CheckResult r;
    // A breakpoint comes first and stops at a block too; clearing the whole state also drops a
    // pending step, which would otherwise stop the run a second time.
    if (breakpoints_.count(breakLine)) {
        state_ = 0;
        buttons_.stepEnabled = true;
        r.stop = true;
    } else if ((state_ & kStep) && check.type != QVStatementType::kBlock) {
        // The step is used up only here, so it stays pending across blocks until another kind of
        // statement comes.
        state_ &= ~kStep;
        buttons_.stepEnabled = true;
        r.stop = true;
    }
    if (check.show || r.stop) {
        r.showLine = true;
        buttons_.showsRun = true;
        // A statement that waits for the player counts as not running even without a stop, so a
        // step pressed there resumes the engine.
        state_ &= ~kRunning;
    }
    return r;
}

bool QVDbgState::toggleBreakpoint(int32_t line) {
    std::lock_guard<std::mutex> guard(lock_);
    if (breakpoints_.erase(line)) return false;
    breakpoints_.insert(line);
    return true;
}

bool QVDbgState::isBreakpoint(int32_t line) const {
    std::lock_guard<std::mutex> guard(lock_);
    return breakpoints_.count(line) != 0;
}

std::vector<int32_t> QVDbgState::breakpoints() const {
    std::lock_guard<std::mutex> guard(lock_);
    return {breakpoints_.begin(), breakpoints_.end()};
}

// Called with the lock already held; taking it again here would deadlock, as std::mutex is not
// recursive. A step after a chained stop finds state 4 | 1 = 5, answers both flags and leaves 7.
int QVDbgState::resume() {
    const int flags = (state_ & kChainedStop)
                          ? QVEngineEvent::kSkipDebugCheck | QVEngineEvent::kChainTaken
                          : QVEngineEvent::kSkipDebugCheck;
    state_ |= kRunning;
    return flags;
}

int QVDbgState::step() {
    std::lock_guard<std::mutex> guard(lock_);
    state_ |= kStep;
    buttons_.stepEnabled = false;
    // While the engine runs (between the slices of a long run) the step is
    // its stop before the next statement; a resume then would go on past it.
    if (state_ & kRunning) {
        buttons_.showsRun = true;
        return 0;
    }
    return resume();
}

int QVDbgState::runOrStop() {
    std::lock_guard<std::mutex> guard(lock_);
    if (state_ & kRunning) {
        // The engine stops before its next statement.
        buttons_.showsRun = true;
        state_ |= kStep;
        return 0;
    }
    state_ = 0;
    buttons_.showsRun = false;
    return resume();
}

void QVDbgState::runStarted() {
    std::lock_guard<std::mutex> guard(lock_);
    stateBeforeRun_ = state_;
    buttonsBeforeRun_ = buttons_;
    buttons_.stepEnabled = true;
    buttons_.runEnabled = true;
    // Added to the other bits, so a step asked for before the resume is still pending at the first
    // check.
    state_ |= kRunning;
    buttons_.showsRun = false;
}

void QVDbgState::runEnded(int result) {
    std::lock_guard<std::mutex> guard(lock_);
    if (result == kRefused) {
        state_ = stateBeforeRun_;
        buttons_ = buttonsBeforeRun_;
        return;
    }
    // Either debug stop leaves both buttons usable. With any other result there is nothing to
    // resume, so both are disabled.
    state_ = 0;
    buttons_.showsRun = true;
    if (result == kDebugStopChained) {
        state_ = kChainedStop;
    } else if (result != kDebugStop) {
        buttons_.stepEnabled = false;
        buttons_.runEnabled = false;
    }
}

uint32_t QVDbgState::state() const {
    std::lock_guard<std::mutex> guard(lock_);
    return state_;
}

QVDbgState::Buttons QVDbgState::buttons() const {
    std::lock_guard<std::mutex> guard(lock_);
    return buttons_;
}
