// JPEG in and out of memory with libjpeg(-turbo). Its default error handler
// exits the process; these take the error back with longjmp instead.
#include "PageImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace pages {

namespace {

// The quality a device's "normal" setting gives: small files, clean text.
constexpr int kJpegQuality = 85;
constexpr UINT8 kDensityInDotsPerInch = 1;

// `manager` has to stay the first member: libjpeg keeps only a pointer to it, and JumpOnError
// casts that back to the whole struct.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg expects error_exit not to return. The text is formatted before the jump, while the
// failing object is still intact.
void JumpOnError(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorExit*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

}  // namespace

std::string EncodeJpeg(const Pixels& pixels, int dpiX, int dpiY) {
    jpeg_compress_struct info{};
    ErrorExit error{};
    // jpeg_std_error fills in the whole manager, so the replacement handler must be set after it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpOnError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Returns 0 when armed and 1 after a longjmp. It comes before jpeg_create_compress because
    // that call can already fail; the zeroed `info` can be destroyed even then.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw std::runtime_error(std::string("JPEG encoding failed: ") + error.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(pixels.width);
    info.image_height = static_cast<JDIMENSION>(pixels.height);
    info.input_components = pixels.components;
    info.in_color_space = pixels.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on `in_color_space`, so that is set first. They also reset the density,
    // so the dpi values have to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    info.density_unit = kDensityInDotsPerInch;
    info.X_density = static_cast<UINT16>(dpiX);
    info.Y_density = static_cast<UINT16>(dpiY);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.Row(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last bytes and sets the final `buffer` and `size`, so the copy is made
    // afterwards. The buffer came from malloc and is the caller's to free.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

bool DecodeJpeg(const std::string& bytes, Pixels& pixels, std::string& message) {
    jpeg_decompress_struct info{};
    ErrorExit error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpOnError;
    // By the time an error lands here `pixels` may hold a size and some rows, so it counts only
    // when the result is true.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        message = error.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Has to sit between reading the header, which gives the component count, and starting, which
    // fixes the output format.
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    pixels.width = static_cast<int>(info.output_width);
    pixels.height = static_cast<int>(info.output_height);
    pixels.components = info.output_components;
    pixels.bytes.assign(static_cast<size_t>(pixels.width) * pixels.height * pixels.components, 0);
    // jpeg_read_scanlines advances `output_scanline` itself, which is what ends the loop.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.Row(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace pages
