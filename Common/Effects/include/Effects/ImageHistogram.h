// Red, green, blue and luminance counts of one image with the size they were counted for:
// 256 bins, or 65536 for 16-bit-a-channel (64-bit) images.
#pragma once

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"

#include <cstdint>

struct ImageHistogram {
    int32_t* red = nullptr;
    int32_t* green = nullptr;
    int32_t* blue = nullptr;
    int32_t* luminance = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    ImageHistogram() = default;
    ImageHistogram(const ImageHistogram&) = delete;
    ImageHistogram& operator=(const ImageHistogram&) = delete;
    ~ImageHistogram() { Reset(); }

    void Reset();
    // Four arrays of `bins` counts; arrays of another size are replaced first.
    bool Allocate(int bins);
    bool IsValid(int imageWidth, int imageHeight, bool ignoreSize) const;
    bool Compute(const CDIBPtr& image, PixelProgressFunc progress = nullptr, void* context = nullptr);
    // The same over a raw header (with its colour table) and bits.
    bool Compute(const BITMAPINFOHEADER* header, const uint8_t* bits, PixelProgressFunc progress = nullptr,
                 void* context = nullptr);
    int GetBinCount() const { return m_bins; }

private:
    int m_bins = 0;
};
