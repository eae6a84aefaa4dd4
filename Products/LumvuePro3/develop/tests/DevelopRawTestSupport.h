// A small camera-like DNG written with the RAW plug-in's test writer and unpacked by LibRaw: the
// sensor mosaic as the edit manager holds it (four 16-bit channels, one set per pixel), the
// decode record and the as-shot multipliers, and a half-size picture of it in camera RGB (the
// same four channels, the fourth unused), as the reduced
// develop source that view mode shows.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <libraw/libraw.h>

#include "DevelopProcessor/DevelopRunState.h"
#include "DngWriter.h"
#include "ImageLib/DIBManager.h"

struct DevelopRawFixture {
    CDIBPtr mosaic, halfSize;
    RAWDecodeData record;
    float multipliers[4] = {1, 1, 1, 1};
    bool ok = false;

    // With `keepLibRaw` the unpacked data stays open in `libRaw` for a peer's develop.
    DevelopRawFixture(uint32_t width, uint32_t height, const std::string& name, bool keepLibRaw = false) {
        const std::string file = (std::filesystem::temp_directory_path() / name).string();
        SyntheticDngDescription dng;
        dng.width = width, dng.height = height;
        std::vector<uint16_t> samples(size_t(width) * height);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const int c = dng.pattern[(y % 2) * 2 + x % 2];
                const double v = 0.3 + 0.25 * std::sin(x * 0.013 + c) * std::cos(y * 0.021) + 0.1 * ((x * y) % 7) / 7;
                samples[size_t(y) * width + x] = uint16_t(dng.black + std::lround(v * dng.neutral[c] * 3839));
            }
        dng.samples = &samples;
        if (!WriteBayerDng(file, dng)) return;
        libraw_data_t* raw = libraw_init(0);
        if (libraw_open_file(raw, file.c_str()) == LIBRAW_SUCCESS && libraw_unpack(raw) == LIBRAW_SUCCESS) Take(*raw);
        if (keepLibRaw && ok)
            libRaw = raw;
        else
            libraw_close(raw);
        std::remove(file.c_str());
    }
    ~DevelopRawFixture() {
        if (libRaw) libraw_close(libRaw);
    }
    DevelopRawFixture(const DevelopRawFixture&) = delete;
    DevelopRawFixture& operator=(const DevelopRawFixture&) = delete;
    libraw_data_t* libRaw = nullptr;

private:
    static uint16_t* Words(const CDIBPtr& image, int x, int y, int channels) {
        return reinterpret_cast<uint16_t*>(image->GetScanLine(image->MemoryRowOf(y))) + channels * x;
    }
    void Take(const libraw_data_t& raw) {
        const int black = int(raw.color.black), maximum = int(raw.color.maximum) - black;
        const uint32_t filters = raw.idata.filters;
        record.values[3] = maximum;
        record.values[4] = 1;  // a mosaic
        record.cameraValue = int32_t(filters);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k) record.runs[i][k] = raw.color.rgb_cam[i][k];
        for (int k = 0; k < 4; ++k) multipliers[k] = raw.color.cam_mul[k] / raw.color.cam_mul[1];
        const int width = raw.sizes.width, height = raw.sizes.height;
        mosaic = GetDIBManager()->CreateDIB(width, height, 64);
        halfSize = GetDIBManager()->CreateDIB(width / 2, height / 2, 64);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int colour = int(filters >> (((y << 1 & 14) | (x & 1)) << 1) & 3);
                const int v = raw.rawdata.raw_image[size_t(y + raw.sizes.top_margin) * raw.sizes.raw_width + x +
                                                    raw.sizes.left_margin];
                Words(mosaic, x, y, 4)[colour] = uint16_t(std::clamp(v - black, 0, maximum));
            }
        // Each 2 x 2 cell as one pixel, scaled to 16 bits (the two greens averaged).
        for (int y = 0; y + 1 < height; y += 2)
            for (int x = 0; x + 1 < width; x += 2) {
                double sum[4] = {}, count[4] = {};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        for (int c = 0; c < 4; ++c)
                            if (const uint16_t w = Words(mosaic, x + dx, y + dy, 4)[c]) sum[c] += w, ++count[c];
                const double green = (count[1] + count[3]) ? (sum[1] + sum[3]) / (count[1] + count[3]) : 0;
                const double rgb[3] = {count[0] ? sum[0] / count[0] : 0, green, count[2] ? sum[2] / count[2] : 0};
                uint16_t* out = Words(halfSize, x / 2, y / 2, 4);
                for (int c = 0; c < 3; ++c) out[c] = uint16_t(std::min(65535.0, rgb[c] * 65535.0 / maximum));
            }
        ok = true;
    }
};
