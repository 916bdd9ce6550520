/*
 * Decodes a whole JPEG from memory into an RgbImage through libjpeg and turns both fatal errors
 * and warnings into std::runtime_error. Fatal errors reach the setjmp branch through the trap's
 * longjmp. Warnings are only counted during decoding and are judged once the decompressor has
 * finished.
 */
#include "jpeg_decoder.h"

#include "jpeg_error_trap.h"

#include <stdexcept>
#include <string>

RgbImage decodeJpeg(std::span<const std::uint8_t> bytes) {
    jpeg_decompress_struct info{};
    JpegErrorTrap trap;
    installErrorTrap(*reinterpret_cast<jpeg_common_struct*>(&info), trap);
    RgbImage image;
    // Nonzero when any libjpeg call below jumps back through error_exit; the decompressor is
    // destroyed before the throw.
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        throw std::runtime_error(std::string("JPEG decoding failed: ") + trap.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Set between reading the header and starting decompression, so that libjpeg emits
    // three-channel RGB rows.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.pixels.resize(image.rowBytes() * static_cast<std::size_t>(image.height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.row(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    // Read before jpeg_destroy_decompress, which ends the use of the error manager.
    const bool damaged = trap.manager.num_warnings > 0;
    jpeg_destroy_decompress(&info);
    // A frame libjpeg had to patch up would show the patch, so it counts as unreadable.
    if (damaged)
        throw std::runtime_error(std::string("JPEG data is damaged: ") + trap.message);
    return image;
}
