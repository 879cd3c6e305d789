#include "shell/QVApp.h"

#include <cstdio>
#include <optional>

#include "engine/run/QVGameEngine.h"
#include "foundation/FileUtil.h"
#include "foundation/QVDib.h"
#include "foundation/QVMutexGuard.h"
#include "foundation/QVTraceManager.h"
#include "foundation/SysUtil.h"
#include "platform/gfx/PicturePlugin.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/sys/GamePath.h"
#include "platform/sys/InstanceLock.h"
#include "platform/text/Format.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/MessageBox.h"
#include "shell/QVAboutDlg.h"
#include "shell/QVCmdLine.h"
#include "shell/QVMainFrame.h"

namespace {

QVApp* g_app = nullptr;

// Held until the process ends, so a second instance sees the first.
QVMutexGuard g_instanceGuard(QVApp::kMutexName);

constexpr const char* kMessageCaption = "Quavel";
constexpr const char* kTraceTitle = "    Quavel Ver.01.00 Log ";
constexpr int kTraceLevel = 10;

}  // namespace

QVApp* getApp() {
    return g_app;
}

QVApp::QVApp() : fontName_("ＭＳ ゴシック") {
    g_app = this;
}

QVApp::~QVApp() {
    frame_.reset();
    if (g_app == this) g_app = nullptr;
}

void QVApp::showMessage(const std::string& text) {
    plat::MessageBox::show(0, text, kMessageCaption, plat::MB_OK);
}

bool QVApp::startUi(bool needsWindow) {
    // Failures inside the window layer (no display, no sound device) are
    // lines of the trace log, not noise on the terminal.
    plat::setUiTraceSink([](const std::string& line) { traceOut("%s", line.c_str()); });
    // An action that needs no window never opens the display.
    uiUp_ = needsWindow ? plat::Ui::init() : plat::Ui::init(plat::BackendKind::Headless);
    if (!uiUp_) return false;
    if (!plat::Ui::backend()->showsWindows()) {
        // Nobody could click a message box here: it is answered at once and
        // its text goes to standard error.
        plat::MessageBox::setEchoToStandardError(true);
        plat::ModalLoop::setAnswerHook([](const plat::ModalRequest& r) -> std::optional<int32_t> {
            if (r.kind == plat::ModalRequest::Kind::MessageBox)
                return plat::MessageBox::defaultAnswer(r.flags);
            return plat::IDOK;
        });
    }
    return true;
}

bool QVApp::initInstance(const std::string& commandLine) {
    exitStatus_ = 1;
    // Until the game runs, every message box belongs to start-up or to a
    // command-line action: someone may be reading standard error only.
    plat::MessageBox::setEchoToStandardError(true);
    QVOptionTable table = buildOptionTable();
    const int parsed = parseCommandLine(("quavel.exe " + commandLine).c_str(), table);
    // "-gen" and "-ar" work on files only; "-opt" and the game need a window.
    const bool fileAction =
        parsed > 0 && !commandLine.empty() && (table[kOptGen].present || table[kOptArchive].present);
    if (!startUi(!fileAction)) {
        // A refused command line is still said, without a window.
        if (parsed <= 0 && startUi(false)) {
            showMessage("invalid option\n");
            return false;
        }
        printError("no display: set DISPLAY or run under a virtual display");
        return false;
    }
    const bool playable = plat::Ui::backendKind() == plat::BackendKind::Headless ||
                          plat::Ui::backend()->showsWindows();
    switch (g_instanceGuard.acquire()) {
        case 1:
            break;
        case 0:
            // Games and actions alike say why they did nothing.
            printError("another quavel is running");
            return false;
        default:
            printError(plat::format(
                "cannot take the lock that lets one quavel run at a time (%s)",
                plat::fs::fromNative(plat::InstanceLock::lockPath(QVApp::kMutexName)).c_str()));
            return false;
    }
    initLocaleAndRandom();
    moduleFolder_ = getModuleDirectory();

    if (parsed <= 0) {
        showMessage("invalid option\n");
        return false;
    }
    const QVCmdOption& ini = table[kOptIni];
    profile_.load(moduleFolder_ + (ini.present ? ini.value : std::string(kDefaultIni)));

    const std::string trace = profile_.getString("Definition", "Trace", "");
    if (!trace.empty()) {
        std::string path;
        // There is no log to say it in when it does not open.
        if (!plat::fs::gamePath(moduleFolder_, trace, path))
            printError(plat::format("trace log not opened: Trace=%s leaves the game folder",
                                    trace.c_str()));
        else if (!QVTraceManager::instance().open(path.c_str(), kTraceTitle, kTraceLevel))
            printError(plat::format("trace log not opened: %s (%s)", path.c_str(),
                                    plat::fs::lastError().c_str()));
    }
    fontName_ = profile_.getString("Definition", "FontName", "ＭＳ ゴシック");
    if (profile_.getInt("Definition", "SaveFileScrEach", 0) != 0) flags_ |= kSavePerGame;

    if (!loadPicturePlugin()) return false;
    QVGameEngine::createInstance();

    if (!commandLine.empty() && runCommandLineActions(table)) return false;
    if (!playable) {
        // The display driver draws nowhere: a game nobody sees would run for ever.
        printError("no display: set DISPLAY or run under a virtual display");
        return false;
    }
    if (plat::Ui::backend()->showsWindows()) plat::MessageBox::setEchoToStandardError(false);
    // Without a display nobody would drive the virtual clock but the game's
    // own waits, which would race through it at full speed: a game played
    // that way keeps real time and sleeps while it waits.
    if (plat::Ui::backendKind() == plat::BackendKind::Headless) plat::Clock::setVirtual(false);

    if (!loadGame()) return false;
    frame_ = std::make_unique<QVMainFrame>();
    if (!frame_->createFrame()) {
        traceOut("main frame not created.");
        return false;
    }
    plat::Dialog::setDialogColors(plat::rgb(0, 0, 0), plat::rgb(248, 248, 248));
    frame_->showWindow(plat::SW_SHOW);
    frame_->updateWindow();
    exitStatus_ = 0;
    return true;
}

int QVApp::run() {
    return plat::Ui::runMessageLoop();
}

bool QVApp::loadPicturePlugin() {
    const std::string name = profile_.getString("Definition", "SusiePlugin", "");
    if (name.empty()) return true;
    std::string path;
    // A plug-in built for another platform cannot load here: ours stands in.
    // One outside the game folder is missing.
    if (plat::fs::gamePath(moduleFolder_, name, path))
        picturePlugin_ = QVDib::openPicturePlugin(path.c_str());
    else
        path = plat::fs::joinFolder(moduleFolder_, name);
    if (!picturePlugin_) {
        const std::string text = plat::format("susie plugin not found. path=%s", path.c_str());
        traceOut("%s", text.c_str());
        showMessage(text);
        return false;
    }
    pictureFileType_ = profile_.getString("Definition", "SusieFileType", "BMP");
    return true;
}

void QVApp::stopEngineThreads() {
    // The debugger's windows ask the engine before each statement and for
    // its variables: they close before the engine goes.
    if (QVGameEngine* engine = QVGameEngine::instance()) engine->joinDebugger();
    // The pad's worker only posts keys, so stopping it here cannot wait on this thread.
    if (flags_ & kGamePadRunning) gamePad_.stop();
    flags_ &= ~kGamePadRunning;
}

void QVApp::gamePad(plat::HWND target) {
    if (!target) {
        gamePad_.stop();
        flags_ &= ~kGamePadRunning;
        return;
    }
    if (gamePad_.start(target, 100, true)) {
        traceOut("game pad startup.");
        flags_ |= kGamePadRunning;
    } else {
        traceOut("game pad not startup(keyboard only).");
        flags_ &= ~kGamePadRunning;
    }
}

int QVApp::exitInstance() {
    stopEngineThreads();
    frame_.reset();
    QVGameEngine::destroyInstance();
    if (uiUp_) plat::Ui::shutdown();
    uiUp_ = false;
    plat::ModalLoop::setAnswerHook(nullptr);
    plat::setUiTraceSink(nullptr);
    QVTraceManager::instance().close();
    return exitStatus_;
}

void QVApp::onAppAbout() {
    QVGameEngine* engine = QVGameEngine::instance();
    QVAboutDlg dialog(engine ? engine->title() : std::string(),
                      engine ? engine->author() : std::string());
    dialog.run(frame_ ? frame_->handle() : 0);
}
