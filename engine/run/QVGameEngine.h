#pragma once
// Runs a compiled script statement by statement on the user-interface thread.
// It never blocks: each event handed to dispatch runs statements until one
// waits, and between events the engine keeps where it stands (the current
// statement, the call frames, the label maps and the waits). A run that goes
// on long without waiting is cut into slices, between which the message loop
// has its turn; what arrives meanwhile waits until the run stops.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/QVEngineMessages.h"
#include "engine/controls/QVCtrlHost.h"
#include "engine/data/QVDataExec.h"
#include "engine/gen/QVGameGenerator.h"
#include "engine/music/QVGameMusic.h"
#include "engine/net/QVNetPlay.h"
#include "engine/run/QVCallFrame.h"
#include "engine/run/QVEngineEvent.h"
#include "engine/run/QVGameDefinition.h"
#include "engine/run/QVGameEngineSite.h"
#include "engine/run/QVGameSources.h"
#include "engine/run/QVLinkEntry.h"
#include "engine/run/QVStatementHandlers.h"
#include "engine/screen/QVScreenState.h"
#include "engine/select/QVSelExec.h"
#include "engine/vars/QVVarTable.h"
#include "platform/ui/Types.h"

class QVStatement;
class QVDib;
class QVGameDbgThread;
struct QVDataBlob;
class QVIniFile;
class QVGameWnd;
class QVMsgLayout;

class QVGameEngine {
public:
    // run results
    static constexpr int kRefused = 0;
    static constexpr int kStopped = 1;
    static constexpr int kDebugStop = 2;
    static constexpr int kFinished = 3;
    static constexpr int kDebugStopChained = 4;
    // The walk used up its slice and goes on at the message loop's next idle
    // moment (only runs that dispatch starts are sliced).
    static constexpr int kYielded = 5;
    // nextStatement results
    static constexpr int kWalkStatement = 1;
    static constexpr int kWalkYield = 5;
    static constexpr int kWalkEnd = 9;
    // A walk's slice: at most this many statements considered, or about this
    // many milliseconds, before the loop handles its windows, input, timers,
    // signals and the debugger's buttons.
    static constexpr uint32_t kSliceStatements = 2000;
    static constexpr uint32_t kSliceMs = 20;
    // Call frames a function call may reach; a call beyond them is passed
    // over as a call of a missing function is, so that endless recursion
    // cannot eat the memory.
    static constexpr size_t kMaxCallDepth = 10000;
    // finish codes
    static constexpr int kEndProgram = QVCommand::kSysEndProgram;
    static constexpr int kRestart = QVCommand::kSysRestart;
    static constexpr int kMaxTimedWait = 600;
    // 1 to 600 wait units, or -1 until ended; any other count waits for a click.
    static constexpr bool isTimedWaitCount(int count) {
        return count == -1 || (count >= 1 && count <= kMaxTimedWait);
    }

    static void createInstance();
    static QVGameEngine* instance();
    static void destroyInstance();

    // The running game's windows (none owned); 0 where there is none.
    void setWindows(plat::HWND mainFrame, plat::HWND gameWnd, plat::HWND debugWnd = 0);
    // Takes the root statement (type 100) and indexes its labels.
    void setScript(std::unique_ptr<QVStatement> root);
    void setHandlers(std::unique_ptr<QVStatementHandlers> handlers);
    void setWaitUnit(int32_t ms) { waitUnit_ = ms; }
    // Starts at the root's first statement and runs to the first wait.
    bool start();
    // Writes one setting (section without brackets) back to the game
    // definition's file; only the shell knows that file.
    using DefinitionWriter =
        std::function<bool(const char* section, const char* key, const char* value)>;
    // Reads the game definition (not owned; it must outlive the engine) and
    // the compiled game file of folder.
    bool loadGame(const QVIniFile* definition, const std::string& folder,
                  DefinitionWriter writeBack = {});
    // With "ShortCut" "ON": the game's two launcher entries, once.
    void createShortcut();
    // The "-gen" action (QVGameGenerator).
    static bool generateGameFile(const std::string& folder, const std::string& scriptFile,
                                 const QVGenSettings& settings, const QVIniFile* definition,
                                 std::string& error, bool debug, QVGenResult* result = nullptr) {
        return QVGameGenerator::generate(folder, scriptFile, settings, definition, error, debug,
                                         result);
    }
    // Links the windows and has the game screen start the first run.
    bool start(plat::HWND mainFrame, plat::HWND gameWnd, plat::HWND netWnd);
    const QVGameDefinition& definition() const { return definition_; }
    const std::string& appId() const { return appId_; }
    const std::string& title() const { return title_; }
    // The application's font name, which selection buttons take.
    void setFontName(std::string name) { fontName_ = std::move(name); }
    const std::string& fontName() const { return fontName_; }
    const std::string& author() const { return author_; }
    const std::string& playerListUrl() const { return playerListUrl_; }
    // The game's player-list server ("NetURL"); loading a game sets it.
    void setPlayerListUrl(std::string url) { playerListUrl_ = std::move(url); }
    int32_t waitUnit() const { return waitUnit_; }
    int32_t buttonVisual() const { return buttonVisual_; }
    uint32_t buttonColour(int index) const { return buttonColors_[index == 0 ? 0 : 1]; }

    bool dispatch(const QVEngineEvent& event);
    int run(const QVEngineEvent& event);
    // Statements a slice of a dispatched run considers at most (0: no
    // slices); for tests, which show the results do not depend on it.
    void setSliceStatements(uint32_t count) { sliceStatements_ = count; }
    // A dispatched run is under way (in a statement or between its slices):
    // events and triggers wait until it stops.
    bool isRunning() const { return running_ || walkPending_; }
    int nextStatement(QVStatement* from, QVStatement*& out, int code, int flags);
    QVVarTable* currentScope();
    bool finish(int code);

    bool waitsForClick() const;
    bool waitsForInput(const QVStatement* statement = nullptr) const;
    bool resumeAfterEffect() const { return transition_ != 0; }
    void setTransitionStarted() { transition_ = 1; }
    void setAwaitedControl(int32_t id) {
        awaitedControl_ = id;
        if (!id) awaitingStatement_ = nullptr;
    }

    void indexLabels(QVStatement* block, bool force);
    bool jumpToLabel(std::string& label, QVStatement*& current);
    bool jumpToCurrentLabel(std::string& label) { return jumpToLabel(label, current_); }

    // Pre-checks of one event; false refuses it.
    bool checkWaitEvent(const QVEngineEvent& event);
    QVSelExec::Outcome onSelection(const QVEngineEvent& event);
    bool checkCtrlEvent(const QVEngineEvent& event);
    bool onNetworkEvent(const QVEngineEvent& event, std::string& label);
    // The network statement; pendingJump with label when a message could not
    // be sent and a callback's error label is set up.
    bool execNetwork(QVStatement& statement, bool& pendingJump, std::string& label);
    QVNetPlay& netPlay() { return *netPlay_; }
    // The error label of the network callback function that ran last; "" when none.
    std::string netErrorLabel() const { return netCallback_ ? netCallback_->label : std::string(); }
    // The three refusing checks in their order. Only they refuse: any other
    // event moves the run on, whatever the current statement waits for.
    bool passesPreChecks(const QVEngineEvent& event);

    // Pictures and data blocks by name from the game's sources.
    bool loadPicture(QVDib& target, const std::string& name) const {
        return sources_.loadPicture(target, name);
    }
    bool loadBinary(QVBinaryData& out, const std::string& id) const {
        return sources_.loadBinary(out, id);
    }
    QVGameSources& sources() { return sources_; }
    const QVGameSources& sources() const { return sources_; }

    bool execMessage(QVStatement* statement);
    void removeWait(QVStatement* wait);

    // Function calls and triggers. callFunction turns s into the definition
    // to run (kind 102 a call, 103 a trigger's callback); false passes it over.
    bool callFunction(QVStatement*& s, std::unique_ptr<QVScreenState>& state, int kind);
    void leaveFrame(QVCallFrame& frame);
    void restoreScreenState(const QVScreenState& state);
    // The system statement; loaded is set when the run is to go on at the
    // current label (a slot was loaded).
    bool execSystem(QVStatement& statement, bool& loaded);
    void loadSlot(int32_t slot, bool fixed, bool& loaded, bool& restart);
    std::string saveFilePath() const;
    // The application's flags (bit 0: the per-game save file), which outlive
    // every engine; without them the engine keeps the switch itself.
    // Registers (true) or forgets a window as the main frame's modeless one.
    using ModelessHook = std::function<void(plat::HWND window, bool add)>;
    void setModelessHook(ModelessHook hook) { modelessHook_ = std::move(hook); }
    void registerModeless(plat::HWND window, bool add) {
        if (modelessHook_) modelessHook_(window, add);
    }
    // Gives the game pad a window to send its keys to, or stops it (0); the
    // application owns the pad and outlives every engine.
    using GamePadHook = std::function<void(plat::HWND window)>;
    void setGamePadHook(GamePadHook hook) { gamePadHook_ = std::move(hook); }
    void setGamePadWindow(plat::HWND window) {
        if (gamePadHook_) gamePadHook_(window);
    }
    static constexpr uint32_t kAppPerGameSave = 1;
    void setAppFlags(uint32_t* flags) { appFlags_ = flags; }
    bool perGameSave() const {
        return appFlags_ ? (*appFlags_ & kAppPerGameSave) != 0 : perGameSave_;
    }
    void setPerGameSave(bool on);
    // Registers a menu item, control or network trigger; the run goes on.
    bool execTrigger(QVStatement& statement);
    // Runs the function linked to name; the holder (and its set) is freed in any case.
    bool fireTrigger(const std::string& name, QVParamHolder* holder);
    // A menu command of an item a trigger statement appended.
    bool fireMenuTrigger(uint32_t id);
    // Runs the function linked to "#NetTrigger" with the received payload
    // (null: none) unpacked in the current scope; the payload stays the
    // caller's. False when nothing ran.
    bool fireNetTrigger(int code, const QVDataBlob* payload);
    bool hasFunction(const std::string& name) const { return functions_.count(name) != 0; }
    size_t menuTriggerCount() const { return menuTriggers_.size(); }
    // The picture statement: true when a transition started (the run stops).
    bool execPicture(QVStatement& statement);
    void setLayerSpec(int layer, int32_t type, const std::string& file, int32_t x, int32_t y,
                      QVLayerSpec& out);
    bool execWait(QVStatement* statement);

    QVStatement* root() const { return root_.get(); }
    QVStatement* currentStatement() const { return current_; }
    int32_t currentType() const { return currentType_; }
    int32_t currentLine() const { return currentLine_; }
    size_t callDepth() const { return stack_.size(); }
    const std::string& currentLabel() const { return currentLabel_; }
    const QVScreenState& screenState() const { return screen_; }
    QVVarTable& globalScope() { return *global_; }
    QVStatement* currentWait() const { return currentWait_; }
    int32_t awaitedControl() const { return awaitedControl_; }
    bool isStarted() const { return started_ != 0; }
    plat::HWND debugWindow() const { return debugWnd_; }
    // The debugger of a game that carries its script text; null otherwise.
    QVGameDbgThread* debugger() const { return debugger_.get(); }
    // Closes the debugger's windows; the engine goes on without them.
    void joinDebugger();
    // The author closed the debug window: the game goes on without the
    // debugger, from a stop as the debugger's Run would go on.
    void debuggerClosed();
    // The variables may have changed: the variable window reads them again.
    void refreshVarWindow();
    plat::HWND gameWindowHandle() const { return gameWnd_; }
    QVGameMusic& music() { return *music_; }
    QVDataExec& dataExec() { return dataExec_; }
    QVCtrlHost& ctrlHost() { return ctrlHost_; }
    QVSelExec& selExec() { return selExec_; }
    plat::HWND netWindowHandle() const { return netWnd_; }
    void setNetWindow(plat::HWND window) { netWnd_ = window; }
    // Where qvs_music.ini and the "Music" folder lie (the program's folder by
    // default); takes effect before the game starts.
    void setProgramFolder(const std::string& folder) {
        music_ = std::make_unique<QVGameMusic>(folder);
    }

private:
    QVGameEngine();
    ~QVGameEngine();
    QVGameEngine(const QVGameEngine&) = delete;
    QVGameEngine& operator=(const QVGameEngine&) = delete;

    int runOnce(const QVEngineEvent& event);
    // The walk of one run from its first step (code and flags as the event
    // gave them), until a statement stops it, the script ends, the debugger
    // stops it or its slice is used up.
    int walk(int code, int flags, bool fromCallback, std::string label);
    void beginSlice();
    // True (counting the statement) when the slice has no room for another.
    bool sliceUsedUp();
    // After a run or a slice: a yield queues the next slice, anything else
    // ends the run for the debugger.
    int endSlice(int result);
    void continueWalk();
    // Runs what waited for the run to stop, until one of them yields.
    void runDeferred();
    void defer(std::function<void()> work);
    // One statement's step; answers whether the run stops there.
    bool step(QVStatement*& s, bool& pendingJump, std::string& label, bool& buttonsCreated);
    void musicStep(QVStatement& s);
    void indexFunctions();
    void saveSlot(int32_t slot, QVStatement& s);
    void readSlotLabels();
    DefinitionWriter writeBack_;
    void loadSources(const std::string& folder);
    bool readGameFile(const std::string& folder);
    void readRootValues();
    // False, told to the trace and the script author, when s's callback function is missing.
    bool hasCallback(QVStatement& s) const;
    bool registerLink(QVStatement& s, const std::string& name);
    plat::HWND controlWindow(int32_t id);
    // The steps every trigger shares once its function def is known: a frame
    // over the global scope with the set's values as parameters, registered
    // for the interrupted statement, and the run from def's body. A control's
    // trigger gives its name, so that the function may disable or hide it.
    void enterTrigger(QVStatement* def, const QVParamSet* set, std::unique_ptr<QVScreenState> state,
                      const std::string* controlName, const std::string& traceText);
    void keepOnScreen(const std::array<QVLayerSpec, 3>& requests);
    void popFrame();
    void indexInto(QVStatement* block, QVLinkMap& map);
    QVGameWnd* gameWindow() const;
    QVMsgLayout* messageLayout() const;
    void postCommand(plat::HWND to, int code, intptr_t arg) const;

    static QVGameEngine* s_instance;

    plat::HWND mainFrame_ = 0;
    plat::HWND gameWnd_ = 0;
    plat::HWND debugWnd_ = 0;
    QVGameSources sources_;
    QVGameDefinition definition_;
    plat::HWND netWnd_ = 0;
    std::string appId_;
    std::string title_;
    std::string fontName_ = "ＭＳ ゴシック";
    std::string author_;
    std::string playerListUrl_;
    int32_t buttonVisual_ = 0;
    bool perGameSave_ = false;
    uint32_t* appFlags_ = nullptr;
    ModelessHook modelessHook_;
    GamePadHook gamePadHook_;
    uint32_t buttonColors_[2] = {0, 0};
    std::unique_ptr<QVStatement> root_;
    std::unique_ptr<QVStatementHandlers> handlers_;
    QVStatement* current_ = nullptr;
    int32_t currentType_ = 0;
    int32_t currentLine_ = 0;
    std::deque<std::unique_ptr<QVCallFrame>> stack_;
    QVScreenState screen_;
    std::string currentLabel_;
    uint8_t transition_ = 0;
    int32_t awaitedControl_ = 0;
    QVStatement* awaitingStatement_ = nullptr;
    QVStatement* currentWait_ = nullptr;
    // Registered waits, newest first, and those that have a name.
    std::deque<QVStatement*> waits_;
    std::map<std::string, QVStatement*> waitNames_;
    QVLinkMap functions_;
    QVLinkMap triggers_;
    // Menu command id -> the trigger name of the item.
    std::map<uint32_t, std::string> menuTriggers_;
    // Statements a trigger interrupted -> the trigger's frame.
    std::map<QVStatement*, QVCallFrame*> interrupted_;
    int32_t waitUnit_ = 1000;
    std::unique_ptr<QVVarTable> global_;
    QVLinkMap globalLabels_;
    QVLinkMap localLabels_;
    QVStatement* labelsBlock_ = nullptr;
    uint8_t started_ = 0;
    // Condition-chain state where the last walk stopped; the next walk goes on with it.
    uint8_t chain_ = 0;
    // A window notified synchronously during a run dispatches again; those
    // events, and the events and triggers that arrive between the slices of
    // a run, wait here until the run that is under way has stopped.
    bool running_ = false;
    std::deque<std::function<void()>> deferred_;
    bool runningDeferred_ = false;
    // A run that used up its slice goes on from current_ at the loop's next
    // idle moment, with these resume flags (QVEngineEvent's bits).
    bool walkPending_ = false;
    int walkFlags_ = 0;
    uint64_t walkTask_ = 0;
    bool slicing_ = false;
    uint32_t sliceStatements_ = kSliceStatements;
    uint32_t sliceCount_ = 0;
    uint32_t sliceStart_ = 0;
    std::unique_ptr<QVGameMusic> music_;
    // Its libraries run the code of the trees in the scopes; the destructor
    // empties the scopes first.
    QVDataExec dataExec_;
    // The host's controls close before the site goes.
    QVGameEngineSite ctrlSite_{*this};
    QVCtrlHost ctrlHost_{ctrlSite_};
    QVGameEngineSelSite selSite_{*this};
    QVSelExec selExec_{selSite_};
    // Stopped by the debugger: only its resume moves the run on, with these
    // flags (the chain state it stopped in).
    bool debugStopped_ = false;
    int debugResumeFlags_ = 0;
    std::unique_ptr<QVGameDbgThread> debugger_;
    // The network callback's error label, set up when the function starts.
    struct QVNetCallback {
        std::string label;
        QVStatement* statement = nullptr;  // the label statement, not owned
    };
    std::unique_ptr<QVNetCallback> netCallback_;
    // Network play; ends first, before the scopes it may still tell about.
    std::unique_ptr<QVNetPlay> netPlay_;
};
