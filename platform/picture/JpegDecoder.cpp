#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// jpeglib.h wants size_t and FILE declared before it.
#include <jpeglib.h>

#include "platform/picture/DecodedPicture.h"

namespace plat::picture {
namespace {

struct ErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void quiet(j_common_ptr, int) {}

// libjpeg's own buffers (a progressive picture keeps every coefficient) stay
// within this; past it the decode fails instead of taking more.
constexpr long kMaxWorkMemory = 96L << 20;

// Every block of every component costs at least one bit of Huffman code, so a
// shorter input cannot hold the picture its header declares; libjpeg would
// pad the rest with grey, from a few bytes up to the largest picture there
// is. Arithmetic coding goes below a bit per block: it gets a wider margin.
bool dataCanFill(const jpeg_decompress_struct& cinfo, size_t length) {
    uint64_t fewest = UINT64_MAX;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        const uint64_t blocks = uint64_t{c.width_in_blocks} * c.height_in_blocks;
        if (blocks < fewest) fewest = blocks;
    }
    const uint64_t bitsPerByte = cinfo.arith_code ? 512 : 8;
    return fewest != UINT64_MAX && fewest <= uint64_t{length} * bitsPerByte;
}

// Holds only plain data, so the long jump out of libjpeg skips no destructor.
bool decode(const uint8_t* data, size_t length, DecodedPicture& out,
            jpeg_decompress_struct& cinfo) {
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
    cinfo.mem->max_memory_to_use = kMaxWorkMemory;
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !dataCanFill(cinfo, length))
        return false;
    cinfo.out_color_space = JCS_EXT_BGR;
    // libjpeg sizes its buffers first, so an oversized picture fails before
    // its pixels are allocated.
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || !out.allocate(cinfo.output_width, cinfo.output_height))
        return false;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rowFromTop(static_cast<int>(cinfo.output_scanline));
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

}  // namespace

bool decodeJpeg(const uint8_t* data, size_t length, DecodedPicture& out) {
    if (!isJpeg(data, length)) return false;
    jpeg_decompress_struct cinfo{};
    ErrorJump err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onError;
    err.mgr.emit_message = quiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        out.release();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    const bool ok = decode(data, length, out, cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) out.release();
    return ok;
}

}  // namespace plat::picture
