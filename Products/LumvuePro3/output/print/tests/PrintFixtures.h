// What the print tests share: a scratch folder of their own, the codec plug-ins of the build and
// small TIFF pictures written through libtiff, with several pages or an embedded profile.
#pragma once

#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace printtest {

namespace fs = std::filesystem;

// The folder, with the registry, the profile cache and the plug-ins' journal inside, removed
// when the program ends.
inline const fs::path& Scratch() {
    struct Folder {
        fs::path path;
        wintest::ScratchRegistry registry;
        CPlugInManager plugIns;
        Folder() {
            std::string pattern = (fs::temp_directory_path() / "lumvue-print-XXXXXX").string();
            path = ::mkdtemp(pattern.data());
            setenv("XDG_CACHE_HOME", (path / "cache").c_str(), 1);
            InitDIBManager();
            LoadCodecPlugIns(plugIns, (path / "journal").string());
        }
        ~Folder() {
            SetImagePlugInManager(nullptr);
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static Folder folder;
    return folder.path;
}

inline std::wstring W(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// Red, green and blue of pixel (x, y) of page `page`.
using PixelFn = std::function<void(int x, int y, int page, uint8_t rgb[3])>;

// An RGB TIFF of `pages` pages of `width` x `height`, with `profile` embedded when given.
inline void WriteTiff(const fs::path& path, int width, int height, int pages = 1,
                      const std::vector<uint8_t>& profile = {}, const PixelFn& pixel = {}) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    for (int page = 0; page < pages; ++page) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
        if (pages > 1) {
            TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(tiff, TIFFTAG_PAGENUMBER, page, pages);
        }
        if (!profile.empty()) TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(profile.size()), profile.data());
        std::vector<uint8_t> line(size_t(width) * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t rgb[3] = {uint8_t(x * 40), uint8_t(y * 40), uint8_t(120 + page * 50)};
                if (pixel) pixel(x, y, page, rgb);
                std::copy_n(rgb, 3, &line[size_t(x) * 3]);
            }
            TIFFWriteScanline(tiff, line.data(), uint32_t(y), 0);
        }
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
}

}  // namespace printtest
