#include "engine/run/QVGameEngine.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/QVEngineMessages.h"
#include "engine/debug/QVGameDbgThread.h"
#include "engine/run/QVDebugText.h"
#include "engine/screen/QVGameWnd.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp932.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "script/QVGameFileVocabulary.h"
#include "script/QVStatement.h"

QVGameEngine* QVGameEngine::s_instance = nullptr;

namespace {

void postDebugText(int kind, int maxLength, const char* format, va_list args) {
    QVGameEngine* engine = QVGameEngine::instance();
    if (!engine || !engine->debugWindow() || maxLength < 0) return;
    std::vector<char> buffer(static_cast<size_t>(maxLength) + 1, '\0');
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    std::string text(buffer.data());
    // Never leave half a double-byte character at the cut.
    size_t end = 0;
    while (end < text.size()) {
        bool lead = plat::text::isLeadByte(static_cast<unsigned char>(text[end]));
        if (lead && end + 1 >= text.size()) break;
        end += lead ? 2 : 1;
    }
    text.resize(end);
    auto record = std::make_unique<QVDebugText>(engine->currentLine(), text, kind);
    QVGameDbgThread* debugger = engine->debugger();
    if (debugger && debugger->running()) {
        debugger->postText(std::move(record));
        return;
    }
    if (plat::postMessage(engine->debugWindow(), WM_QV_DEBUGTEXT, 0,
                          reinterpret_cast<plat::LPARAM>(record.get())))
        record.release();
}

}  // namespace

QVDebugText::~QVDebugText() = default;

void debugPrint(int maxLength, const char* format, ...) {
    va_list args;
    va_start(args, format);
    postDebugText(QVDebugText::kInfo, maxLength, format, args);
    va_end(args);
}

void debugPrintKind(int kind, int maxLength, const char* format, ...) {
    va_list args;
    va_start(args, format);
    postDebugText(kind, maxLength, format, args);
    va_end(args);
}

QVGameEngine::QVGameEngine()
    : handlers_(std::make_unique<QVStatementHandlers>()),
      global_(std::make_unique<QVVarTable>(nullptr, nullptr)),
      music_(std::make_unique<QVGameMusic>()),
      netPlay_(std::make_unique<QVNetPlay>(*this)) {
    handlers_->attach(this);
}

QVGameEngine::~QVGameEngine() {
    if (walkTask_) plat::Ui::cancelIdle(walkTask_);
    // Every set a control made goes while the control's plug-in is loaded:
    // the reports still queued for the game screen would reach the next
    // engine after the plug-in is gone.
    ctrlHost_.destroyAllControls();
    QVGameWnd::dropControlReports(gameWnd_);
    deferred_.clear();
    // Its windows ask the engine for the variables: they go first.
    debugger_.reset();
    debugWnd_ = 0;
    netPlay_.reset();
    while (!stack_.empty()) {
        stack_.back()->savedScreen.reset();
        stack_.pop_back();
    }
    globalLabels_.clear();
    localLabels_.clear();
    global_.reset();
    root_.reset();
}

void QVGameEngine::createInstance() {
    if (!s_instance) s_instance = new QVGameEngine();
}

QVGameEngine* QVGameEngine::instance() {
    return s_instance;
}

void QVGameEngine::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void QVGameEngine::setWindows(plat::HWND mainFrame, plat::HWND gameWnd, plat::HWND debugWnd) {
    mainFrame_ = mainFrame;
    gameWnd_ = gameWnd;
    debugWnd_ = debugWnd;
}

void QVGameEngine::setScript(std::unique_ptr<QVStatement> root) {
    globalLabels_.clear();
    localLabels_.clear();
    // Innermost first: a frame copies its by-reference arguments into the one below.
    while (!stack_.empty()) stack_.pop_back();
    interrupted_.clear();
    waits_.clear();
    waitNames_.clear();
    currentWait_ = nullptr;
    triggers_.clear();
    menuTriggers_.clear();
    current_ = nullptr;
    root_ = std::move(root);
    labelsBlock_ = nullptr;
    indexLabels(root_.get(), false);
    indexFunctions();
}

void QVGameEngine::setHandlers(std::unique_ptr<QVStatementHandlers> handlers) {
    if (!handlers) return;
    handlers_ = std::move(handlers);
    handlers_->attach(this);
}

// Runs a script given with setScript from its first statement, without the
// windows and music of a loaded game (start with windows does that).
bool QVGameEngine::start() {
    if (!root_) return false;
    started_ = 1;
    current_ = root_->getFirstChild();
    currentType_ = current_ ? current_->getTypeId() : 0;
    QVEngineEvent e;
    e.code = QVEngineEvent::kResume;
    return dispatch(e);
}

QVGameWnd* QVGameEngine::gameWindow() const {
    return dynamic_cast<QVGameWnd*>(plat::windowFromHandle(gameWnd_));
}

QVMsgLayout* QVGameEngine::messageLayout() const {
    QVGameWnd* wnd = gameWindow();
    return wnd ? &wnd->messageWindow() : nullptr;
}

void QVGameEngine::postCommand(plat::HWND to, int code, intptr_t arg) const {
    if (to) plat::postMessage(to, WM_QV_COMMAND, static_cast<plat::WPARAM>(code), arg);
}

bool QVGameEngine::dispatch(const QVEngineEvent& event) {
    if (isRunning()) {
        traceOut("engine running. event deferred. code=%d", event.code);
        // A control's set travels with its event; it is freed if the event
        // never runs (the engine ends first).
        auto holder = std::shared_ptr<intptr_t>(
            new intptr_t(event.code == QVEngineEvent::kControl ? event.data : 0),
            [](intptr_t* data) {
                freeParamHolder(*data);
                delete data;
            });
        defer([this, event, holder] {
            QVEngineEvent e = event;
            e.data = *holder;
            *holder = 0;
            runOnce(e);
        });
        return false;
    }
    int result = runOnce(event);
    runDeferred();
    return result != kRefused;
}

void QVGameEngine::defer(std::function<void()> work) {
    deferred_.push_back(std::move(work));
}

void QVGameEngine::runDeferred() {
    // One loop takes them in order; a deferred event whose run yields holds
    // the rest back until that run stops.
    if (runningDeferred_) return;
    runningDeferred_ = true;
    while (!deferred_.empty() && !isRunning()) {
        std::function<void()> next = std::move(deferred_.front());
        deferred_.pop_front();
        next();
    }
    runningDeferred_ = false;
}

int QVGameEngine::runOnce(const QVEngineEvent& event) {
    if (debugger_) debugger_->runStarted();
    if (debugWnd_) plat::postMessage(debugWnd_, WM_QV_ENGINERUN, 0, 0);
    beginSlice();
    running_ = true;
    int result = run(event);
    running_ = false;
    return endSlice(result);
}

void QVGameEngine::beginSlice() {
    // Without a message loop nobody would go on with a yielded walk.
    slicing_ = sliceStatements_ > 0 && plat::Ui::isInitialized();
    sliceCount_ = 0;
    sliceStart_ = plat::Clock::now();
}

bool QVGameEngine::sliceUsedUp() {
    if (!slicing_) return false;
    ++sliceCount_;
    if (sliceCount_ > sliceStatements_) return true;
    // The clock is read now and then; on the virtual clock only the count
    // counts, so a test's slices do not depend on the machine.
    return (sliceCount_ & 63) == 0 && plat::Clock::now() - sliceStart_ >= kSliceMs;
}

int QVGameEngine::endSlice(int result) {
    slicing_ = false;
    if (result == kYielded) {
        walkPending_ = true;
        walkTask_ = plat::Ui::postIdle([this] { continueWalk(); });
        return result;
    }
    refreshVarWindow();
    if (debugger_) debugger_->runEnded(result);
    if (debugWnd_)
        plat::postMessage(debugWnd_, WM_QV_ENGINEDONE, static_cast<plat::WPARAM>(result), 0);
    return result;
}

void QVGameEngine::continueWalk() {
    walkTask_ = 0;
    if (!walkPending_) return;
    walkPending_ = false;
    // The game's windows are gone (the program is ending): so is the game.
    if (gameWnd_ && !plat::isWindow(gameWnd_)) return;
    beginSlice();
    running_ = true;
    int result = walk(QVEngineEvent::kResume, walkFlags_, false, std::string());
    running_ = false;
    endSlice(result);
    runDeferred();
}

int QVGameEngine::run(const QVEngineEvent& event) {
    // A click at the statement the debugger stopped before would go on after
    // it, and the statement would never run.
    if (debugStopped_ &&
        (event.code == QVEngineEvent::kContinue || event.code == QVEngineEvent::kSelect)) {
        traceOut("debugger stopped. event refused. code=%d", event.code);
        return kRefused;
    }
    transition_ = 0;
    if (!passesPreChecks(event)) return kRefused;

    debugStopped_ = false;
    std::string label;
    bool fromCallback = onNetworkEvent(event, label);
    // The debugger's resume says which chain state it stopped in; any other
    // event goes on with the chain where the last walk left it.
    int flags = event.param;
    if (event.code != QVEngineEvent::kResume)
        flags = (flags & ~QVEngineEvent::kChainTaken) | (chain_ ? QVEngineEvent::kChainTaken : 0);
    return walk(event.code, flags, fromCallback, std::move(label));
}

int QVGameEngine::walk(int code, int flags, bool fromCallback, std::string label) {
    bool buttonsCreated = false;
    bool pendingJump = false;
    for (;;) {
        QVStatement* s = nullptr;
        if (fromCallback) {
            // The run starts at the callback's error label.
            fromCallback = false;
            pendingJump = !label.empty();
        }
        if (pendingJump) {
            QVStatement* at = current_;
            if (!jumpToLabel(label, at)) {
                // An empty label (a variable holding "") leaves the run where
                // it stands; only a label that is missing ends the game.
                if (!label.empty()) {
                    traceOut("[%d], linkid nothing. finalize. linkid=%s",
                             QVStatement::getLine(current_), label.c_str());
                    finish(kEndProgram);
                }
                return kFinished;
            }
            // The label itself is the step; the walk goes on after it.
            s = at;
            chain_ = 0;
        } else {
            int r = nextStatement(current_, s, code, flags);
            if (r == kWalkYield) {
                // s is considered first when the walk goes on.
                current_ = s;
                return kYielded;
            }
            if (r == 2 || r == 3) {
                current_ = s;
                debugStopped_ = true;
                debugResumeFlags_ =
                    QVEngineEvent::kSkipDebugCheck | (r == 3 ? QVEngineEvent::kChainTaken : 0);
                traceOut("debug out.");
                return r == 2 ? kDebugStop : kDebugStopChained;
            }
            if (r == kWalkEnd) {
                traceOut("script nothing. finalize.");
                finish(kEndProgram);
                return kFinished;
            }
        }
        flags &= ~(QVEngineEvent::kSkipDebugCheck | QVEngineEvent::kChainTaken);
        if (chain_) flags |= QVEngineEvent::kChainTaken;
        code = QVEngineEvent::kContinue;
        pendingJump = false;
        traceOut("[%s][%d]", s->getTag(), currentLine_);
        bool stop = step(s, pendingJump, label, buttonsCreated);
        current_ = s;
        currentType_ = s->getTypeId();
        if (stop) break;
    }
    if (buttonsCreated) selExec_.showButtons();
    return kStopped;
}

bool QVGameEngine::step(QVStatement*& s, bool& pendingJump, std::string& label,
                        bool& buttonsCreated) {
    switch (s->getTypeId()) {
        case QVStatementType::kMessage:
            return execMessage(s);
        case QVStatementType::kPicture:
            return handlers_->execPicture(*s);
        case QVStatementType::kSelect:
            // Stops even when it made no buttons (a bad count has been
            // traced): only a trigger or another event moves on from there.
            handlers_->execSelect(*s);
            buttonsCreated = true;
            return true;
        case QVStatementType::kLabel:
            if (QVStatement::isOutsideFunction(s))
                s->getString(QVGameParamLabel::kLabelId, currentLabel_);
            return false;
        case QVStatementType::kJump:
            label.clear();
            if (!s->getString(QVGameParamJump::kJumpId, label)) traceOut("data broken. jump.");
            pendingJump = true;
            return false;
        case QVStatementType::kWait:
            return execWait(s);
        case QVStatementType::kVar:
            handlers_->execVarStatement(*currentScope(), *s);
            refreshVarWindow();
            return false;
        case QVStatementType::kMusic:
            musicStep(*s);
            return false;
        case QVStatementType::kControl:
            // Run again after a trigger's function while its control is still
            // awaited: it waits again instead of making the control twice.
            if (awaitedControl_ != 0 && s == awaitingStatement_) return true;
            if (!handlers_->execCustom(*s)) return false;
            if (awaitedControl_ != 0) awaitingStatement_ = s;
            return true;
        case QVStatementType::kData:
            handlers_->execData(*s, currentLine_);
            refreshVarWindow();
            return false;
        case QVStatementType::kSystem: {
            bool loaded = false;
            bool stop = handlers_->execSystem(*s, loaded);
            refreshVarWindow();
            if (loaded) {
                auto it = globalLabels_.find(currentLabel_);
                if (it != globalLabels_.end()) {
                    traceOut("load success. label set=%s", currentLabel_.c_str());
                    s = it->second->statement;
                }
            }
            return stop;
        }
        case QVStatementType::kTrigger:
            handlers_->execTrigger(*s);
            return false;
        case QVStatementType::kNetwork:
            return handlers_->execNetwork(*s, pendingJump, label);
        default:
            return true;
    }
}

void QVGameEngine::musicStep(QVStatement& s) {
    int kind = 0;
    int operation = 0;
    std::string keyword;
    if (!s.getInt(QVGameParamMusic::kKindId, kind) ||
        !s.getInt(QVGameParamMusic::kAction, operation) ||
        !s.getString(QVGameParamMusic::kKeyword, keyword))
        return;
    music_->keywordMusic(keyword.c_str(), operation, kind);
    if (kind == 1 && QVStatement::isOutsideFunction(&s))
        screen_.music = operation == 1 ? keyword : std::string();
}

void QVGameEngine::joinDebugger() {
    if (debugger_) debugger_->join();
    debugWnd_ = 0;
}

void QVGameEngine::debuggerClosed() {
    debugWnd_ = 0;
    if (!debugStopped_ || !gameWnd_) return;
    const uint32_t arg = QVCommand::kSysResume | (static_cast<uint32_t>(debugResumeFlags_) << 16);
    postCommand(gameWnd_, QVCommand::kSystem, static_cast<intptr_t>(arg));
}

void QVGameEngine::refreshVarWindow() {
    if (debugger_) debugger_->refreshVariables();
}

QVVarTable* QVGameEngine::currentScope() {
    return stack_.empty() ? global_.get() : stack_.back().get();
}

bool QVGameEngine::finish(int code) {
    started_ = 0;
    music_->shutdown();
    selExec_.closeButtons();
    ctrlHost_.destroyAllControls();
    postCommand(mainFrame_, QVCommand::kSystem, code);
    return true;
}

bool QVGameEngine::waitsForClick() const {
    // Between the slices of a run nothing waits: current_ is the statement
    // the walk goes on with.
    if (walkPending_) return false;
    if (currentType_ == QVStatementType::kMessage) return true;
    if (currentType_ != QVStatementType::kWait || !current_) return false;
    int count = 0;
    current_->getInt(QVGameParamWait::kWait, count);
    // A count that registers no wait (0, missing or out of range) waits for a click.
    return !isTimedWaitCount(count);
}

bool QVGameEngine::waitsForInput(const QVStatement* statement) const {
    int type = statement ? statement->getTypeId() : currentType_;
    return type == QVStatementType::kMessage || type == QVStatementType::kSelect ||
           type == QVStatementType::kWait;
}
