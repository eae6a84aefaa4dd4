// The slide-show tests' pictures: JPEG and TIFF files written by libjpeg and libtiff themselves
// into a scratch folder, and the codec plug-ins of the build that read them back, called in this
// process over a registry of the tests' own.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include "Develop/RegisterCorrectionFilters.h"
#include "Effects/RegisterBlurFilters.h"
#include "ImageDocument/Image.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace slidetest {

namespace fs = std::filesystem;

// Red, green and blue of pixel (x, y), counted from the top.
using PixelRule = std::function<void(int x, int y, uint8_t rgb[3])>;

inline bool WriteJpeg(const fs::path& path, int width, int height, const PixelRule& pixel, int quality = 92) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixel(x, y, &row[size_t(x) * 3]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

// One page per colour, each filled with it, uncompressed RGB.
inline bool WriteTiffPages(const fs::path& path, int width, int height, const std::vector<uint32_t>& colours) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return false;
    for (size_t page = 0; page < colours.size(); ++page) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_NONE));
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
        TIFFSetField(tiff, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(colours.size()));
        std::vector<uint8_t> row(size_t(width) * 3);
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = uint8_t(colours[page] >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(colours[page] >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(colours[page]);
        }
        for (int y = 0; y < height; ++y)
            if (TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) < 0) {
                TIFFClose(tiff);
                return false;
            }
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    return true;
}

// The process's codec plug-ins and scratch folder, made once for every test of the program.
class CodecEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char folder[] = "/tmp/lumvue-slideshow-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir = folder;
        registry_.emplace();
        InitDIBManager();
        // The band runner builds its workers by type id, as after a program's start-up.
        RegisterBlurFilters();
        RegisterCorrectionFilters();
        manager = std::make_unique<CPlugInManager>();
        LoadCodecPlugIns(*manager, (dir / "journal").string());
    }
    void TearDown() override {
        SetImagePlugInManager(nullptr);
        manager.reset();
        registry_.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    fs::path dir;
    std::unique_ptr<CPlugInManager> manager;

private:
    std::optional<wintest::ScratchRegistry> registry_;
};

CodecEnvironment& Codecs();

inline std::wstring W(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// Blue, green, red of pixel (x, y) counted from the top.
inline std::array<uint8_t, 3> PixelAt(const CDIBPtr& picture, int x, int y) {
    std::array<uint8_t, 3> bgr{};
    picture->GetPixelRGB(x, y, bgr.data());
    return bgr;
}

}  // namespace slidetest
