#include "foundation/QVTextLines.h"

#include <cstdio>
#include <cstring>

#include "foundation/TextUtil.h"
#include "platform/sys/File.h"
#include "platform/text/Cp932.h"

QVTextLines::QVTextLines(const char* path, const char* key) : key_(key ? key : "") {
    load(path, key);
}

QVTextLines::~QVTextLines() = default;

bool QVTextLines::readAll(const char* path, std::string& bytes, bool& opened) {
    bytes.clear();
    opened = false;
    if (!path) return false;
    std::FILE* file = plat::fs::openFile(path, "rb");
    if (!file) return false;
    opened = true;
    // Read straight into the text. Where the size is known the first read
    // asks for one byte more, so that a file that is what it said is read and
    // found to end in one call; one that grew meanwhile, or a size that
    // cannot be held, is read on in pieces.
    constexpr size_t kPiece = 65536;
    size_t want = kPiece;
    if (plat::fs::isFile(path)) {
        const int64_t size = plat::fs::fileSize(path);
        if (size > 0 && size < (int64_t(1) << 31)) want = static_cast<size_t>(size) + 1;
    }
    size_t have = 0;
    for (;;) {
        bytes.resize(have + want);
        const size_t got = std::fread(bytes.data() + have, 1, want, file);
        have += got;
        if (got < want) break;
        want = kPiece;
    }
    bytes.resize(have);
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) bytes.clear();
    return ok;
}

bool QVTextLines::load(const char* path, const char* key) {
    std::string bytes;
    bool opened = false;
    bool read = readAll(path, bytes, opened);
    if (!opened) return false;
    lines_.clear();
    if (!read) return true;
    size_t keyLength = key ? std::strlen(key) : 0;
    if (keyLength > 0 && !bytes.empty()) {
        xorBuffer(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                  reinterpret_cast<const uint8_t*>(key), static_cast<int>(keyLength));
    }
    splitLines(bytes.c_str(), lines_);
    return true;
}

bool QVTextLines::getLine(int index, std::string& out) const {
    if (index < 0 || static_cast<size_t>(index) >= lines_.size()) return false;
    out = lines_[static_cast<size_t>(index)];
    return true;
}

void splitLines(const char* text, std::vector<std::string>& lines) {
    // Line feed and carriage return are below every trail byte (0x40), so they
    // can be found byte by byte without splitting a double-byte character.
    auto trimmed = [](const char* begin, const char* end) {
        while (begin < end && (*begin == '\r' || *begin == '\n')) ++begin;
        while (end > begin && (end[-1] == '\r' || end[-1] == '\n')) --end;
        return std::string(begin, end);
    };
    if (!text) text = "";
    lines.reserve(lines.size() + plat::text::countByte(text, '\n') + 1);
    for (const char* start = text;;) {
        const char* const brk = std::strchr(start, '\n');
        lines.push_back(trimmed(start, brk ? brk : start + std::strlen(start)));
        if (!brk) break;
        start = brk + 1;
    }
}
