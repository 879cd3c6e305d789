// The command-line actions and the loading of the game to play.
#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/QVGameEngine.h"
#include "engine/QVGameWnd.h"
#include "foundation/QVArchiveBuilder.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/ui/widgets/MessageBox.h"
#include "script/QVCompiledFile.h"
#include "script/QVGameParamRoot.h"
#include "script/QVGameScript.h"
#include "script/StatementFactory.h"
#include "shell/QVApp.h"
#include "shell/QVGameFileSeam.h"
#include "shell/QVGenSettings.h"

namespace {

constexpr int kMinLines = 4;
constexpr int kMaxLines = 10;

std::string gameTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (const std::tm* t = std::localtime(&now)) local = *t;
    return plat::format("%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

void printError(const std::string& text) {
    const std::string line = plat::text::toUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

bool QVApp::runCommandLineActions(QVOptionTable& table) {
    if (table[kOptGen].present) {
        exitStatus_ = runGenerate(table) ? 0 : 1;
        return true;
    }
    if (table[kOptOptions].present) {
        // FIXME: the options sheet is not built yet.
        printError("-opt: the options sheet is not available in this build");
        exitStatus_ = 1;
        return true;
    }
    if (table[kOptArchive].present) {
        const QVCmdOption& f = table[kOptFile];
        const std::string folder = f.present ? f.value : moduleFolder_;
        exitStatus_ = buildArchive(folder, table[kOptArchive].value) ? 0 : 1;
        return true;
    }
    return false;
}

bool QVApp::runGenerate(const QVOptionTable& table) {
    const QVCmdOption& file = table[kOptFile];
    const QVCmdOption& app = table[kOptApp];
    const std::string scriptFile =
        (file.present ? file.value : profile_.getString("Definition", "GSName", "qvs_msg")) +
        ".txt";
    const std::string apName = profile_.getString("Definition", "APName", "qvgame");
    QVGenSettings settings;
    settings.appName = app.present ? app.value : apName;
    settings.gameId = app.present ? gameTimeStamp() : apName + gameTimeStamp();
    settings.author = profile_.getString("Definition", "Author", "");
    settings.netUrl = profile_.getString("Definition", "NetURL", "");
    settings.maxLine = profile_.getInt("Message", "MaxLine", kMinLines);
    if (settings.maxLine < kMinLines || settings.maxLine > kMaxLines) settings.maxLine = kMinLines;
    settings.msgAutoClosed = profile_.getInt("Message", "MsgAutoClosed", 0) != 0 ? 1 : 0;

    std::string error;
    // FIXME: QVGameEngine::generateGameFile (with table[kOptDebug].present
    // for the debugger's copy of the script) replaces the seam once committed.
    if (!generateGameFileSeam(moduleFolder_, scriptFile, settings, profile_, error)) {
        traceOut("failed. err=%s", error.c_str());
        showMessage(error);
        return false;
    }
    traceOut("success end. path=%s, name=%s", moduleFolder_.c_str(), scriptFile.c_str());
    return true;
}

bool QVApp::buildArchive(const std::string& folder, const std::string& name) {
    std::string message;
    const bool written = ::buildArchive(folder.c_str(), name.c_str(), &message);
    if (!message.empty()) showMessage(message);
    return written;
}

bool QVApp::loadGame() {
    // FIXME: stands in for QVGameEngine::loadGame until it is committed: the
    // compiled game file named by [Definition] "GSName", read into the
    // engine, with the program folder as the game's source of files.
    QVGameEngine* engine = QVGameEngine::instance();
    const std::string path =
        moduleFolder_ + profile_.getString("Definition", "GSName", "qvs_msg") + ".dat";
    const std::string material = profile_.getString(kGameDataKeySection, kGameDataKeySetting, "");
    std::string key;
    int keyLength = 0;
    buildGameDataKey(key, keyLength, material.c_str());
    uint8_t header[56] = {};
    QVGameScript source("MSG");
    QVStatement* root = nullptr;
    if (!source.compiledFile(false, &root, path.c_str(),
                             reinterpret_cast<const uint8_t*>(key.data()), keyLength, header,
                             createStatementByType) ||
        !root) {
        traceOut("game file not loaded. path=%s", path.c_str());
        printError(
            plat::format("cannot load the game file %s (run quavel -gen first)", path.c_str()));
        return false;
    }
    QVMsgLimits& limits = QVGameWnd::messageLimits();
    int lines = 0;
    if (root->getInt(QVGameParamRoot::kMessageLines, lines) && lines != 4 && lines > 0) {
        limits.lines = static_cast<uint16_t>(lines);
    }
    // The message box stands on the screen's bottom-left corner.
    limits.anchorMode = 2;
    limits.anchorX = 2;
    limits.anchorY = 478;
    engine->setScript(std::unique_ptr<QVStatement>(root));
    engine->sources().setFolder(moduleFolder_);
    engine->sources().setPicturePlugin(picturePlugin_.get(), pictureFileType_);
    return true;
}
