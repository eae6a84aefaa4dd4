// The row loop of the geometric filters (free rotation, lens and perspective correction): every
// destination pixel asks a mapping for its source position and is sampled there, or takes the
// background. Rows run on the image library's threads in blocks taken as they come free;
// progress counts the rows of every thread.
#pragma once

#include "Effects/RawImage.h"
#include "Effects/Sampling.h"
#include "Foundation/BitmapTypes.h"
#include "ImageLib/RowThreads.h"

#include <atomic>
#include <cstring>
#include <mutex>

struct GeometricMapOptions {
    int interpolation = 2;  // 0 nearest, 1 bilinear, other bicubic
    bool quarterBilinear = false;  // 24-bit bilinear in quarter steps
    COLORREF background = 0;
    PixelProgressFunc progress = nullptr;  // (data, rows done, height); 0 cancels
    void* progressData = nullptr;
};

// `map(x, y, sx, sy)` gives the source position of destination pixel (x, y), both in memory
// order, and returns false for the background. A position it accepts must satisfy
// -1 < sx < width and -1 < sy < height. Source and destination are 24 or 64 bits alike.
// Returns 1 when every row was written, 0 on a cancel.
template <class Map>
int IP_MapPixels(const RawImage& src, const RawImage& dst, const GeometricMapOptions& options, Map map) {
    const bool deep = src.bits == 64;
    const uint8_t red = GetRValue(options.background), green = GetGValue(options.background),
                  blue = GetBValue(options.background);
    std::atomic<int> keepGoing{1};
    std::atomic<int> rowsDone{0};
    std::mutex progressLock;
    const auto* words = reinterpret_cast<const uint16_t*>(src.data);
    ForEachRow(dst.height, int64_t(dst.width) * dst.height >= 65536, [&](int y, bool) {
        if (!keepGoing.load(std::memory_order_relaxed))
            return false;
        uint8_t* out = dst.Row(y);
        for (int x = 0; x < dst.width; ++x) {
            double sx = 0.0, sy = 0.0;
            const bool inside = map(x, y, sx, sy);
            if (deep) {
                uint16_t* p = reinterpret_cast<uint16_t*>(out) + 4 * size_t(x);
                if (!inside)
                    p[0] = uint16_t(red * 256), p[1] = uint16_t(green * 256), p[2] = uint16_t(blue * 256);
                else if (options.interpolation == 0)
                    std::memcpy(p, src.Row(int(sy)) + 8 * size_t(int(sx)), 8);
                else if (options.interpolation == 1)
                    IP_SampleBilinear64(words, int(src.stride), p, src.width, src.height, sx, sy);
                else
                    IP_SampleBicubic64(words, int(src.stride), p, src.width, src.height, sx, sy);
            } else {
                uint8_t* p = out + 3 * size_t(x);
                if (!inside)
                    p[0] = blue, p[1] = green, p[2] = red;
                else if (options.interpolation == 0)
                    std::memcpy(p, src.Row(int(sy)) + 3 * size_t(int(sx)), 3);
                else if (options.interpolation == 1 && options.quarterBilinear)
                    IP_SampleBilinearQuarter24(src.data, int(src.stride), p, src.width, src.height, sx, sy);
                else if (options.interpolation == 1)
                    IP_SampleBilinear24(src.data, int(src.stride), p, src.width, src.height, sx, sy);
                else
                    IP_SampleBicubic24(src.data, int(src.stride), p, src.width, src.height, sx, sy);
            }
        }
        const int done = rowsDone.fetch_add(1, std::memory_order_relaxed) + 1;
        if (options.progress) {
            std::lock_guard lock(progressLock);
            if (keepGoing.load() && options.progress(options.progressData, done, dst.height) == 0)
                keepGoing.store(0);
        }
        return keepGoing.load() != 0;
    });
    return keepGoing.load();
}
