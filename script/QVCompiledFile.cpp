#include "script/QVCompiledFile.h"

#include <cstring>
#include <vector>

#include "foundation/QVFileHeader.h"
#include "foundation/QVObject.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/sys/File.h"
#include "platform/text/Format.h"
#include "script/QVScriptSource.h"

namespace {

// The program's own key material and number; the key is never stored whole.
constexpr const char kKeyMaterial[] = "KqZmTbWxRfYnLp";
constexpr uint32_t kKeyNumber = 4827153;

// The whole file must stay addressable by the 32-bit positions of the binary
// form and by the int length of the scrambler.
constexpr uint32_t kMaxFileSize = 0x7FFFFFFF;

bool scramble(std::vector<uint8_t>& bytes, size_t length, const uint8_t* key, int keyLength) {
    if (!key) return true;
    if (keyLength < 1) return false;
    return xorBuffer(bytes.data(), static_cast<int>(length), key, keyLength);
}

bool writeCompiled(QVStatement* root, const char* path, const uint8_t* key, int keyLength,
                   const uint8_t* header, QVStatementFactory factory) {
    std::vector<QVStatement*> entries;
    root->collectTree(entries);
    uint32_t measured = 0;
    if (!root->serialize(true, nullptr, measured, kMaxFileSize, factory)) {
        traceOut("failed measure game file. file=%s", path);
        return false;
    }
    if (measured > kMaxFileSize - kCompiledTreeOffset - 2) {
        traceOut("game file too large. file=%s", path);
        return false;
    }
    const uint32_t fileSize = kCompiledTreeOffset + measured + 1;
    // One byte beyond the file keeps the writer's size limit clear of its end.
    std::vector<uint8_t> bytes(size_t(fileSize) + 1, 0);
    std::memcpy(bytes.data(), header, QVFileHeader::kSize);
    QVObject::putU32(&bytes[kCompiledEntryCountOffset], static_cast<uint32_t>(entries.size()));
    QVObject::putU32(&bytes[kCompiledRootTypeOffset], static_cast<uint32_t>(root->getTypeId()));
    uint32_t position = kCompiledTreeOffset;
    if (!root->serialize(true, bytes.data(), position, fileSize, factory) ||
        position != kCompiledTreeOffset + measured) {
        traceOut("failed serialize game file. file=%s", path);
        return false;
    }
    if (!scramble(bytes, fileSize, key, keyLength)) return false;
    // A temporary file renamed over the target: a failure leaves the old file.
    if (!plat::fs::writeFileAtomic(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), fileSize))) {
        traceOut("failed write game file. file=%s (%s)", path, plat::fs::lastError().c_str());
        return false;
    }
    return true;
}

bool readCompiled(QVStatement** root, const char* path, const uint8_t* key, int keyLength,
                  uint8_t* header, QVStatementFactory factory) {
    std::string file;
    if (!plat::fs::readFile(path, file)) {
        traceOut("failed read game file. file=%s", path);
        return false;
    }
    if (file.size() < kCompiledTreeOffset || file.size() > kMaxFileSize) {
        traceOut("invalid game file size. file=%s,size=%zu", path, file.size());
        return false;
    }
    std::vector<uint8_t> bytes(file.begin(), file.end());
    if (!scramble(bytes, bytes.size(), key, keyLength)) return false;
    if (header) std::memcpy(header, bytes.data(), QVFileHeader::kSize);
    if (!factory) return false;
    const int type = static_cast<int>(QVObject::getU32(&bytes[kCompiledRootTypeOffset]));
    QVStatement* tree = factory(type);
    if (!tree) {
        traceOut("invalid game file root. file=%s,type=%d", path, type);
        return false;
    }
    uint32_t position = kCompiledTreeOffset;
    if (!tree->serialize(false, bytes.data(), position, static_cast<uint32_t>(bytes.size()),
                         factory)) {
        traceOut("failed read game file tree. file=%s", path);
        delete tree;
        return false;
    }
    *root = tree;
    return true;
}

}  // namespace

void buildCompiledFileHeader(uint8_t* out) {
    QVFileHeader header;  // all zero, marker included
    header.setVersion(kCompiledFileVersion);
    header.setTitle(kCompiledFileTitle);
    header.toBytes(out);
}

bool buildGameDataKey(std::string& key, int& length, const char* material) {
    const char* text = (material && *material) ? material : kKeyMaterial;
    const std::string digits = plat::format("%u", kKeyNumber);
    key.assign(text);
    for (size_t i = 0; i < key.size(); ++i) key[i] = char(key[i] ^ digits[i % digits.size()]);
    length = static_cast<int>(key.size());
    return true;
}

bool QVScriptSource::compiledFile(bool write, QVStatement** root, const char* path,
                                  const uint8_t* key, int keyLength, uint8_t* header,
                                  QVStatementFactory factory) {
    if (!root || !path) return false;
    if (write) return *root && header && writeCompiled(*root, path, key, keyLength, header, factory);
    return readCompiled(root, path, key, keyLength, header, factory);
}
