// The command-line actions and the loading of the game to play.
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/run/QVGameEngine.h"
#include "foundation/FileUtil.h"
#include "foundation/QVArchiveBuilder.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"
#include "platform/sys/GamePath.h"
#include "platform/sys/LocalTime.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/ui/widgets/MessageBox.h"
#include "shell/QVApp.h"
#include "shell/QVOptionSheet.h"
#include "shell/QVScriptEncoding.h"

namespace {

constexpr int kMinLines = 4;
constexpr int kMaxLines = 10;

std::string gameTimeStamp() {
    std::tm local{};
    plat::localTime(plat::wallSeconds(), local);
    return plat::format("%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

// Generation is the process's last work: the compiled tree's many small
// blocks are left for the system to take back at exit, all at once, instead
// of being freed one by one (about a tenth of the time for a large script).
// Kept reachable, so the leak checker does not count them.
void leaveToExit(std::unique_ptr<QVStatement> tree) {
    static auto* const kept = new std::vector<std::unique_ptr<QVStatement>>;
    kept->push_back(std::move(tree));
}

void printLine(std::FILE* to, const std::string& text) {
    const std::string line = plat::text::toUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), to);
    std::fflush(to);
}

}  // namespace

void printError(const std::string& text) {
    printLine(stderr, text);
}

bool QVApp::runCommandLineActions(QVOptionTable& table) {
    if (table[kOptGen].present) {
        exitStatus_ = runGenerate(table) ? 0 : 1;
        return true;
    }
    if (table[kOptOptions].present) {
        exitStatus_ = runOptions() ? 0 : 1;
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
    // The definition's script name is the game's: it stays in the folder (a
    // "-f" name is the user's own).
    std::string inside;
    if (!file.present && !plat::fs::gamePath(moduleFolder_, scriptFile, inside)) {
        error = plat::format("not found file. path=%s",
                             plat::fs::joinFolder(moduleFolder_, scriptFile).c_str());
        traceOut("failed. err=%s", error.c_str());
        showMessage(error);
        return false;
    }
    warnIfUtf8(scriptFile);
    QVGenResult written;
    if (!QVGameEngine::generateGameFile(moduleFolder_, scriptFile, settings, &profile_.file(),
                                        error, table[kOptDebug].present != 0, &written)) {
        traceOut("failed. err=%s", error.c_str());
        showMessage(error);
        // The compiled file is replaced only whole, after success: the author
        // learns which game playing would run now, and why it was not written.
        const std::string shown = platformSeparators(written.path);
        if (!written.writeError.empty())
            printError(plat::format("cannot write %s: %s", shown.c_str(),
                                    written.writeError.c_str()));
        printError(plat::fs::isFile(written.path)
                       ? plat::format("%s is left as it was: the game plays as compiled before",
                                      shown.c_str())
                       : plat::format("%s was not written", shown.c_str()));
        return false;
    }
    traceOut("success end. path=%s, name=%s", moduleFolder_.c_str(), scriptFile.c_str());
    const int64_t bytes = plat::fs::fileSize(written.path);
    printLine(stdout, plat::format("%s: %d statements, %lld bytes",
                                   platformSeparators(written.path).c_str(), written.statements,
                                   static_cast<long long>(bytes)));
    leaveToExit(std::move(written.tree));
    return true;
}

void QVApp::warnIfUtf8(const std::string& scriptFile) {
    std::string bytes;
    if (!plat::fs::readFile(moduleFolder_ + scriptFile, bytes)) return;
    const int line = firstUtf8Line(bytes);
    if (line == 0) return;
    printError(plat::format(
        "warning: %s line %d looks like UTF-8 text; scripts are read as Shift_JIS (cp932), "
        "so its characters will show garbled. Save the script as Shift_JIS.",
        scriptFile.c_str(), line));
}

bool QVApp::runOptions() {
    QVOptionSheet sheet(QVOptionSheet::kCaption, moduleFolder_);
    if (sheet.doModal(0) < 0) {
        printError("-opt: the options sheet ended without OK or Cancel");
        return false;
    }
    // The sheet has said which file it could not write.
    return !sheet.saveFailed();
}

bool QVApp::buildArchive(const std::string& folder, const std::string& name) {
    std::string message;
    QVArchiveSummary summary;
    const bool written = ::buildArchive(folder.c_str(), name.c_str(), &message, &summary);
    if (!message.empty()) showMessage(message);
    if (written)
        printLine(stdout, plat::format("%s: %d files, %lld bytes", summary.path.c_str(),
                                       summary.files,
                                       static_cast<long long>(plat::fs::fileSize(summary.path))));
    return written;
}

bool QVApp::loadGame() {
    QVGameEngine* engine = QVGameEngine::instance();
    auto writeBack = [this](const char* section, const char* key, const char* value) {
        return profile_.setString(section, key, value);
    };
    if (engine) {
        engine->setAppFlags(&flags_);
        engine->setGamePadHook([this](plat::HWND target) { gamePad(target); });
    }
    if (!engine || !engine->loadGame(&profile_.file(), moduleFolder_, writeBack)) {
        printError("cannot load the game file (run quavel -gen first)");
        return false;
    }
    engine->sources().setPicturePlugin(picturePlugin_.get(), pictureFileType_);
    engine->setFontName(fontName_);
    return true;
}
