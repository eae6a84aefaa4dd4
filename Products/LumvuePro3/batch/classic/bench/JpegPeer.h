// The benchmarks' peer codec: a plain libjpeg-turbo decode and encode of whole pictures.
#pragma once

#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

// The picture's pixels in `space` (JCS_RGB, JCS_EXT_BGR), rows top-down without padding.
inline bool DecodeJpeg(const std::filesystem::path& file, J_COLOR_SPACE space, std::vector<unsigned char>& pixels,
                       unsigned& width, unsigned& height) {
    FILE* in = std::fopen(file.c_str(), "rb");
    // On this path width, height and pixels keep whatever the caller had in them.
    if (!in) return false;
    jpeg_decompress_struct jpeg{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before the decompressor is created, since creation itself
    // can report errors. The standard handler ends the process on a fatal error, so false here
    // means that the file could not be opened.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&jpeg);
    jpeg_stdio_src(&jpeg, in);
    jpeg_read_header(&jpeg, TRUE);
    // Reading the header sets a default output colour space, so the caller's choice has to come
    // after it and before decompression starts.
    jpeg.out_color_space = space;
    jpeg_start_decompress(&jpeg);
    // The output dimensions are final once decompression has started, so the buffer is sized from
    // them here.
    width = jpeg.output_width;
    height = jpeg.output_height;
    pixels.resize(size_t(width) * height * 3);
    // The library advances output_scanline with each row read, which both moves the target pointer
    // and ends the loop.
    while (jpeg.output_scanline < height) {
        JSAMPROW row = pixels.data() + size_t(jpeg.output_scanline) * width * 3;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    std::fclose(in);
    return true;
}

// `rows(y)` gives row y (from the top) of three-byte pixels in `space`.
template <class Rows>
bool EncodeJpeg(const std::filesystem::path& file, J_COLOR_SPACE space, unsigned width, unsigned height, int quality,
                const Rows& rows) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, out);
    jpeg.image_width = width;
    jpeg.image_height = height;
    jpeg.input_components = 3;
    jpeg.in_color_space = space;
    // The defaults depend on the input colour space, so that is set first; the quality follows, as
    // the defaults would overwrite it.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, quality, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows(jpeg.next_scanline));
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    // Closing flushes the buffered output, so a write that fails this late still turns into false.
    return std::fclose(out) == 0;
}
