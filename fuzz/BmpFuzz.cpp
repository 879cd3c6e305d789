// The BMP readers: whole files, packed pictures, and what a read picture
// goes through next (conversion to 24 bits, the key-colour region).
#include <cstddef>
#include <cstdint>

#include "foundation/BmpReader.h"
#include "foundation/QVDib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 24)) return 0;
    QVDib dib;
    if (dib.loadPacked(data, static_cast<uint32_t>(size))) {
        // Keep the region scan to small pictures; it reads every pixel.
        if (int64_t{dib.getWidth()} * dib.getHeight() <= 4096)
            QVDib::createRegion(&dib, dib.getPixelColor(0, 0));
        dib.convertTo24();
    }
    BmpImage image;
    if (BmpReader::readPacked(data, size, image)) {
        volatile uint8_t sink = 0;
        for (size_t i = 0; i < image.pixelBytes; i += 4096)
            sink = static_cast<uint8_t>(sink ^ image.pixels[i]);
        if (image.pixelBytes)
            sink = static_cast<uint8_t>(sink ^ image.pixels[image.pixelBytes - 1]);
    }
    return 0;
}
