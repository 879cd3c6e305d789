// The plug-in's two entry points.
#include <string>

#include "platform/Api.h"
#include "platform/picture/DecodedPicture.h"
#include "platform/sys/File.h"

namespace {

// How much of a file IsSupported looks at.
constexpr size_t kHeadBytes = 2048;

bool decode(const uint8_t* data, size_t length, void** info, void** bits) {
    plat::picture::DecodedPicture pic;
    if (!plat::picture::decodePng(data, length, pic) &&
        !plat::picture::decodeJpeg(data, length, pic))
        return false;
    *info = pic.info;
    *bits = pic.bits;
    return true;
}

}  // namespace

QV_EXPORT int IsSupported(const char* name, const void* head) {
    if (head) {
        const auto* p = static_cast<const uint8_t*>(head);
        return plat::picture::isPng(p, kHeadBytes) || plat::picture::isJpeg(p, kHeadBytes) ? 1 : 0;
    }
    if (!name) return 0;
    std::string bytes;
    std::FILE* f = plat::fs::openFile(name, "rb");
    if (!f) return 0;
    bytes.resize(16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    return plat::picture::isPng(p, bytes.size()) || plat::picture::isJpeg(p, bytes.size()) ? 1 : 0;
}

// Answers 0 on success, 2 for a picture it cannot read, 1 for bad arguments.
QV_EXPORT int GetPicture(const char* buffer, long length, unsigned int flag, void** info,
                         void** bits, void*, long) {
    if (!buffer || !info || !bits) return 1;
    *info = *bits = nullptr;
    if ((flag & 7) == 0) {
        std::string bytes;
        if (!plat::fs::readFile(buffer, bytes)) return 2;
        return decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info, bits) ? 0
                                                                                                : 2;
    }
    if (length <= 0) return 1;
    return decode(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(length), info, bits)
               ? 0
               : 2;
}
