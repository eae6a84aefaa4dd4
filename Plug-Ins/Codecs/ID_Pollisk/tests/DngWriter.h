// Camera files made with libtiff for the tests and the benchmark: a Bayer DNG (RGGB) whose
// left half shows a red scene and right half a blue one, a plain RGB TIFF and a single-band
// 16-bit TIFF as multispectral drone cameras write.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <tiffio.h>

// What WriteBayerDng writes: the sensor, its levels and colour, and an optional preview.
struct SyntheticDngDescription {
    uint32_t width = 64, height = 64;
    uint16_t black = 256;
    uint32_t white = 4095;
    float neutral[3] = {0.5f, 1.0f, 0.8f};  // as shot: multipliers 2, 1, 1.25
    // XYZ to linear sRGB, so that camera values are sRGB values.
    float matrix[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f, 0.0415f, 0.0557f, -0.2040f, 1.0570f};
    const char* make = "Lumvue";
    const char* model = "Test Bayer";
    uint32_t previewWidth = 0, previewHeight = 0;  // an 8-bit RGB preview of one colour after the raw
    uint8_t previewColour[3] = {40, 200, 40};
    bool previewJpeg = false;  // a whole baseline JPEG in one strip, as DNG previews are
    bool dng = true;           // false: a camera TIFF that only carries the colour filter array
    float defaultScale[2] = {1, 1};  // pixel proportions (horizontal, vertical); 1, 1 writes none
    uint16_t orientation = 1;
    uint8_t pattern[4] = {0, 1, 1, 2};        // CFA colours of the 2 x 2 cell: 0 red, 1 green, 2 blue
    const std::vector<uint16_t>* samples = nullptr;  // raw values row by row, in place of the scene
};

// The scene value (0 to 1) of channel c (0 red, 1 green, 2 blue) at column x.
inline double SceneValue(const SyntheticDngDescription& s, uint32_t x, int c) {
    const bool left = x < s.width / 2;
    const double rgb[2][3] = {{0.7, 0.15, 0.1}, {0.1, 0.15, 0.7}};
    return rgb[left ? 0 : 1][c];
}

// False when libtiff refuses a field or a row.
inline bool WriteBayerDng(const std::string& path, const SyntheticDngDescription& s = {}) {
    TIFF* tif = TIFFOpen(path.c_str(), s.width * uint64_t(s.height) > (1u << 26) ? "w8" : "w");
    if (!tif) return false;
    bool ok = true;
    const uint8_t version[4] = {1, 4, 0, 0};
    const uint16_t repeat[2] = {2, 2};
    const float black = s.black;
    ok &= TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_MAKE, s.make) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_MODEL, s.model) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_DATETIME, "2024:05:06 07:08:09") == 1;
    ok &= TIFFSetField(tif, TIFFTAG_ARTIST, "Ann Example") == 1;
    if (s.dng) {
        ok &= TIFFSetField(tif, TIFFTAG_DNGVERSION, version) == 1;
        ok &= TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, s.model) == 1;
    }
    if (s.defaultScale[0] != 1 || s.defaultScale[1] != 1) ok &= TIFFSetField(tif, TIFFTAG_DEFAULTSCALE, s.defaultScale) == 1;
    if (s.orientation != 1) ok &= TIFFSetField(tif, TIFFTAG_ORIENTATION, s.orientation) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, repeat) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, s.pattern) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_BLACKLEVEL, 1, &black) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_WHITELEVEL, 1, &s.white) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, s.matrix) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, 21) == 1;  // D65
    ok &= TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, s.neutral) == 1;
    std::vector<uint16_t> row(s.width);
    for (uint32_t y = 0; ok && y < s.height; ++y) {
        for (uint32_t x = 0; x < s.width; ++x) {
            if (s.samples) {
                row[x] = (*s.samples)[size_t(y) * s.width + x];
                continue;
            }
            const int c = s.pattern[(y % 2) * 2 + x % 2];
            // The camera sees the scene through its white balance: raw = scene x neutral.
            const double v = SceneValue(s, x, c) * s.neutral[c];
            row[x] = uint16_t(s.black + std::lround(v * (s.white - s.black)));
        }
        ok &= TIFFWriteScanline(tif, row.data(), y, 0) == 1;
    }
    if (ok && s.previewWidth) {
        ok &= TIFFWriteDirectory(tif) == 1;
        ok &= TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE) == 1;
        ok &= TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.previewWidth) == 1;
        ok &= TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.previewHeight) == 1;
        ok &= TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) == 1;
        ok &= TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) == 1;
        ok &= TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1;
        if (s.previewJpeg) {
            ok &= TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG) == 1;
            ok &= TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR) == 1;
            ok &= TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) == 1;
            ok &= TIFFSetField(tif, TIFFTAG_JPEGTABLESMODE, 0) == 1;
            ok &= TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95) == 1;
            ok &= TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.previewHeight) == 1;
        } else {
            ok &= TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) == 1;
            ok &= TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1;
        }
        std::vector<uint8_t> rgb(size_t(s.previewWidth) * 3);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = s.previewColour[i % 3];
        for (uint32_t y = 0; ok && y < s.previewHeight; ++y) ok &= TIFFWriteScanline(tif, rgb.data(), y, 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

inline bool WritePlainTiff(const std::string& path, uint32_t width = 16, uint32_t height = 16) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return false;
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_MAKE, "Scanner") == 1;
    std::vector<uint8_t> row(size_t(width) * 3);
    for (uint32_t y = 0; ok && y < height; ++y) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 7 + y * 3);
        ok &= TIFFWriteScanline(tif, row.data(), y, 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

// One band of 16-bit samples with the camera named, as multispectral drone cameras write.
inline bool WriteSingleBandTiff(const std::string& path, uint32_t width = 64, uint32_t height = 64) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return false;
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1;
    ok &= TIFFSetField(tif, TIFFTAG_MAKE, "Parrot") == 1;
    ok &= TIFFSetField(tif, TIFFTAG_MODEL, "Sequoia") == 1;
    std::vector<uint16_t> row(width);
    for (uint32_t y = 0; ok && y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) row[x] = uint16_t(1000 + 40 * x + 7 * y);
        ok &= TIFFWriteScanline(tif, row.data(), y, 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}
