/*
 * Holds a map's cells as one flat byte buffer in the layout of the file, so saving writes the
 * buffer as it stands. Loading sets the sides first, and each cell access checks its position
 * against them before a byte offset is worked out.
 */
#include "plugins/actmap/QVMapCellFile.h"

#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"
#include "platform/sys/Trace.h"
#include "platform/text/Format.h"

bool QVMapCellFile::adopt(std::string data, int cx, int cy) {
    clear();
    if (cx < 1 || cy < 1 || cx > kMaxSide || cy > kMaxSide) {
        traceOut("invalid map size. cx=%d cy=%d", cx, cy);
        return false;
    }
    cx_ = cx;
    cy_ = cy;
    const size_t want = static_cast<size_t>(cx) * static_cast<size_t>(cy) * 4;
    // A 20 x 15 map is zeroed even when its 1200 bytes fit, because one side is under 16.
    if (cx >= kMinSide && cy >= kMinSide && data.size() == want) {
        bytes_ = std::move(data);
        kept_ = true;
    } else {
        bytes_.assign(want, '\0');
    }
    return true;
}

void QVMapCellFile::clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    cx_ = cy_ = 0;
    kept_ = false;
}

// The caller has already checked that at lies inside the buffer. Bytes 0x34 0x12 give 0x1234
// whatever the host's byte order.
uint16_t QVMapCellFile::word(size_t at) const {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data()) + at;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void QVMapCellFile::setWord(size_t at, uint16_t v) {
    bytes_[at] = static_cast<char>(v & 0xFF);
    bytes_[at + 1] = static_cast<char>(v >> 8);
}

uint16_t QVMapCellFile::baseWord(int x, int y) const {
    return contains(x, y) ? word(offset(x, y)) : 0;
}

uint16_t QVMapCellFile::secondWord(int x, int y) const {
    // In a map 16 wide, cell (3, 2) starts at byte 140 and its second word at 142.
    return contains(x, y) ? word(offset(x, y) + 2) : 0;
}

void QVMapCellFile::setBaseWord(int x, int y, uint16_t v) {
    if (contains(x, y)) setWord(offset(x, y), v);
}

void QVMapCellFile::setSecondWord(int x, int y, uint16_t v) {
    if (contains(x, y)) setWord(offset(x, y) + 2, v);
}

bool QVMapCellFile::write(const std::string& path) const {
    if (plat::fs::writeFileAtomic(path, bytes_)) return true;
    // Said through the platform's trace, which reaches the program's log:
    // this library's own log is never opened.
    plat::traceLine(plat::format("failed write map. file=%s", path.c_str()));
    return false;
}
