#include "script/QVCompiledFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/QVFileHeader.h"
#include "foundation/QVObject.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/sys/AtomicFileWriter.h"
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

// The file's bytes as they are made: scrambled with the key from their offset
// in the file on, and written to the temporary file a chunk at a time, so the
// whole file is never held in memory beside the tree.
class ScrambledOutput {
public:
    ScrambledOutput(plat::fs::AtomicFileWriter& file, const uint8_t* key, int keyLength)
        : file_(file), key_(key), keyLength_(keyLength) {
        chunk_.reserve(kChunk);
    }
    bool put(const uint8_t* data, size_t length) {
        for (size_t done = 0; done < length;) {
            const size_t n = std::min(length - done, kChunk - chunk_.size());
            chunk_.insert(chunk_.end(), data + done, data + done + n);
            done += n;
            if (chunk_.size() == kChunk && !flush()) return false;
        }
        return true;
    }
    bool flush() {
        if (key_) {
            // The key as it stands at this chunk's offset in the file.
            std::vector<uint8_t> turned(static_cast<size_t>(keyLength_));
            for (int i = 0; i < keyLength_; ++i)
                turned[static_cast<size_t>(i)] = key_[(written_ + static_cast<uint64_t>(i)) %
                                                      static_cast<uint64_t>(keyLength_)];
            xorBuffer(chunk_.data(), static_cast<int>(chunk_.size()), turned.data(), keyLength_);
        }
        if (!file_.write(std::string_view(reinterpret_cast<const char*>(chunk_.data()), chunk_.size())))
            return false;
        written_ += chunk_.size();
        chunk_.clear();
        return true;
    }
    uint64_t total() const { return written_ + chunk_.size(); }

private:
    static constexpr size_t kChunk = 1 << 20;
    plat::fs::AtomicFileWriter& file_;
    const uint8_t* key_;
    int keyLength_;
    std::vector<uint8_t> chunk_;
    uint64_t written_ = 0;
};

bool writeCompiled(QVStatement* root, const char* path, const uint8_t* key, int keyLength,
                   const uint8_t* header, QVStatementFactory factory) {
    if (key && keyLength < 1) return false;
    uint32_t entryCount = 0;
    {
        std::vector<QVStatement*> entries;
        root->collectTree(entries);
        entryCount = static_cast<uint32_t>(entries.size());
    }
    uint32_t measured = 0;
    if (!root->serialize(true, nullptr, measured, kMaxFileSize, factory)) {
        traceOut("failed measure game file. file=%s", path);
        return false;
    }
    if (measured > kMaxFileSize - kCompiledTreeOffset - 2) {
        traceOut("game file too large. file=%s", path);
        return false;
    }
    uint8_t top[kCompiledTreeOffset] = {};
    std::memcpy(top, header, QVFileHeader::kSize);
    QVObject::putU32(&top[kCompiledEntryCountOffset], entryCount);
    QVObject::putU32(&top[kCompiledRootTypeOffset], static_cast<uint32_t>(root->getTypeId()));
    const uint64_t fileSize = uint64_t(kCompiledTreeOffset) + measured + 1;
    // A root of the base form is written a top-level statement at a time; one
    // whose class extends the form (the pieces come out short) is written whole.
    for (bool pieces : {true, false}) {
        // A temporary file renamed over the target: a failure leaves the old file.
        plat::fs::AtomicFileWriter file(path);
        ScrambledOutput out(file, key, keyLength);
        bool ok = file.ok() && out.put(top, sizeof top);
        std::vector<uint8_t> buffer;
        if (ok && pieces) {
            ok = root->writeInPieces(
                buffer, [&out](const uint8_t* data, uint32_t length) { return out.put(data, length); },
                factory);
        } else if (ok) {
            buffer.assign(size_t(measured) + 1, 0);
            uint32_t position = 0;
            ok = root->serialize(true, buffer.data(), position, measured + 1, factory) &&
                 position == measured && out.put(buffer.data(), measured);
        }
        const uint8_t spare = 0;
        ok = ok && out.put(&spare, 1);
        if (ok && out.total() != fileSize) {
            if (pieces) continue;
            ok = false;
        }
        if (ok && out.flush() && file.commit()) return true;
        if (!pieces || !file.ok()) break;
    }
    traceOut("failed write game file. file=%s (%s)", path, plat::fs::lastError().c_str());
    return false;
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
