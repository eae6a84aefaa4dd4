/*
 * Counts how often each channel level and luminance level occurs in an uncompressed-style bitmap,
 * given its header and raw bits. The public functions check the header, derive size and stride
 * from it, clear the caller's bins and walk the rows in memory order. After each row the progress
 * helper may call back, and a refusal ends the count. A result of 1 means a complete count, and 0
 * means rejected input or a stop.
 */
#include "ImageLib/HistogramCounting.h"

#include "ImageLib/DIB.h"

#include <cstring>

namespace {

// Luminance products 306 v, 601 v and 117 v, built once (thread-safe static initialisation).
struct LumaTables {
    int32_t r[256], g[256], b[256];
    LumaTables() {
        for (int v = 0; v < 256; ++v) {
            r[v] = 306 * v;
            g[v] = 601 * v;
            b[v] = 117 * v;
        }
    }
};
const LumaTables& Luma() {
    static const LumaTables tables;
    return tables;
}

struct Geometry {
    int width = 0, height = 0;
    uint64_t stride = 0;
};

// Accepts negative dimensions by taking their absolute value. Widening to 64 bits first matters
// for the lowest 32-bit value, whose negation does not fit in 32 bits; it becomes 2147483648 and
// is then rejected. Zero sizes fail too, which keeps RowProgress from dividing by zero.
bool GeometryOf(const BITMAPINFOHEADER* h, Geometry& g) {
    const int64_t w = h->biWidth < 0 ? -int64_t(h->biWidth) : h->biWidth;
    const int64_t ht = h->biHeight < 0 ? -int64_t(h->biHeight) : h->biHeight;
    if (w <= 0 || ht <= 0 || w > INT32_MAX || ht > INT32_MAX)
        return false;
    g.width = int(w);
    g.height = int(ht);
    g.stride = DibStride(w, h->biBitCount);
    return g.stride > 0;
}

// Reports whole percents of rows done; false = stop.
class RowProgress {
public:
    RowProgress(int rows, PixelProgressFunc f, void* data) : m_rows(rows), m_f(f), m_data(data) {}
    bool Row(int done) {
        if (!m_f)
            return true;
        // The 64-bit product keeps large row counts from overflowing. With 1000 rows, rows 1 to 9
        // give 0, which equals the initial m_last, so the first callback comes at row 10 with 1.
        const int percent = int(int64_t(done) * 100 / m_rows);
        if (percent == m_last)
            return true;
        m_last = percent;
        return m_f(m_data, percent, 100) != 0;
    }

private:
    int m_rows;
    PixelProgressFunc m_f;
    void* m_data;
    int m_last = 0;
};

}  // namespace

// Any of the four output arrays may be null and is then skipped. The others need 65536 entries for
// 64-bit pixels and 256 for the other depths. After a stop they hold the counts of the rows done
// so far.
int CountColorHistograms(const BITMAPINFOHEADER* header, const uint8_t* bits, int32_t* red, int32_t* green,
                         int32_t* blue, int32_t* luminance, PixelProgressFunc progress, void* data) {
    if (!header || !bits)
        return 0;
    if (header->biCompression != 0 && header->biCompression != 1001)
        return 0;
    const int bpp = header->biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 64)
        return 0;
    Geometry g;
    if (!GeometryOf(header, g))
        return 0;
    const size_t bins = bpp == 64 ? 65536 : 256;
    for (int32_t* a : {red, green, blue, luminance})
        if (a)
            std::memset(a, 0, bins * sizeof(int32_t));
    // Indices past the colour table count as black rather than reading past it.
    RGBQUAD palette[256] = {};
    if (bpp <= 8)
        std::memcpy(palette, reinterpret_cast<const uint8_t*>(header) + 40, size_t(GetHeaderNumColors(header)) * 4);
    const LumaTables& L = Luma();
    auto count = [&](int r, int gr, int b, int lum) {
        if (red)
            ++red[r];
        if (green)
            ++green[gr];
        if (blue)
            ++blue[b];
        if (luminance)
            ++luminance[lum];
    };
    // The weights 306, 601 and 117 add up to 1024, so shifting right by 10 brings the sum back to
    // 0..255. White gives 255 * 1024 >> 10 = 255.
    auto count8 = [&](int r, int gr, int b) { count(r, gr, b, (L.r[r] + L.g[gr] + L.b[b]) >> 10); };
    RowProgress rows(g.height, progress, data);
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* row = bits + uint64_t(y) * g.stride;
        for (int x = 0; x < g.width; ++x) {
            int index;
            switch (bpp) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
            // Even x takes the high half of the byte, odd x the low half.
            case 4: index = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4; break;
            case 8: index = row[x]; break;
            // The bytes are stored blue, green, red. The continue moves on to the next pixel and
            // so bypasses the palette lookup below the switch.
            case 24: count8(row[3 * x + 2], row[3 * x + 1], row[3 * x]); continue;
            default: {
                // Four 16-bit words per pixel, low byte first, starting with red; the fourth is
                // not read. The weights in the luminance sum add up to 1000, so the result stays
                // within 0..65535, and the largest sum, 65535000, fits an int.
                const uint8_t* p = row + 8 * x;
                const int r = p[0] | p[1] << 8, gr = p[2] | p[3] << 8, b = p[4] | p[5] << 8;
                count(r, gr, b, (587 * gr + 299 * r + 114 * b) / 1000);
                continue;
            }
            }
            count8(palette[index].rgbRed, palette[index].rgbGreen, palette[index].rgbBlue);
        }
        if (!rows.Row(y + 1))
            return 0;
    }
    return 1;
}

namespace {

// One byte per pixel into 256 bins: `step` bytes apart, starting at byte `offset`.
int CountBytes(const BITMAPINFOHEADER* header, const uint8_t* bits, int32_t* luminance, int step, int offset,
               PixelProgressFunc progress, void* data) {
    Geometry g;
    if (!GeometryOf(header, g))
        return 0;
    // Cleared only after the geometry has been accepted, so a rejected header leaves the caller's
    // bins as they were.
    std::memset(luminance, 0, 256 * sizeof(int32_t));
    RowProgress rows(g.height, progress, data);
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* row = bits + uint64_t(y) * g.stride + offset;
        for (int x = 0; x < g.width; ++x)
            ++luminance[row[size_t(x) * size_t(step)]];
        if (!rows.Row(y + 1))
            return 0;
    }
    return 1;
}

}  // namespace

// Each pixel lands in the bin of its upper byte, so 0x12FF counts in bin 0x12 and 256 bins are
// enough.
int CountGrey16Histogram(const BITMAPINFOHEADER* header, const uint8_t* bits, int32_t* luminance,
                         PixelProgressFunc progress, void* data) {
    if (!header || !bits || !luminance || header->biBitCount != 16)
        return 0;
    return CountBytes(header, bits, luminance, 2, 1, progress, data);  // the high bytes
}

int CountGreyHistogram(const BITMAPINFOHEADER* header, const uint8_t* bits, int32_t* luminance,
                       PixelProgressFunc progress, void* data) {
    if (!header || !bits || !luminance)
        return 0;
    // Colour pixels have to be weighted into a luminance first, so 24-bit images take the colour
    // path with the channel outputs switched off.
    if (header->biBitCount == 24)
        return CountColorHistograms(header, bits, nullptr, nullptr, nullptr, luminance, progress, data);
    if (header->biBitCount != 8 || header->biCompression != 0)
        return 0;
    // An 8-bit pixel value is used directly as the grey level, without going through the palette.
    return CountBytes(header, bits, luminance, 1, 0, progress, data);
}
