#pragma once
// The program's application object: start-up (single instance, command
// line, settings, trace log, picture plug-in, engine), the command-line
// actions, the main frame's message loop and the clean-up at exit.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/run/QVGameEngine.h"
#include "platform/ui/GamePad.h"
#include "shell/QVAppProfile.h"
#include "shell/QVCmdOption.h"

namespace plat {
class PicturePlugin;
}
class QVMainFrame;

class QVApp {
public:
    static constexpr uint32_t kSavePerGame = QVGameEngine::kAppPerGameSave;
    static constexpr uint32_t kGamePadRunning = 2;
    static constexpr int kTransitionSteps = 16;
    static constexpr const char* kMutexName = "quavel";
    static constexpr const char* kDefaultIni = "quavel.ini";

    QVApp();
    ~QVApp();
    QVApp(const QVApp&) = delete;
    QVApp& operator=(const QVApp&) = delete;

    // commandLine: the arguments after the program name, blanks separating
    // them and double quotes around those that hold blanks. False ends the
    // program without a message loop; exitStatus() then tells how.
    bool initInstance(const std::string& commandLine);
    // The frame's message loop; its quit code.
    int run();
    // Engine, frame and game pad go; answers the process exit status.
    int exitInstance();

    // Runs "-gen", "-opt" or "-ar", the first present in that order; true when one ran.
    bool runCommandLineActions(QVOptionTable& table);
    bool loadPicturePlugin();
    // True when the archive was written.
    bool buildArchive(const std::string& folder, const std::string& name);
    void onAppAbout();
    // With a window, the game pad sends it keys; 0 stops the pad.
    void gamePad(plat::HWND target);
    // Stops every thread other than the user-interface thread that uses the
    // engine, before the engine is deleted (restart, exit).
    void stopEngineThreads();
    // Reads the compiled game file into the engine; false, said on standard
    // error, when it cannot.
    bool loadGame();

    const std::string& moduleFolder() const { return moduleFolder_; }
    const std::string& fontName() const { return fontName_; }
    const std::string& pictureFileType() const { return pictureFileType_; }
    const plat::PicturePlugin* picturePlugin() const { return picturePlugin_.get(); }
    uint32_t flags() const { return flags_; }
    int transitionSteps() const { return kTransitionSteps; }
    const QVAppProfile& profile() const { return profile_; }
    // 0 for success; non-zero after a failed start-up or action.
    int exitStatus() const { return exitStatus_; }

private:
    // Starts the window layer: the display's when needsWindow, else the one
    // without a display. False when that cannot start.
    bool startUi(bool needsWindow);
    bool runGenerate(const QVOptionTable& table);
    // A script that reads as UTF-8 is compiled all the same, with a warning.
    void warnIfUtf8(const std::string& scriptFile);
    // The options sheet; false when it could not open or a file could not be written.
    bool runOptions();
    // A message box for the user, also on standard error in command-line use.
    void showMessage(const std::string& text);

    std::unique_ptr<plat::PicturePlugin> picturePlugin_;
    std::string pictureFileType_ = "BMP";
    std::string moduleFolder_;
    std::string fontName_;
    uint32_t flags_ = 0;
    QVAppProfile profile_;
    std::unique_ptr<QVMainFrame> frame_;
    plat::GamePad gamePad_;
    int exitStatus_ = 0;
    bool uiUp_ = false;
};

QVApp* getApp();
// One line of cp932 text on standard error, as UTF-8.
void printError(const std::string& text);
