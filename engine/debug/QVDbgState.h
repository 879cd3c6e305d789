#pragma once
// What the debugger shares with the engine: the breakpoints and the run state,
// and the look of the Step and Stop/Run buttons that follows from them. Every
// operation takes the lock, changes this state only and answers what the
// caller is to do; the caller updates its windows after the lock is released,
// so no window call ever waits under it.
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

// What the engine tells the debugger before each statement.
struct QVDbgCheck {
    bool show = false;  // the statement waits for the player
    int32_t type = 0;
    int32_t line = 0;  // the statement's line, as the engine reports it
    int32_t depth = 0;
};

class QVDbgState {
public:
    static constexpr uint32_t kStep = 1;         // stop before the next statement
    static constexpr uint32_t kRunning = 2;      // the engine is running
    static constexpr uint32_t kChainedStop = 4;  // the last run stopped inside a taken chain

    struct Buttons {
        bool stepEnabled = false;
        bool runEnabled = false;
        bool showsRun = false;  // the Stop/Run button reads "Run"
        bool operator==(const Buttons&) const = default;
    };
    struct CheckResult {
        bool stop = false;
        bool showLine = false;
    };

    // breakLine: the line the statement's breakpoint is kept under.
    CheckResult checkLine(const QVDbgCheck& check, int32_t breakLine);
    // Answers whether the line now holds a breakpoint.
    bool toggleBreakpoint(int32_t line);
    bool isBreakpoint(int32_t line) const;
    std::vector<int32_t> breakpoints() const;

    // The buttons. Each answers the resume flags to post to the game screen
    // (QVEngineEvent's bits), or 0 when the engine is not to be resumed.
    // Step and Stop pressed while the engine runs stop it before its next
    // statement that is not a block.
    int step();
    int runOrStop();
    // The engine starts and ends a run. A refused event changed nothing in
    // the engine, so its end puts the state back as it was before its start.
    void runStarted();
    void runEnded(int result);

    uint32_t state() const;
    Buttons buttons() const;

private:
    int resume();

    mutable std::mutex lock_;
    std::set<int32_t> breakpoints_;
    // The first run starts as soon as the debugger is up.
    uint32_t state_ = kRunning;
    Buttons buttons_{true, true, false};
    uint32_t stateBeforeRun_ = 0;
    Buttons buttonsBeforeRun_;
};
