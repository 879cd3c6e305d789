#include <png.h>

#include "platform/picture/DecodedPicture.h"

namespace plat::picture {
namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Deflate packs at most a little over 1032 bytes into one.
constexpr uint64_t kMaxInflate = 1040;

// libpng's simplified reader takes a chunk's declared length on trust and
// allocates it, so the chunks are walked first: every chunk must fit in the
// bytes that follow it, and the image data must be able to fill the picture
// that the header declares. Only then is the picture allocated.
bool plausible(const uint8_t* data, size_t length, uint32_t width, uint32_t height) {
    uint64_t imageData = 0;
    size_t at = 8;
    uint32_t bitsPerPixel = 0;
    while (length - at >= 12) {
        const uint32_t size = be32(data + at);
        if (size > 0x7FFFFFFFu || size > length - at - 12) return false;
        const uint8_t* type = data + at + 4;
        if (at == 8) {
            // IHDR comes first: depth and colour type give the bits per pixel.
            if (type[0] != 'I' || type[1] != 'H' || type[2] != 'D' || type[3] != 'R' || size < 13)
                return false;
            static const uint8_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
            const uint8_t depth = data[at + 16], colour = data[at + 17];
            bitsPerPixel = colour < 7 ? kChannels[colour] * uint32_t{depth} : 0;
        }
        if (type[0] == 'I' && type[1] == 'D' && type[2] == 'A' && type[3] == 'T') imageData += size;
        if (type[0] == 'I' && type[1] == 'E' && type[2] == 'N' && type[3] == 'D') break;
        at += size + 12;
    }
    if (bitsPerPixel == 0) return false;
    const uint64_t rowBytes = (uint64_t{width} * bitsPerPixel + 7) / 8;
    return uint64_t{height} * rowBytes <= imageData * kMaxInflate;
}

}  // namespace

// Colour types, depths and interlacing are all turned into 8-bit
// blue-green-red by libpng; alpha is composed over black.
bool decodePng(const uint8_t* data, size_t length, DecodedPicture& out) {
    if (!isPng(data, length)) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (length < 8 + 12 + 13 || !plausible(data, length, be32(data + 16), be32(data + 20)))
        return false;
    if (!png_image_begin_read_from_memory(&image, data, length)) return false;
    image.format = PNG_FORMAT_BGR;
    if (!out.allocate(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // A negative stride makes libpng write the rows bottom-up.
    const png_color background{0, 0, 0};
    if (!png_image_finish_read(&image, &background, out.rows, -out.stride, nullptr)) {
        png_image_free(&image);
        out.release();
        return false;
    }
    return true;
}

}  // namespace plat::picture
