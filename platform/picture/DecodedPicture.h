#pragma once
// A decoded picture in the plug-in interface's form: a 24-bit BitmapInfo
// block and bottom-up pixel rows, both handles of PicturePlugin::allocHandle.
#include <cstddef>
#include <cstdint>

namespace plat::picture {

struct DecodedPicture {
    void* info = nullptr;
    void* bits = nullptr;
    uint8_t* rows = nullptr;  // bits, as bytes
    int width = 0;
    int height = 0;
    int stride = 0;
    // Allocates both handles for a 24-bit picture; false (nothing held) when
    // the size is refused or memory runs out.
    bool allocate(int64_t w, int64_t h);
    void release();
    // The start of row y counted from the top.
    uint8_t* rowFromTop(int y) const {
        return rows + static_cast<ptrdiff_t>(height - 1 - y) * stride;
    }
};

bool isPng(const uint8_t* data, size_t length);
bool isJpeg(const uint8_t* data, size_t length);
bool decodePng(const uint8_t* data, size_t length, DecodedPicture& out);
bool decodeJpeg(const uint8_t* data, size_t length, DecodedPicture& out);

}  // namespace plat::picture
