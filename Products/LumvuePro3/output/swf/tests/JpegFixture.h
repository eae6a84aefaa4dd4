// Small JPEG slides made with libjpeg-turbo for the builder's tests, bench and fuzz target.
#pragma once

#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Swf/FlashImageInfo.h"

namespace swffixture {

// A w × h baseline JPEG of a gradient with `noise` (0..255) of pseudo-random grain, so that its
// size can be steered.
inline std::string MakeJpeg(int width, int height, int quality = 85, int noise = 0, uint32_t seed = 1) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int grain = noise ? static_cast<int>((state >> 16) % static_cast<uint32_t>(noise)) : 0;
            row[size_t(x) * 3] = static_cast<JSAMPLE>((x * 255 / std::max(1, width - 1) + grain) & 0xFF);
            row[size_t(x) * 3 + 1] = static_cast<JSAMPLE>((y * 255 / std::max(1, height - 1) + grain) & 0xFF);
            row[size_t(x) * 3 + 2] = static_cast<JSAMPLE>((seed * 40 + grain) & 0xFF);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

inline FlashImageInfo WriteJpeg(const std::filesystem::path& path, const std::string& bytes, int width, int height) {
    std::ofstream(path, std::ios::binary) << bytes;
    FlashImageInfo info;
    info.width = static_cast<uint16_t>(width);
    info.height = static_cast<uint16_t>(height);
    info.byteLength = static_cast<int32_t>(bytes.size());
    info.fileName = path.string();
    return info;
}

// The record of a new JPEG slide, as the gallery wizard fills it from the file it saved.
inline FlashImageInfo MakeSlide(const std::filesystem::path& path, int width, int height, uint32_t seed = 1) {
    return WriteJpeg(path, MakeJpeg(width, height, 85, 0, seed), width, height);
}

}  // namespace swffixture
