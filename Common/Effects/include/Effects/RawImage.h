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

// Red, green and blue of pixel x of a 24-bit (blue, green, red) or 64-bit (16-bit red, green,
// blue, alpha) row.
inline void ReadRgb(const uint8_t* row, int x, bool deep, int rgb[3]) {
    if (deep) {
        const uint16_t* p = reinterpret_cast<const uint16_t*>(row) + 4 * x;
        rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
    } else {
        const uint8_t* p = row + 3 * x;
        rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
    }
}

// Writes red, green and blue of pixel x; a 64-bit pixel keeps the alpha of `sourceRow`.
inline void WriteRgb(uint8_t* row, const uint8_t* sourceRow, int x, bool deep, const int rgb[3]) {
    if (deep) {
        const uint16_t* s = reinterpret_cast<const uint16_t*>(sourceRow) + 4 * x;
        uint16_t* p = reinterpret_cast<uint16_t*>(row) + 4 * x;
        p[0] = uint16_t(rgb[0]), p[1] = uint16_t(rgb[1]), p[2] = uint16_t(rgb[2]), p[3] = s[3];
    } else {
        uint8_t* p = row + 3 * x;
        p[0] = uint8_t(rgb[2]), p[1] = uint8_t(rgb[1]), p[2] = uint8_t(rgb[0]);
    }
}

// Clipping marks: a pixel pushed to full shows red, one pushed to zero shows green.
inline void MarkClipping(bool high, bool low, int max, int rgb[3]) {
    if (high)
        rgb[0] = max, rgb[1] = 0, rgb[2] = 0;
    else if (low)
        rgb[0] = 0, rgb[1] = max, rgb[2] = 0;
}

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
