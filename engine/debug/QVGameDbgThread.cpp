/*
 * Builds a game's two debug windows, hands the engine's calls on to them while they are open, and
 * takes them down. start() makes the variable window first because the debug window is given a
 * pointer to it, and finishes by posting the resume command to the game screen. After the debug
 * window is closed by hand, closed_ makes running() false, so checkLine() answers false until a
 * new start() succeeds.
 */
#include "engine/debug/QVGameDbgThread.h"

#include "engine/QVEngineMessages.h"
#include "engine/debug/QVGameDbgWnd.h"
#include "engine/debug/QVVarDebugWnd.h"
#include "engine/run/QVDebugText.h"
#include "engine/run/QVGameEngine.h"
#include "foundation/QVTraceManager.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"

QVGameDbgThread::QVGameDbgThread(QVGameEngine& engine) : engine_(engine) {}

QVGameDbgThread::~QVGameDbgThread() {
    join();
}

bool QVGameDbgThread::start(plat::HWND frame, plat::HWND owner, const std::string& scriptText,
                            const std::string& fontName) {
    join();
    varWnd_ = std::make_unique<QVVarDebugWnd>([this] { return engine_.currentScope(); });
    if (!varWnd_->create(frame)) {
        traceOut("variable debug window not created.");
        varWnd_.reset();
        return false;
    }
    debugWnd_ = std::make_unique<QVGameDbgWnd>(scriptText, owner, varWnd_.get(), fontName);
    debugWnd_->setClosedHook([this] { windowClosed(); });
    if (!debugWnd_->create()) {
        traceOut("debug window not created.");
        join();
        return false;
    }
    debugWnd_->showWindow(plat::SW_SHOW);
    debugWnd_->updateWindow();
    traceOut("debug window start. lines=%d", debugWnd_->script().count());
    varWnd_->refresh();
    plat::postMessage(owner, WM_QV_COMMAND, QVCommand::kSystem, QVCommand::kSysResume);
    return true;
}

void QVGameDbgThread::join() {
    // The debug window first: it refers to the variable window.
    debugWnd_.reset();
    varWnd_.reset();
    closed_ = false;
}

// Runs inside the debug window's own onClose(), which still uses its object after this returns, so
// neither object is freed here and the variable window is just taken off the screen.
void QVGameDbgThread::windowClosed() {
    if (closed_) return;
    // Set first, so that a call coming back here through the lines below returns at once.
    closed_ = true;
    traceOut("debug window closed.");
    if (varWnd_) varWnd_->destroyWindow();
    engine_.debuggerClosed();
}

void QVGameDbgThread::runStarted() {
    if (running()) debugWnd_->state().runStarted();
}

void QVGameDbgThread::runEnded(int result) {
    if (running()) debugWnd_->state().runEnded(result);
}

bool QVGameDbgThread::checkLine(const QVDbgCheck& check) {
    return running() && debugWnd_->checkLine(check);
}

void QVGameDbgThread::postText(std::unique_ptr<QVDebugText> text) {
    if (running()) debugWnd_->postText(std::move(text));
}

void QVGameDbgThread::refreshVariables() {
    if (varWnd_ && !closed_) varWnd_->refresh();
}

plat::HWND QVGameDbgThread::debugWindow() const {
    return running() ? debugWnd_->handle() : 0;
}
