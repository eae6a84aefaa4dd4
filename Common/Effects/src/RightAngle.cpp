#include "Effects/RightAngle.h"

#include "Effects/RawImage.h"
#include "Effects/Parallel.h"
#include "ImageLib/RowThreads.h"
#include "PixelCopy.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Source and destination views of one move; false when either is unusable or their depths differ.
bool Open(const BITMAPINFOHEADER* sh, const uint8_t* sb, const BITMAPINFOHEADER* dh, const uint8_t* db,
          RawImage& s, RawImage& d) {
    return s.Set(sh, sb) && d.Set(dh, db) && s.bits == d.bits && IsMovableDepth(s.bits);
}

void ClearRow(const RawImage& image, int t) { std::memset(image.TopRow(t), 0, image.stride); }

// Row t of the source read backwards into row u of the destination.
template <int Bits>
void ReverseRow(const uint8_t* source, uint8_t* dest, int width) {
    for (int k = 0; k < width; ++k)
        CopyPixel<Bits>(source, k, dest, width - 1 - k);
}

}  // namespace

int IP_RotateRightAngle(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                        const BITMAPINFOHEADER* destHeader, uint8_t* destBits, int angle,
                        PixelProgressFunc progress, void* context) {
    RawImage s, d;
    if (!Open(sourceHeader, sourceBits, destHeader, destBits, s, d))
        return 0;
    angle = (angle + 360) % 360;
    if (angle < 0 || angle % 90 != 0)
        return 0;
    const bool quarter = angle == 90 || angle == 270;
    if (quarter ? (d.width != s.height || d.height != s.width) : !d.SameSize(s))
        return 0;
    if (s.bits < 8)
        for (int t = 0; t < d.height; ++t)
            ClearRow(d, t);

    // Quarter turns go by bands of 16 source rows across the whole width (each destination row is
    // visited once per band, and the source is read in order); threads take runs of consecutive
    // bands. Sub-byte pixels share destination bytes between source rows, so they go instead in
    // tiles of 64 source columns down the whole height: a tile owns its destination rows. Half and
    // whole turns go by rows. Progress counts source rows of every column of tiles, reported on the
    // calling thread.
    constexpr int kBand = 16, kTile = 64;
    const int across = quarter && s.bits < 8 ? (s.width + kTile - 1) / kTile : 1;
    const int tileWidth = across == 1 ? s.width : kTile;
    const int tileRows = s.bits < 8 ? s.height : kBand;
    const int down = (s.height + tileRows - 1) / tileRows;
    const int64_t total = int64_t(s.height) * across;
    const bool parallel = int64_t(s.width) * s.height * std::max(1, s.bits / 8) >= kRowThreadSamples;
    PercentProgress report(progress, context, 100);
    std::atomic<int64_t> done{0};
    int64_t reported = 0;
    auto advance = [&](int rows, bool caller) {
        const int64_t now = done.fetch_add(rows, std::memory_order_relaxed) + rows;
        if (caller)
            while (reported < now)
                if (!report.Step(int(++reported * 100 / total)))
                    return false;
        return true;
    };
    bool ok = true;
    DispatchDepth(s.bits, [&]<int Bits>() {
        // Work in top-down coordinates: source pixel (x, y) of a clockwise turn lands at
        // (H - 1 - y, x), of a counter-clockwise one at (y, W - 1 - x).
        if (!quarter) {
            ok = ForEachRow(s.height, parallel, [&](int y, bool caller) {
                if (angle == 0)
                    std::memcpy(d.TopRow(y), s.TopRow(y), std::min(s.stride, d.stride));
                else
                    ReverseRow<Bits>(s.TopRow(y), d.TopRow(s.height - 1 - y), s.width);
                return advance(1, caller);
            });
            return;
        }
        ok = ForEachRow(across * down, parallel, [&](int tile, bool caller) {
            // Local copies: the pixel stores are byte stores, which could alias anything reached
            // through the captured references, so those would be read again for every pixel.
            const RawImage from = s, to = d;
            const int turn = angle, x0 = tile % across * tileWidth, x1 = std::min(from.width, x0 + tileWidth);
            const int top = tile / across * tileRows, bottom = std::min(from.height, top + tileRows);
            for (int y0 = top; y0 < bottom; y0 += kBand) {
                const int y1 = std::min(bottom, y0 + kBand);
                const uint8_t* rows[kBand];
                for (int y = y0; y < y1; ++y)
                    rows[y - y0] = from.TopRow(y);
                for (int x = x0; x < x1; ++x) {
                    if (turn == 90) {
                        uint8_t* out = to.TopRow(x);
                        for (int y = y0; y < y1; ++y)
                            CopyPixel<Bits>(rows[y - y0], x, out, from.height - 1 - y);
                    } else {
                        uint8_t* out = to.TopRow(from.width - 1 - x);
                        for (int y = y0; y < y1; ++y)
                            CopyPixel<Bits>(rows[y - y0], x, out, y);
                    }
                }
                if (!advance(y1 - y0, caller))
                    return false;
            }
            return true;
        });
    });
    return ok ? 1 : 0;
}

int IP_Mirror(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
              const BITMAPINFOHEADER* destHeader, uint8_t* destBits, int horizontal, int vertical,
              PixelProgressFunc progress, void* context) {
    RawImage s, d;
    if (!Open(sourceHeader, sourceBits, destHeader, destBits, s, d) || !d.SameSize(s))
        return 0;
    PercentProgress report(progress, context, s.height);
    bool ok = true;
    DispatchDepth(s.bits, [&]<int Bits>() {
        for (int t = 0; t < s.height && ok; ++t) {
            const uint8_t* row = s.TopRow(vertical ? s.height - 1 - t : t);
            uint8_t* out = d.TopRow(t);
            if (horizontal) {
                if (Bits < 8)
                    std::memset(out, 0, d.stride);
                ReverseRow<Bits>(row, out, s.width);
            } else {
                std::memcpy(out, row, s.stride);
            }
            ok = report.Step(t + 1);
        }
    });
    return ok ? 1 : 0;
}

int IP_CropRect(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const RECT* rect,
                PixelProgressFunc progress, void* context) {
    RawImage s, d;
    if (!rect || !s.Set(sourceHeader, sourceBits) || !d.Set(destHeader, destBits) || s.bits != d.bits)
        return 0;
    if (rect->left < 0 || rect->top < 0 || rect->right > s.width || rect->bottom > s.height ||
        rect->right <= rect->left || rect->bottom <= rect->top)
        return 0;
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (d.width != w || d.height != h)
        return 0;
    if (!IsMovableDepth(s.bits))
        return 1;  // other depths leave the destination rows unwritten
    PercentProgress report(progress, context, s.height);  // percent of the source's height
    bool ok = true;
    DispatchDepth(s.bits, [&]<int Bits>() {
        for (int i = 0; i < h && ok; ++i) {
            const uint8_t* row = s.TopRow(rect->top + i);
            uint8_t* out = d.TopRow(i);
            if constexpr (Bits < 8) {
                std::memset(out, 0, d.stride);
                for (int j = 0; j < w; ++j)
                    CopyPixel<Bits>(row, rect->left + j, out, j);
            } else {
                std::memcpy(out, row + size_t(rect->left) * (Bits / 8), size_t(w) * (Bits / 8));
            }
            ok = report.Step(i + 1);
        }
    });
    return ok ? 1 : 0;
}

int IP_Paste(const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
             const uint8_t* sourceBits, const POINT* position) {
    RawImage s, d;
    if (!position || !s.Set(sourceHeader, sourceBits) || !d.Set(destHeader, destBits) || s.bits != d.bits)
        return 0;
    const int64_t x = position->x, y = position->y;
    if (x >= d.width || y >= d.height || x + s.width < 0 || y + s.height < 0)
        return 0;
    if (!IsMovableDepth(s.bits))
        return 1;
    const int skip = x < 0 ? int(-x) : 0;
    const int start = int(x + skip);
    const int count = int(std::min<int64_t>(s.width - skip, d.width - start));
    const int firstRow = y < 0 ? int(-y) : 0;
    const int lastRow = int(std::min<int64_t>(s.height, d.height - y));
    DispatchDepth(s.bits, [&]<int Bits>() {
#pragma omp parallel for schedule(static) if (WorthParallel(int64_t(count) * (lastRow - firstRow), 262144))
        for (int r = firstRow; r < lastRow; ++r) {
            const uint8_t* row = s.TopRow(r);
            uint8_t* out = d.TopRow(int(y + r));
            if constexpr (Bits < 8) {
                for (int j = 0; j < count; ++j)
                    CopyPixel<Bits>(row, skip + j, out, start + j);
            } else {
                std::memcpy(out + size_t(start) * (Bits / 8), row + size_t(skip) * (Bits / 8),
                            size_t(count) * (Bits / 8));
            }
        }
    });
    return 1;
}

void RotatePointsRightAngle(int width, int height, int angle, POINT* points, int count) {
    if (!points)
        return;
    if (angle < 0)
        angle += 360;
    for (int i = 0; i < count; ++i) {
        const LONG x = points[i].x, y = points[i].y;
        switch (angle) {
        case 90: points[i] = {height - 1 - y, x}; break;
        case 180: points[i] = {width - 1 - x, height - 1 - y}; break;
        case 270: points[i] = {y, width - 1 - x}; break;
        default: break;
        }
    }
}

SIZE* RotateSizeRightAngle(SIZE* out, int width, int height, int angle) {
    if (angle < 0)
        angle += 360;
    if (angle == 90 || angle == 270)
        *out = {height, width};
    else
        *out = {width, height};
    return out;
}
