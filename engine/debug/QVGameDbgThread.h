#pragma once
// The debugger of a game whose compiled file carries its script text: the
// debug window and the variable debug window. The engine owns it and starts
// it when it starts such a game; the shell joins it before the engine goes
// (restart, exit).
//
// Our platform has one user-interface thread, and every window lives on it,
// so both windows run there with the engine: the engine's check before each
// statement is a plain call, and the windows follow the engine by messages
// posted to them. A long run hands the loop back between its slices, so the
// buttons work while it runs and Stop breaks into a script that never waits.
// Nothing here outlives the engine or uses it after join.
//
// The author may close the debug window: the variable window closes with
// it, the engine goes on without a debugger (from a stop as Run would), and
// the objects stay, inert, until join.
#include <memory>
#include <string>

#include "engine/debug/QVDbgState.h"
#include "platform/ui/Types.h"

class QVDebugText;
class QVGameDbgWnd;
class QVGameEngine;
class QVVarDebugWnd;

class QVGameDbgThread {
public:
    explicit QVGameDbgThread(QVGameEngine& engine);
    ~QVGameDbgThread();
    QVGameDbgThread(const QVGameDbgThread&) = delete;
    QVGameDbgThread& operator=(const QVGameDbgThread&) = delete;

    // Creates the variable window (owned by frame) and the debug window over
    // scriptText, then has the game screen (owner) start the first run.
    // False, with nothing left open, when a window cannot be created.
    bool start(plat::HWND frame, plat::HWND owner, const std::string& scriptText,
               const std::string& fontName);
    // Closes both windows; afterwards the debugger stops nothing and shows
    // nothing. Safe to call more than once.
    void join();
    // The windows are up (neither joined nor closed by the author).
    bool running() const { return debugWnd_ != nullptr && !closed_; }

    // The engine's side. A run's start and end change the state at once, so
    // that a button pressed while the run is under way (in a modal loop)
    // sees it; the window follows when its queue reaches the posted notice.
    void runStarted();
    void runEnded(int result);
    bool checkLine(const QVDbgCheck& check);
    void postText(std::unique_ptr<QVDebugText> text);
    // The variables may have changed.
    void refreshVariables();

    plat::HWND debugWindow() const;
    QVGameDbgWnd* debugWnd() const { return debugWnd_.get(); }
    QVVarDebugWnd* varWnd() const { return varWnd_.get(); }

private:
    void windowClosed();

    QVGameEngine& engine_;
    bool closed_ = false;
    std::unique_ptr<QVVarDebugWnd> varWnd_;
    std::unique_ptr<QVGameDbgWnd> debugWnd_;
};
