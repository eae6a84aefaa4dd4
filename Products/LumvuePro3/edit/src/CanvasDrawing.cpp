#include "Edit/CanvasDrawing.h"

#include "Edit/ZoomOutRenderer.h"
#include "Effects/RowScaling.h"
#include "ImageLib/RowThreads.h"
#include "NearestRow.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
__attribute__((target("ssse3"))) inline void OpaqueFour(const uint8_t* bgr, uint32_t* out, __m128i spread,
                                                         __m128i opaque) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(pixels, spread), opaque));
}

// Four pixels a shuffle: 16 bytes read for the 12 used, so only while two more pixels of the row
// follow. Returns the pixels done; the rest are the caller's.
__attribute__((target("ssse3"))) int OpaqueRowSsse3(const uint8_t* bgr, uint32_t* out, int count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 18 <= count; i += 16)
        for (int k = 0; k < 16; k += 4) OpaqueFour(bgr + size_t(i + k) * 3, out + i + k, spread, opaque);
    for (; i + 6 <= count; i += 4) OpaqueFour(bgr + size_t(i) * 3, out + i, spread, opaque);
    return i;
}
#endif

// A preview at 1/1 is this conversion for every pixel of the view at every frame: a shuffle
// where the processor has one, a word a pixel otherwise.
void OpaqueRowWide(const uint8_t* bgr, uint32_t* out, int count) {
    int done = 0;
#if defined(__x86_64__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) done = OpaqueRowSsse3(bgr, out, count);
#endif
    OpaqueRow(bgr + size_t(done) * 3, out + done, count - done);
}

}  // namespace

bool CanvasSourceImage::Read(const CDIB& image) {
    const BITMAPINFO* info = image.GetBitmapInfo();
    if (!info || !image.GetBits()) return false;
    bitCount = image.GetBitCount();
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
    case 64: break;
    case 16:
        if (image.IsGrayscale()) return false;
        break;
    default: return false;
    }
    bits = image.GetBits();
    stride = image.GetBytesPerLine();
    width = image.GetWidth();
    height = image.GetHeight();
    topDown = image.IsTopDown();
    if (bitCount <= 8) {
        const RGBQUAD* colors = image.GetPalette();
        if (!colors) return false;
        std::memcpy(palette, colors, sizeof(RGBQUAD) * size_t(std::clamp(image.GetNumColors(), 0, 256)));
    }
    return width > 0 && height > 0;
}

void CanvasSourceImage::Pixel(const uint8_t* row, int x, uint8_t* bgr) const {
    switch (bitCount) {
    case 24: {
        const uint8_t* p = row + 3 * size_t(x);
        bgr[0] = p[0], bgr[1] = p[1], bgr[2] = p[2];
        return;
    }
    case 64: {
        const uint8_t* p = row + 8 * size_t(x);
        bgr[0] = p[5], bgr[1] = p[3], bgr[2] = p[1];
        return;
    }
    case 32: {
        const uint8_t* p = row + 4 * size_t(x);
        bgr[0] = p[0], bgr[1] = p[1], bgr[2] = p[2];
        return;
    }
    case 16: {
        const unsigned p = row[2 * size_t(x)] | unsigned(row[2 * size_t(x) + 1]) << 8;
        bgr[0] = uint8_t(p << 3), bgr[1] = uint8_t((p >> 2) & 0xF8), bgr[2] = uint8_t((p >> 7) & 0xF8);
        return;
    }
    default: {
        int index = 0;
        if (bitCount == 8) index = row[x];
        else if (bitCount == 4) index = (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
        else index = (row[x >> 3] >> (7 - (x & 7))) & 1;
        const RGBQUAD& q = palette[index];
        bgr[0] = q.rgbBlue, bgr[1] = q.rgbGreen, bgr[2] = q.rgbRed;
    }
    }
}

void CanvasDrawJob::Finish(uint8_t* buffer, int first, int y, int width) const {
    uint8_t* p = buffer + 3 * size_t(first);
    if (const GammaTable* table = RowGamma()) table->Apply24InPlace(p, width);
    if (transform) transform->Apply(p, width);
    sink->PutRow(rects.dest.left + first, y, p, width);
}

void ForEachCanvasRow(int y0, int y1, int bands, uint8_t* first, size_t capacity, bool parallel,
                      const std::function<void(int, uint8_t*)>& row) {
    if (y1 <= y0) return;
    bands = std::max(1, bands);
    // Small areas are not worth the threads' start.
    if (!parallel || bands == 1 || int64_t(y1 - y0) * int64_t(capacity) < 200000) {
        for (int y = y0; y < y1; ++y) row(y, first);
        return;
    }
    constexpr int kBlock = 16;
    std::atomic<int> nextBand{0}, nextRow{y0};
    RunOnThreads(bands, [&](bool) {
        const int band = nextBand.fetch_add(1);
        if (band >= bands) return;
        uint8_t* buffer = first + 3 * capacity * size_t(band);
        for (int y = nextRow.fetch_add(kBlock); y < y1; y = nextRow.fetch_add(kBlock))
            for (int j = y; j < std::min(y1, y + kBlock); ++j) row(j, buffer);
    });
}

bool DrawRowsNearest(const CanvasDrawJob& job, ZoomOutRenderer* recorder) {
    if (!job.image || !job.sink || !job.row || job.num <= 0 || job.den <= 0) return false;
    const CanvasSourceImage& image = *job.image;
    const RECT& s = job.rects.source;
    const RECT& d = job.rects.dest;
    const int srcW = s.right - s.left, dstW = d.right - d.left;
    if (srcW <= 0 || dstW <= 0 || size_t(dstW) > job.rowCapacity) return false;
    const int x0 = std::max(job.clip.left, d.left), x1 = std::min(job.clip.right, d.right);
    if (x0 >= x1) return true;
    const int lastRow = int(std::min<LONG>(s.bottom, image.height)) - 1;
    // 24-bit rows that nothing changes go straight into a sink that keeps its pixels: the source
    // column of each destination column once, then one gather per row.
    const bool direct = !recorder && !job.ChangesRows() && image.bitCount == 24 && (srcW == dstW || job.columns);
    if (direct && srcW != dstW)
        ScaleNearest([](int, uint8_t*) {}, srcW, job.row, dstW,
                     [&](int i, int c) { job.columns[i] = 3 * (s.left + c); });
    // One thread: a row here is a copy or a gather, cheaper than starting threads on a busy
    // machine (and the recording scalers write the maps).
    job.ForRows(false, [&](int y, uint8_t* buffer) {
        const int sourceRow = std::min(int(s.top + int64_t(y - d.top) * job.den / job.num), lastRow);
        const uint8_t* row = image.Row(std::max(0, sourceRow));
        if (uint32_t* out = direct ? job.sink->DirectRow(x0, y, x1 - x0) : nullptr) {
            const int first = x0 - d.left, width = x1 - x0;
            if (srcW == dstW) {
                OpaqueRowWide(row + 3 * size_t(s.left + first), out, width);
            } else {
                const int32_t* columns = job.columns + first;
                // One word a pixel (its blue, green, red and the next byte, which the mask drops)
                // wherever four bytes lie inside the row's stride; the columns only grow, so the
                // ones past that bound are the last few, read byte by byte.
                int words = width;
                while (words > 0 && size_t(columns[words - 1]) + 4 > image.stride) --words;
                for (int i = 0; i < words; ++i) {
                    uint32_t word;
                    std::memcpy(&word, row + columns[i], 4);
                    out[i] = 0xFF000000u | (word & 0x00FFFFFFu);
                }
                for (int i = words; i < width; ++i) out[i] = OpaquePixel(row + columns[i]);
            }
            return;
        }
        if (recorder) {
            recorder->ScaleRow(image, row, srcW, buffer, dstW, sourceRow, y, s.left, d.left);
        } else if (image.bitCount == 24 && srcW == dstW) {
            std::memcpy(buffer, row + 3 * size_t(s.left), 3 * size_t(dstW));
        } else if (image.bitCount == 16 && srcW == dstW) {
            ConvertRow555To24(row + 2 * size_t(s.left), buffer, dstW);
        } else if (image.bitCount == 24) {
            ScaleRow24(row + 3 * size_t(s.left), srcW, buffer, dstW);
        } else if (image.bitCount == 16) {
            ScaleRow555To24(row + 2 * size_t(s.left), srcW, buffer, dstW);
        } else {
            ScaleNearest([&](int c, uint8_t* out) { image.Pixel(row, s.left + c, out); }, srcW, buffer, dstW,
                         [](int, int) {});
        }
        job.Finish(buffer, x0 - d.left, y, x1 - x0);
    });
    return true;
}
