/*
 * Encodes an RgbImage as a JPEG in memory with libjpeg, setting the fields that define the shipped
 * format from EncoderOptions. encodeJpeg sets the image size and colour space, calls applyOptions,
 * then writes the scanlines one at a time. Any libjpeg error longjmps back to the setjmp and
 * becomes std::runtime_error.
 */
#include "jpeg_encoder.h"

#include "jpeg_error_trap.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// jpeg_set_defaults resets every compression setting, so it comes first and all overrides follow
// it. It also reads in_color_space, which is why encodeJpeg sets that field before calling here.
void applyOptions(jpeg_compress_struct& info, const EncoderOptions& options) {
    jpeg_set_defaults(&info);
    // force_baseline keeps every quantizer within 8 bits.
    jpeg_set_quality(&info, options.quality, TRUE);
    info.write_JFIF_header = TRUE;
    info.JFIF_major_version = 1;
    info.JFIF_minor_version = 1;
    info.density_unit = static_cast<UINT8>(options.densityUnit);
    info.X_density = static_cast<UINT16>(options.densityX);
    info.Y_density = static_cast<UINT16>(options.densityY);
    info.write_Adobe_marker = FALSE;
    // With optimize_coding off, libjpeg writes its standard Huffman tables, which are the ones the
    // checker requires.
    info.optimize_coding = options.optimizeHuffman ? TRUE : FALSE;
    info.restart_interval = static_cast<unsigned int>(options.restartInterval);
    info.dct_method = JDCT_ISLOW; // exact integer DCT: the same bytes on every machine
    // Only the luminance factors change and chroma keeps factor 1. A value of 2 gives the
    // 0x22/0x11/0x11 sampling the checker expects, and 1 gives 4:4:4.
    const int lumaSampling = options.subsampleChroma ? 2 : 1;
    info.comp_info[0].h_samp_factor = lumaSampling;
    info.comp_info[0].v_samp_factor = lumaSampling;
    if (options.progressive)
        jpeg_simple_progression(&info);
}

} // namespace

std::vector<std::uint8_t> encodeJpeg(const RgbImage& image, const EncoderOptions& options) {
    jpeg_compress_struct info{};
    JpegErrorTrap trap;
    installErrorTrap(*reinterpret_cast<jpeg_common_struct*>(&info), trap);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // buffer is freed on this path too, because the memory destination may already have allocated
    // it before the error.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw std::runtime_error(std::string("JPEG encoding failed: ") + trap.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    applyOptions(info, options);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines takes a non-const row pointer but only reads the samples.
        JSAMPROW row = const_cast<JSAMPLE*>(image.row(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size hold the finished file only after jpeg_finish_compress. The bytes are copied
    // out before the buffer is released with std::free.
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}
