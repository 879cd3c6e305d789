#include "foundation/QVArchive.h"

#include <cstring>
#include <set>

#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"
#include "platform/text/Cp932.h"

namespace {

std::string joinPath(std::string folder, const std::string& name) {
    while (!folder.empty() && plat::text::endsWithChar(folder, '\\')) folder.pop_back();
    return folder + "\\" + name;
}

}  // namespace

bool QVArchive::setPath(const char* path) {
    clear();
    path_ = path ? path : "";
    return true;
}

QVArcNamedSection* QVArchive::findSection(const char* name) const {
    for (QVObject* item : items()) {
        auto* section = dynamic_cast<QVArcNamedSection*>(item);
        if (section && plat::text::equalsNoCase(section->sectionName(), name)) return section;
    }
    return nullptr;
}

bool QVArchive::addFiles(const char* sectionName, const std::vector<NamePath>& files,
                         std::vector<Collision>* collisions, std::vector<Refusal>* refused) {
    const char* wanted = sectionName ? sectionName : kDefaultSection;
    QVArcNamedSection* section = findSection(wanted);
    if (!section) {
        section = new QVArcNamedSection;
        section->setText(QVArcNamedSection::kSectionId, wanted);
        add(section);
    }
    section->setPaths(path_.c_str(), "");
    bool ok = true;
    std::map<std::string, std::string, QVArcSection::NameLess> taken;  // name -> path
    for (const auto& [givenName, filePath] : files) {
        if (givenName.empty() || plat::text::equalsNoCase(filePath, path_)) continue;
        std::string name = plat::text::toUpperAscii(givenName);
        auto it = taken.find(name);
        if (it != taken.end()) {
            traceOut("same archive name %s: kept %s, not packed %s", name.c_str(), it->second.c_str(),
                     filePath.c_str());
            if (collisions) collisions->push_back({name, it->second, filePath});
            continue;
        }
        std::string why;
        if (!section->addFile(name, filePath, &why)) {
            traceOut("not packed. path=%s", filePath.c_str());
            if (refused) refused->push_back({filePath, why});
            ok = false;
            continue;
        }
        taken.emplace(name, filePath);
    }
    return ok;
}

bool QVArchive::save() {
    saveError_.clear();
    if (path_.empty()) {
        saveError_ = "no archive name";
        return false;
    }
    // Written beside the archive and renamed over it only when complete.
    const std::string temporary = path_ + ".part";
    std::FILE* file = plat::fs::openFile(temporary, "wb");
    if (!file) {
        saveError_ = plat::fs::lastError();
        traceOut("failed archive write. path=%s, reason=%s", path_.c_str(), saveError_.c_str());
        return false;
    }
    QVFileHeader header = QVFileHeader::build(kVersion, "");
    uint8_t bytes[QVFileHeader::kSize];
    header.toBytes(bytes);
    bool ok = QVObject::writeBytes(file, bytes, sizeof bytes) &&
              serializeStream(true, file, createArcSection);
    if (!ok) {
        // The sections before the one that failed were written; those after
        // it were not reached.
        for (QVObject* item : items()) {
            auto* section = dynamic_cast<QVArcSection*>(item);
            if (section && !section->writeError().empty()) {
                saveError_ = section->writeError();
                break;
            }
        }
        if (saveError_.empty()) {
            plat::fs::noteStreamError("write");
            saveError_ = plat::fs::lastError();
        }
    }
    if (ok && std::fflush(file) != 0) {
        plat::fs::noteStreamError("write");
        saveError_ = plat::fs::lastError();
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        plat::fs::noteStreamError("write");
        saveError_ = plat::fs::lastError();
        ok = false;
    }
    if (ok && !plat::fs::renameFile(temporary, path_)) {
        saveError_ = plat::fs::lastError();
        ok = false;
    }
    if (!ok) {
        plat::fs::removeFile(temporary);
        traceOut("failed archive write. path=%s, reason=%s", path_.c_str(), saveError_.c_str());
    }
    return ok;
}

bool QVArchive::open(const char* folder, const char* name) {
    clear();
    if (!folder || !name) return false;
    path_ = joinPath(folder, name);
    std::FILE* file = plat::fs::openFile(path_, "rb");
    if (!file) return false;
    uint8_t bytes[QVFileHeader::kSize];
    bool ok = QVObject::readBytes(file, bytes, sizeof bytes) &&
              std::memcmp(bytes + 1, kVersion, std::strlen(kVersion)) == 0 &&
              serializeStream(false, file, createArcSection);
    std::fclose(file);
    if (!ok) traceOut("failed archive read. path=%s", path_.c_str());
    for (QVObject* item : items()) {
        if (auto* section = dynamic_cast<QVArcSection*>(item))
            section->setOpenedPaths(path_.c_str(), folder);
    }
    return ok;
}

bool QVArchive::read(const char* sectionName, const char* name, QVArcEntry& out) const {
    if (!sectionName && items().size() == 1) {
        auto* only = dynamic_cast<QVArcSection*>(items().front());
        return only && only->find(name, out);
    }
    QVArcNamedSection* section = findSection(sectionName ? sectionName : kDefaultSection);
    return section && section->find(name, out);
}
