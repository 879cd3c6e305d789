#include <csetjmp>
#include <cstddef>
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

// Holds only plain data, so the long jump out of libjpeg skips no destructor.
bool decode(const uint8_t* data, size_t length, DecodedPicture& out,
            jpeg_decompress_struct& cinfo) {
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
    cinfo.out_color_space = JCS_EXT_BGR;
    if (!out.allocate(cinfo.image_width, cinfo.image_height)) return false;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || static_cast<int>(cinfo.output_width) != out.width ||
        static_cast<int>(cinfo.output_height) != out.height)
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
