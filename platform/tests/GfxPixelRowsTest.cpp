// Picture rows onto window surfaces: every count of pixels, including those
// the four-at-a-time steps leave to the plain loop, converts exactly, reads
// nothing past the row (the rows here are exactly as long as their pixels,
// so a sanitizer build sees any overread) and writes nothing past its count.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/PixelRows.h"

namespace {

constexpr uint32_t kGuard = 0xDEADBEEF;

uint8_t byteAt(int pixel, int channel) {
    return static_cast<uint8_t>(pixel * 7 + channel * 61 + 3);
}

TEST(GfxPixelRows, TrueColourRowsBecomeSurfaceWords) {
    for (int bytes : {3, 4}) {
        for (int count = 0; count <= 40; ++count) {
            SCOPED_TRACE(testing::Message() << bytes * 8 << " bits, " << count << " pixels");
            std::vector<uint8_t> row(static_cast<size_t>(count * bytes));
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < bytes; ++c)
                    row[static_cast<size_t>(i * bytes + c)] = byteAt(i, c);
            std::vector<uint32_t> out(static_cast<size_t>(count) + 2, kGuard);
            if (bytes == 3)
                plat::rgb24ToSurfaceRow(out.data() + 1, row.data(), count);
            else
                plat::rgb32ToSurfaceRow(out.data() + 1, row.data(), count);
            EXPECT_EQ(out.front(), kGuard);
            EXPECT_EQ(out.back(), kGuard);
            for (int i = 0; i < count; ++i) {
                // Red in bits 16-23, green 8-15, blue 0-7; a 32-bit pixel's
                // fourth byte never reaches the surface.
                const uint32_t want = uint32_t{byteAt(i, 2)} << 16 | uint32_t{byteAt(i, 1)} << 8 |
                                      byteAt(i, 0);
                EXPECT_EQ(out[static_cast<size_t>(i) + 1], want) << "pixel " << i;
            }
        }
    }
}

}  // namespace
