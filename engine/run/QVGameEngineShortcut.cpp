// The game's launcher entries: made once, when the author's definition asks
// for them, and the request is then written back as done.
#include "engine/run/QVGameEngine.h"
#include "foundation/FileUtil.h"
#include "foundation/QVTraceManager.h"
#include "foundation/SysUtil.h"
#include "platform/sys/File.h"
#include "platform/text/Cp932.h"

namespace {

// The title names the entries' files: a separator in it (either kind, as
// the file layer takes both) would place a file outside the folder.
std::string entryName(const std::string& title) {
    std::wstring wide = plat::text::toWide(title);
    for (wchar_t& c : wide)
        if (c == L'/' || c == L'\\') c = L'_';
    return plat::text::fromWide(wide);
}

}  // namespace

void QVGameEngine::createShortcut() {
    if (!plat::text::equalsNoCase(definition_.getString("Definition", "ShortCut", "OFF"), "ON"))
        return;
    std::string folder;
    // The user's applications folder is where launcher entries belong here.
    if (!getSpecialFolder(nullptr, kFolderPrograms, folder)) {
        traceOut("failed create shortcut. no folder.");
        return;
    }
    // Its parents may not exist yet on a fresh account.
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        plat::fs::makeDirectory(folder.substr(0, at));
    plat::fs::makeDirectory(folder);
    const std::string program = plat::fs::modulePath();
    const std::string name = entryName(title_);
    if (program.empty() || name.empty()) {
        traceOut("failed create shortcut. no program or title.");
        return;
    }
    const std::string options = title_ + " オプション設定";
    ::createShortcut(program.c_str(), (folder + "/" + name + ".lnk").c_str(), title_.c_str(),
                     nullptr);
    ::createShortcut(program.c_str(), (folder + "/" + name + " オプション設定.lnk").c_str(),
                     options.c_str(), "-opt");
    if (!writeBack_ || !writeBack_("Definition", "ShortCut", "OFF"))
        traceOut("failed write setting. key=ShortCut");
}
