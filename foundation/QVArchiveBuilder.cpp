#include "foundation/QVArchiveBuilder.h"

#include <cstdio>
#include <set>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/QVArchive.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

namespace {

void warn(const std::string& text) {
    traceOut("%s", text.c_str());
    std::fputs(plat::text::toUtf8(text + "\n").c_str(), stderr);
}

}  // namespace

bool buildArchive(const char* folder, const char* name, std::string* message,
                  QVArchiveSummary* summary) {
    const std::string base = folder ? folder : "";
    // Paths as users see them, so that an earlier archive found in the
    // folder compares equal to the one about to be written.
    const std::string archivePath =
        platformSeparators(joinPath(base, name && *name ? name : kArchiveDefaultName));
    const std::string logPath = platformSeparators(joinPath(base, kArchiveLogName));

    std::vector<QVStrPair> found;
    std::vector<std::string> linksOut;
    if (!findFiles(base.c_str(), "*.*", found, false, &linksOut) || found.empty()) {
        if (message) *message = "ファイルが１つもありません。";
        traceOut("not found source file.");
        // The box does not say which folder: this line does.
        const std::string shown = platformSeparators(base);
        std::fputs(plat::text::toUtf8(plat::fs::isDirectory(base)
                                          ? plat::format("no file to pack in the folder %s",
                                                         shown.c_str())
                                          : plat::format("no folder %s to pack", shown.c_str()))
                       .c_str(),
                   stderr);
        std::fputs("\n", stderr);
        return false;
    }

    // Entry names in the order found; an earlier log or archive gets none.
    std::vector<QVArchive::NamePath> files;
    for (const QVStrPair& file : found) {
        const std::string path = platformSeparators(file.second);
        std::string entry = file.first.substr(0, plat::text::findChar(file.first, '.'));
        if (plat::text::equalsNoCase(entry, "game_arlog") ||
            plat::text::equalsNoCase(path, archivePath) ||
            plat::text::equalsNoCase(path, archivePath + ".part"))
            entry.clear();
        else
            entry = plat::text::toUpperAscii(entry);
        files.emplace_back(entry, path);
    }

    QVArchive archive;
    archive.setPath(archivePath.c_str());
    std::vector<QVArchive::Collision> collisions;
    std::vector<QVArchive::Refusal> refused;
    archive.addFiles(nullptr, files, &collisions, &refused);

    std::string log = plat::format("archive=%s\n\n", archivePath.c_str());
    std::set<std::string> skipped;
    for (const QVArchive::Refusal& r : refused) skipped.insert(r.path);
    for (const QVArchive::Collision& c : collisions) skipped.insert(c.skippedPath);
    int packed = 0;
    for (const auto& [entry, path] : files) {
        if (!entry.empty() && !skipped.count(path)) {
            log += plat::format("ResId:%32s=File:%s\n", entry.c_str(), path.c_str());
            ++packed;
        }
    }
    auto notPacked = [&](const std::string& text) {
        log += text + "\n";
        warn(text);
    };
    for (const QVArchive::Collision& c : collisions)
        notPacked(plat::format("not packed: %s has the same name %s as %s, which is kept",
                               c.skippedPath.c_str(), c.name.c_str(), c.keptPath.c_str()));
    for (const QVArchive::Refusal& r : refused)
        notPacked(plat::format("not packed: %s %s", r.path.c_str(), r.why.c_str()));
    for (const std::string& link : linksOut)
        notPacked(plat::format("not packed: %s is a link leading out of the folder",
                               platformSeparators(link).c_str()));
    if (!plat::fs::writeFileAtomic(logPath, log))
        warn(plat::format("failed log write. path=%s (%s)", logPath.c_str(),
                          plat::fs::lastError().c_str()));

    if (!archive.save()) {
        warn(plat::format("failed archive write. path=%s (%s)", archivePath.c_str(),
                          archive.saveError().c_str()));
        return false;
    }
    if (summary) *summary = {archivePath, packed};
    return true;
}
