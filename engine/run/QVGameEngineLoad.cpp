// Loading a game: the game definition's sources, the compiled game file and
// the values generation stored in its root; and the start of the first run.
#include <memory>

#include "engine/QVEngineMessages.h"
#include "engine/debug/QVGameDbgThread.h"
#include "engine/run/QVGameEngine.h"
#include "engine/run/QVRestartInfo.h"
#include "engine/screen/QVGameWnd.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/sys/GamePath.h"
#include "platform/sys/ResourceLibrary.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/QVGameFileVocabulary.h"
#include "script/QVGameScript.h"
#include "script/StatementFactory.h"

namespace {

// A definition and a folder are turned into a script that is ready to run, and the first run is
// then started. The definition comes first because the sources, the key and the button settings
// are read from it; the compiled script follows, and only then the values held in its root.
// Starting needs that root and fails without it. It sets the windows and the music, applies a slot
// left pending in QVRestartInfo, and then lets the debugger, a posted command or a direct dispatch
// begin the run.
constexpr int kDefaultLines = 4;
// A message box of more lines than this would not fit the screen.
constexpr int kMaxLines = 28;
// The index is written with two digits, so the entries run from SusieType00 to SusieType99.
constexpr int kMaxPicturePlugins = 100;

}  // namespace

// Nothing that fails in here stops the load: a missing library, plug-in or archive is traced and
// the game goes on without it.
void QVGameEngine::loadSources(const std::string& folder) {
    sources_.setFolder(folder);
    std::string library = definition_.getString("Definition", "ResourceDLL", "");
    if (!library.empty()) {
        std::unique_ptr<plat::ResourceLibrary> lib;
        std::string path;
        if (plat::fs::gamePath(sources_.folder(), library, path))
            lib = plat::ResourceLibrary::open(path);
        if (lib)
            sources_.setResourceLibrary(std::move(lib));
        else
            traceOut("resource library not loaded. file=%s", library.c_str());
    }
    std::string archive = definition_.getString("Archive", "File", "");
    // The plug-ins are opened only when the definition names an archive.
    if (archive.empty()) return;
    // The list ends at the first gap: with types 00, 01 and 03 set, only 00 and 01 are read. A
    // plug-in that does not open ends it too, but those added before it stay.
    for (int i = 0; i < kMaxPicturePlugins; ++i) {
        std::string type =
            definition_.getString("Archive", plat::format("SusieType%02d", i).c_str(), "");
        std::string file =
            definition_.getString("Archive", plat::format("SusieFile%02d", i).c_str(), "");
        std::string path;
        if (type.empty() || !plat::fs::gamePath(sources_.folder(), file, path)) break;
        std::unique_ptr<plat::PicturePlugin> plugin = plat::PicturePlugin::open(path);
        if (!plugin) {
            traceOut("picture plug-in not loaded. file=%s", file.c_str());
            break;
        }
        sources_.addArchivePlugin(plat::text::toLowerAscii(type), std::move(plugin));
    }
    if (!sources_.openArchive(archive)) traceOut("archive not opened. file=%s", archive.c_str());
}

// A name already in QVRestartInfo wins over the definition, which is how a restart reaches another
// game file. The name taken from the definition is stored there as well, because saveSlot writes
// it into slots and loadSlot compares against it.
bool QVGameEngine::readGameFile(const std::string& folder) {
    QVRestartInfo& restart = QVRestartInfo::instance();
    if (restart.gameFile.empty())
        restart.gameFile = definition_.getString("Definition", "GSName", "qvs_msg");
    // The name may come from a save slot's game name: it stays in the folder.
    std::string path;
    if (!plat::fs::gamePath(sources_.folder(), restart.gameFile + ".dat", path)) {
        traceOut("failed game filed read.\n");
        return false;
    }
    std::string material = definition_.getString(kGameDataKeySection, kGameDataKeySetting, "");
    std::string key;
    int keyLength = 0;
    buildGameDataKey(key, keyLength, material.c_str());
    QVGameScript script("MSG");
    QVStatement* root = nullptr;
    uint8_t header[kCompiledHeaderSize] = {};
    // Success with a null root counts as failure. The delete frees whatever tree a failed read may
    // have left; on null it does nothing.
    if (!script.compiledFile(false, &root, path.c_str(),
                             reinterpret_cast<const uint8_t*>(key.data()), keyLength, header,
                             createStatementByType) ||
        !root) {
        delete root;
        traceOut("failed game filed read.\n");
        return false;
    }
    // Ownership of the tree passes on here, so root must not be deleted after this line.
    setScript(std::unique_ptr<QVStatement>(root));
    return true;
}

// Uses root_ without a check, so it may run only after readGameFile has succeeded.
void QVGameEngine::readRootValues() {
    root_->getString(QVGameParamRoot::kAppId, appId_);
    root_->getString(QVGameParamRoot::kAppName, title_);
    root_->getString(QVGameParamRoot::kAuthor, author_);
    root_->getString(QVGameParamRoot::kNetUrl, playerListUrl_);
    int unit = 0;
    // A unit of zero or less is ignored and the former waitUnit_ stays.
    if (root_->getInt(QVGameParamRoot::kWaitUnit, unit) && unit > 0) waitUnit_ = unit;
    int lines = kDefaultLines;
    root_->getInt(QVGameParamRoot::kMessageLines, lines);
    QVMsgLimits& limits = QVGameWnd::messageLimits();
    // Only 1 to 28 lines are accepted: 6 is stored, while 0 and 30 leave limits.lines as it was.
    // The range also keeps the cast to 16 bits exact.
    if (lines != kDefaultLines && lines >= 1 && lines <= kMaxLines)
        limits.lines = static_cast<uint16_t>(lines);
    limits.anchorX = 2;
    limits.anchorY = 478;
}

// Returns false only when the game file cannot be read. The write-back function is stored at the
// start because createShortcut, the last step, reports through it.
bool QVGameEngine::loadGame(const QVIniFile* definition, const std::string& folder,
                            DefinitionWriter writeBack) {
    definition_.setFile(definition);
    writeBack_ = std::move(writeBack);
    loadSources(folder);
    std::string visual = definition_.getString("ADV", "ButtonVisual", "");
    buttonVisual_ = 0;
    // The setting is a single word, so the result is 1 for Trans, 2 for Halftone and 0 for
    // anything else; case does not matter.
    if (plat::text::equalsNoCase(visual, "Trans")) buttonVisual_ |= 1;
    if (plat::text::equalsNoCase(visual, "Halftone")) buttonVisual_ |= 2;
    buttonColors_[0] =
        parseColor(definition_.getString("ADV", "CurrnetTextColor", "255, 5, 88").c_str());
    buttonColors_[1] =
        parseColor(definition_.getString("ADV", "LeaveTextColor", "222, 222, 222").c_str());
    // The application read the setting at start-up and keeps later switches.
    if (!appFlags_) perGameSave_ = definition_.getInt("Definition", "SaveFileScrEach", 0) != 0;
    if (!readGameFile(folder)) return false;
    readRootValues();
    // Must follow loadSources and the per-game setting, since the save file's path is made from
    // both.
    readSlotLabels();
    // Needs title_, which readRootValues has just read, to name the entries.
    createShortcut();
    return true;
}

bool QVGameEngine::start(plat::HWND mainFrame, plat::HWND gameWnd, plat::HWND netWnd) {
    if (!root_) return false;
    setWindows(mainFrame, gameWnd, debugWnd_);
    netWnd_ = netWnd;
    // Until the game is loaded the box would sit above the screen.
    QVGameWnd::messageLimits().anchorX = 2;
    QVGameWnd::messageLimits().anchorY = 478;
    std::string error;
    // A music failure is traced and the game still starts.
    if (!music_->init(mainFrame_, error)) traceOut("music error occured. error:%s", error.c_str());
    // The run begins at the first statement under the root unless a loaded slot moves it to a
    // label.
    current_ = root_->getFirstChild();
    QVRestartInfo& restart = QVRestartInfo::instance();
    if (restart.pendingSlot > 0) {
        bool loaded = false;
        bool again = false;
        // loadSlot overwrites restart.gameFile when the slot names another game, so the running
        // name is kept here to be put back.
        const std::string running = restart.gameFile;
        loadSlot(restart.pendingSlot, restart.fixed != 0, loaded, again);
        if (again) {
            // This engine was made for the game the slot names, and the slot
            // asks for another: a restart now would repeat this one. The game
            // that was loaded plays on from its start.
            traceOut("reload loop stopped. file=%s[%d]", restart.gameFile.c_str(),
                     restart.pendingSlot);
            restart.gameFile = running;
            restart.fixed = 0;
        }
        if (loaded && current_) {
            traceOut("[%s][%d]", current_->getTag(), QVStatement::getLine(current_));
            // A copy is handed over, so that jumpToLabel does not work on the member itself.
            std::string label = currentLabel_;
            jumpToLabel(label, current_);
        }
        // Cleared whatever the load gave, so a pending slot is tried once and not again at the
        // next start.
        restart.pendingSlot = 0;
    }
    // Taken after the slot has been applied, so that it matches the statement the run really
    // begins with.
    currentType_ = current_ ? current_->getTypeId() : 0;
    started_ = 1;
    // A game compiled for debugging runs under its debugger, which has the
    // game screen start the first run itself.
    std::string scriptText;
    if (gameWnd_ && root_->getString(QVGameParamRoot::kScriptText, scriptText)) {
        debugger_ = std::make_unique<QVGameDbgThread>(*this);
        if (debugger_->start(mainFrame_, gameWnd_, scriptText, fontName_)) {
            debugWnd_ = debugger_->debugWindow();
            return true;
        }
        // A debugger that does not start is dropped, and the game runs the ordinary way below.
        debugger_.reset();
    }
    if (gameWnd_) {
        postCommand(gameWnd_, QVCommand::kSystem, QVCommand::kSysResume);
        return true;
    }
    // With no game window to post to, the resume event is dispatched directly and its result
    // becomes the result of the start.
    QVEngineEvent e;
    e.code = QVEngineEvent::kResume;
    return dispatch(e);
}
