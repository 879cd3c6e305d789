#include "foundation/QVArcSection.h"

#include <cstring>
#include <vector>

#include "platform/sys/File.h"
#include "platform/text/Cp932.h"

namespace {

// The code of the character at pos: lead << 8 | trail for a double-byte one.
unsigned charCode(const std::string& s, size_t pos, size_t length) {
    unsigned code = static_cast<unsigned char>(s[pos]);
    if (length == 2) code = code << 8 | static_cast<unsigned char>(s[pos + 1]);
    return code;
}

bool writeText(std::FILE* file, const std::string& text) {
    return QVObject::writeU32(file, static_cast<uint32_t>(text.size())) &&
           QVObject::writeBytes(file, text.data(), text.size());
}

bool readText(std::FILE* file, uint32_t maxLength, std::string& text) {
    uint32_t length = 0;
    if (!QVObject::readU32(file, length) || length > maxLength) return false;
    text.resize(length);
    return QVObject::readBytes(file, text.data(), length);
}

}  // namespace

bool QVArcSection::NameLess::operator()(const std::string& a, const std::string& b) const {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        size_t la = plat::text::charLength(a, i), lb = plat::text::charLength(b, j);
        unsigned ca = charCode(a, i, la), cb = charCode(b, j, lb);
        if (ca != cb) return ca < cb;
        i += la;
        j += lb;
    }
    return i == a.size() && j < b.size();
}

QVArcSection::~QVArcSection() = default;

void QVArcSection::setPaths(const char* archivePath, const char* baseFolder) {
    setOpenedPaths(archivePath, baseFolder);
    for (auto& [name, entry] : entries_) entry->loaded = false;
}

void QVArcSection::setOpenedPaths(const char* archivePath, const char* baseFolder) {
    archivePath_ = archivePath ? archivePath : "";
    baseFolder_ = baseFolder ? baseFolder : "";
}

std::string QVArcSection::extensionOf(const std::string& path) {
    size_t slash = plat::text::findLastChar(path, '\\');
    size_t other = plat::text::findLastChar(path, '/');
    if (other != std::string::npos && (slash == std::string::npos || other > slash))
        slash = other;
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = plat::text::findLastChar(path, '.');
    if (dot == std::string::npos || dot < start) return "";
    std::string extension = path.substr(dot + 1);
    if (extension.empty() || extension.size() > kMaxExtensionLength) return "";
    return plat::text::toLowerAscii(extension);
}

bool QVArcSection::addFile(std::string& name, const std::string& path, std::string* why) {
    name = plat::text::toUpperAscii(name);
    const int64_t size = plat::fs::isFile(path) ? plat::fs::fileSize(path) : -1;
    std::string extension = extensionOf(path);
    const char* refused = size < 0           ? "is missing"
                          : extension.empty() ? "has no extension of 1 to 5 characters"
                          : static_cast<uint64_t>(size) > kMaxEntrySize
                              ? "is larger than an archive entry holds (4 GiB - 1 bytes)"
                              : nullptr;
    if (refused) {
        if (why) *why = refused;
        return false;
    }
    std::unique_ptr<QVArcEntry>& entry = entries_[name];
    if (!entry) entry = std::make_unique<QVArcEntry>();
    entry->name = name;
    entry->extension = extension;
    entry->sourcePath = path;
    entry->freeData();
    entry->size = static_cast<uint32_t>(size);
    entry->loaded = false;
    return true;
}

bool QVArcSection::find(const char* name, QVArcEntry& out) const {
    if (!name) return false;
    auto it = entries_.find(plat::text::toUpperAscii(name));
    if (it == entries_.end()) return false;
    const QVArcEntry& entry = *it->second;
    out.copyDescription(entry);
    if (!entry.loaded) return false;  // its offset is not one in the archive file
    std::FILE* file = plat::fs::openFile(archivePath_, "rb");
    if (!file) return false;
    auto bytes = std::make_unique<uint8_t[]>(size_t{entry.size} + 1);
    bool ok = std::fseek(file, static_cast<long>(entry.offset), SEEK_SET) == 0 &&
              readBytes(file, bytes.get(), entry.size);
    std::fclose(file);
    if (!ok) {
        out.size = 0;
        return false;
    }
    bytes[entry.size] = 0;
    out.data = std::move(bytes);
    return true;
}

bool QVArcSection::serializeFile(bool write, std::FILE* file) {
    if (!file || !QVObject::serializeFile(write, file)) return false;
    return write ? writeEntries(file) : readEntries(file);
}

bool QVArcSection::writeEntries(std::FILE* file) {
    writeError_.clear();
    auto fail = [&](const std::string& why) {
        writeError_ = why;
        return false;
    };
    auto streamFailed = [&]() {
        plat::fs::noteStreamError("write");
        return fail(plat::fs::lastError());
    };
    if (!writeU32(file, static_cast<uint32_t>(entries_.size()))) return streamFailed();
    for (auto& [name, entry] : entries_) {
        // A file is copied in bounded pieces, so that memory stays small
        // whatever the folder holds; its size is the one it had when added.
        const bool fromFile = !entry->data;
        if (fromFile && entry->sourcePath.empty()) return fail("an entry without a file");
        if (!writeText(file, entry->name) || !writeText(file, entry->extension) ||
            !writeU32(file, entry->size))
            return streamFailed();
        const long offset = std::ftell(file);
        if (offset < 0) return streamFailed();
        if (fromFile) {
            if (!plat::fs::copyFileInto(file, entry->sourcePath, entry->size))
                return fail(entry->sourcePath + ": " + plat::fs::lastError());
        } else if (!writeBytes(file, entry->data.get(), entry->size)) {
            return streamFailed();
        }
        entry->offset = static_cast<uint64_t>(offset);
        entry->loaded = true;
    }
    return true;
}

bool QVArcSection::readEntries(std::FILE* file) {
    uint32_t count = 0;
    if (!readU32(file, count)) return false;
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return false;
    long end = std::ftell(file);
    if (end < 0 || std::fseek(file, here, SEEK_SET) != 0) return false;
    for (uint32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<QVArcEntry>();
        uint32_t size = 0;
        if (!readText(file, kMaxNameLength, entry->name) ||
            !readText(file, kMaxExtensionLength, entry->extension) || !readU32(file, size))
            return false;
        long offset = std::ftell(file);
        // The data must lie inside the file: a seek past the end would succeed.
        if (offset < 0 || offset > end || size > static_cast<unsigned long>(end - offset))
            return false;
        if (std::fseek(file, static_cast<long>(size), SEEK_CUR) != 0) return false;
        entry->size = size;
        entry->offset = static_cast<uint64_t>(offset);
        entry->loaded = true;
        std::string key = entry->name;
        entries_.emplace(std::move(key), std::move(entry));  // a repeated name keeps the first
    }
    return true;
}
