#include <png.h>

#include "platform/picture/DecodedPicture.h"

namespace plat::picture {

// Colour types, depths and interlacing are all turned into 8-bit
// blue-green-red by libpng; alpha is composed over black.
bool decodePng(const uint8_t* data, size_t length, DecodedPicture& out) {
    if (!isPng(data, length)) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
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
