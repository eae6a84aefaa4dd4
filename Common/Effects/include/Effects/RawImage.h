// A checked view of a raw image (header and bits) for the pixel routines: geometry validated
// once, rows addressed in memory order or top-down as the picture is seen.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"

#include <cstdint>

struct RawImage {
    int width = 0;
    int height = 0;  // always positive
    int bits = 0;
    bool topDown = false;
    uint64_t stride = 0;
    uint8_t* data = nullptr;

    // False for a missing header or bits, a non-positive size or an impossible geometry.
    bool Set(const BITMAPINFOHEADER* header, const void* pixels) {
        if (!header || !pixels || header->biWidth <= 0 || header->biHeight == 0 ||
            header->biHeight == INT32_MIN)
            return false;
        width = header->biWidth;
        height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
        topDown = header->biHeight < 0;
        bits = header->biBitCount;
        stride = DibStride(width, bits);
        data = static_cast<uint8_t*>(const_cast<void*>(pixels));
        return stride != 0;
    }
    uint8_t* Row(int memoryRow) const { return data + uint64_t(memoryRow) * stride; }
    // Row t counted from the top of the picture.
    uint8_t* TopRow(int t) const { return Row(topDown ? t : height - 1 - t); }
    bool SameSize(const RawImage& other) const { return width == other.width && height == other.height; }
};

// Reports (context, percent, 100) whenever the whole percentage of `done` out of `total` grows;
// false when the callback cancels.
class PercentProgress {
public:
    PercentProgress(PixelProgressFunc callback, void* context, int total)
        : m_callback(callback), m_context(context), m_total(total > 0 ? total : 1) {}
    bool Step(int done) {
        if (!m_callback)
            return true;
        const int percent = int(int64_t(done) * 100 / m_total);
        if (percent <= m_last)
            return true;
        m_last = percent;
        return m_callback(m_context, percent, 100) != 0;
    }

private:
    PixelProgressFunc m_callback;
    void* m_context;
    int m_total;
    int m_last = 0;
};
