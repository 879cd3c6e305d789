/*
 * Keeps one attribute byte per tile, read or flipped by tile number. Loading pads through adopt,
 * so an unreadable file still gives count zero bytes.
 */
#include "plugins/actmap/QVTileAttrFile.h"

#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"
#include "platform/sys/Trace.h"
#include "platform/text/Format.h"

void QVTileAttrFile::adopt(std::string data, int count) {
    bytes_ = std::move(data);
    // The data only grows: 10 bytes with a count of 8 stay 10. Testing count first keeps a
    // negative one from turning into a huge size.
    if (count > 0 && bytes_.size() < static_cast<size_t>(count))
        bytes_.resize(static_cast<size_t>(count), '\0');
}

void QVTileAttrFile::load(const std::string& path, int count) {
    std::string data;
    if (!path.empty() && !plat::fs::readFile(path, data)) data.clear();
    adopt(std::move(data), count);
}

uint8_t QVTileAttrFile::at(int tile) const {
    if (tile < 0 || tile >= size()) return 0;
    return static_cast<uint8_t>(bytes_[static_cast<size_t>(tile)]);
}

bool QVTileAttrFile::isWall(int tile) const {
    return (at(tile) & 1) != 0;
}

bool QVTileAttrFile::toggleWall(int tile) {
    if (tile < 0 || tile >= size()) return false;
    // Bits 1-7 stay as they are: 0x05 becomes 0x04, and a second call restores it.
    bytes_[static_cast<size_t>(tile)] ^= 1;
    return true;
}

bool QVTileAttrFile::write(const std::string& path) const {
    if (plat::fs::writeFileAtomic(path, bytes_)) return true;
    // Said through the platform's trace, which reaches the program's log:
    // this library's own log is never opened.
    plat::traceLine(plat::format("failed write palette attributes. file=%s", path.c_str()));
    return false;
}
