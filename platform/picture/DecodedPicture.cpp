#include "platform/picture/DecodedPicture.h"

#include <cstring>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/BitmapInfo.h"
#include "platform/gfx/PicturePlugin.h"

namespace plat::picture {

bool DecodedPicture::allocate(int64_t w, int64_t h) {
    const int64_t s = dibStride(w, 24);
    if (w <= 0 || h <= 0 || s <= 0 || s > Bitmap::kMaxPixelBytes / h) return false;
    info = PicturePlugin::allocHandle(sizeof(BitmapInfoHeader) + sizeof(RgbQuad));
    bits = PicturePlugin::allocHandle(static_cast<size_t>(s * h));
    if (!info || !bits) {
        release();
        return false;
    }
    BitmapInfoHeader hdr;
    hdr.biSize = sizeof hdr;
    hdr.biWidth = static_cast<int32_t>(w);
    hdr.biHeight = static_cast<int32_t>(h);
    hdr.biPlanes = 1;
    hdr.biBitCount = 24;
    hdr.biCompression = kBiRgb;
    hdr.biSizeImage = static_cast<uint32_t>(s * h);
    std::memset(info, 0, sizeof(BitmapInfoHeader) + sizeof(RgbQuad));
    std::memcpy(info, &hdr, sizeof hdr);
    rows = static_cast<uint8_t*>(bits);
    std::memset(rows, 0, static_cast<size_t>(s * h));
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    stride = static_cast<int>(s);
    return true;
}

void DecodedPicture::release() {
    PicturePlugin::freeHandle(info);
    PicturePlugin::freeHandle(bits);
    info = bits = nullptr;
    rows = nullptr;
}

bool isPng(const uint8_t* data, size_t length) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data && length >= 8 && std::memcmp(data, sig, 8) == 0;
}

bool isJpeg(const uint8_t* data, size_t length) {
    return data && length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace plat::picture
