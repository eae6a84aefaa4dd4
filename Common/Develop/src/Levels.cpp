#include "Develop/Levels.h"

#include "Effects/Parallel.h"
#include "Effects/RawImage.h"
#include "ImageLib/DIB.h"
#include "ImageLib/RowThreads.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <cmath>
#include <numbers>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Rounded and limited to 0..max; a value that is no number (a curve taken outside its domain)
// counts as 0.
int32_t ToLevel(double c, int max) {
    if (std::isnan(c))
        return 0;
    return int32_t(std::clamp(c + 0.5, 0.0, double(max)));
}

// Runs row(y) for every row on the row threads. The calling thread reports the whole percentage
// of finished rows when it grows, as a serial loop would after each row; false on a cancel.
template <class Row>
bool MapRows(const RawImage& s, PixelProgressFunc progress, void* userData, Row row) {
    std::atomic<int> done{0};
    int64_t last = 0;
    const bool parallel = int64_t(s.width) * s.height >= kRowThreadSamples;
    return ForEachRow(s.height, parallel, [&](int y, bool caller) {
        row(y);
        // Without a progress function no thread touches the shared count, whose cache line would
        // otherwise pass between all of them once a row.
        if (!progress)
            return true;
        const int64_t now = 100 * int64_t(done.fetch_add(1, std::memory_order_relaxed) + 1) / s.height;
        if (!caller || !progress || now <= last)
            return true;
        last = now;
        return progress(userData, int(now), 100) != 0;
    });
}

bool OpenPair(const BITMAPINFOHEADER* sh, const uint8_t* sb, const BITMAPINFOHEADER* rh, const uint8_t* rb,
              RawImage& s, RawImage& r) {
    return s.Set(sh, sb) && r.Set(rh, rb) && s.SameSize(r) && s.bits == r.bits;
}

const RGBQUAD* Palette(const BITMAPINFOHEADER* header) {
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(header) + header->biSize);
}

// One table look-up a sample. The table and the count come in as values: a store through a byte
// pointer may alias anything a lambda reaches by reference, so inside one they would be read
// again for every sample. Eight bytes are read and written at a time.
void LookUpBytesScalar(const uint8_t* in, uint8_t* out, int count, const uint8_t* table) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word, result = 0;
        std::memcpy(&word, in + i, 8);
        for (int b = 0; b < 8; ++b)
            result |= uint64_t(table[(word >> (8 * b)) & 0xFF]) << (8 * b);
        std::memcpy(out + i, &result, 8);
    }
    for (; i < count; ++i)
        out[i] = table[in[i]];
}

#if defined(__x86_64__)
// 32 samples at a time through the table as 16 sub-tables of 16 bytes, one byte shuffle each (the
// shuffle takes a lane's low four bits as the entry and gives zero where its top bit is set).
// For the samples below 128: raised by 16 a step with saturation, a sample with high half h has
// its top bit clear in the steps for sub-tables j >= h (7 down to 0), so XOR-ing sub-table
// differences (j's XOR j + 1's, the last one whole) leaves exactly sub-table h's entry. The
// samples from 128 go the same way with their top bit flipped. Three instructions a sub-table for
// 32 samples, where the scalar loop takes two a sample.
__attribute__((target("avx2"))) void LookUpBytesAvx2(const uint8_t* in, uint8_t* out, int count,
                                                    const uint8_t* table) {
    __m256i differences[16];
    for (int j = 0; j < 16; ++j) {
        __m128i sub = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * j));
        if (j % 8 != 7)
            sub = _mm_xor_si128(sub, _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * (j + 1))));
        differences[j] = _mm256_broadcastsi128_si256(sub);
    }
    // Each step's raise is added to the sample itself and each half keeps its own sum, so no
    // step waits for the one before it.
    __m256i raise[8];
    for (int k = 0; k < 8; ++k)
        raise[k] = _mm256_set1_epi8(char(16 * k));
    const __m256i top = _mm256_set1_epi8(char(0x80));
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i flipped = _mm256_xor_si256(x, top);
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            low = _mm256_xor_si256(low, _mm256_shuffle_epi8(differences[7 - k], _mm256_adds_epu8(x, raise[k])));
            high = _mm256_xor_si256(high, _mm256_shuffle_epi8(differences[15 - k], _mm256_adds_epu8(flipped, raise[k])));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_xor_si256(low, high));
    }
    LookUpBytesScalar(in + i, out + i, count - i, table);
}
#endif

void LookUpBytes(const uint8_t* in, uint8_t* out, int count, const uint8_t* table) {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return LookUpBytesAvx2(in, out, count, table);
#endif
    LookUpBytesScalar(in, out, count, table);
}

// The colour samples of 64-bit pixels through the table, alpha kept. A pixel is read and
// written as one 64-bit word: one load and one store a pixel instead of four of each.
inline uint64_t LookUpDeepPixel(uint64_t pixel, const uint16_t* table) {
    return uint64_t(table[pixel & 0xFFFF]) | uint64_t(table[(pixel >> 16) & 0xFFFF]) << 16 |
           uint64_t(table[(pixel >> 32) & 0xFFFF]) << 32 | (pixel & 0xFFFF000000000000u);
}

void LookUpDeepPixels(const uint16_t* in, uint16_t* out, int pixels, const uint16_t* table) {
    for (int x = 0; x < pixels; ++x, in += 4, out += 4) {
        uint64_t pixel;
        std::memcpy(&pixel, in, 8);
        const uint64_t result = LookUpDeepPixel(pixel, table);
        std::memcpy(out, &result, 8);
    }
}

#if defined(__x86_64__)
// The same for a result too large to stay in the cache until it is read again: its words go
// straight to memory, so the cache never first reads in the lines it is about to overwrite
// (a third of the traffic of a point operation that the memory bounds on all cores). The fence
// makes the row visible before the row loop reports it done.
void LookUpDeepPixelsStreaming(const uint16_t* in, uint16_t* out, int pixels, const uint16_t* table) {
    for (int x = 0; x < pixels; ++x, in += 4, out += 4) {
        uint64_t pixel;
        std::memcpy(&pixel, in, 8);
        _mm_stream_si64(reinterpret_cast<long long*>(out), static_cast<long long>(LookUpDeepPixel(pixel, table)));
    }
    _mm_sfence();
}
#endif

// Bytes of a result past which it is written around the cache. Fixed rather than read from the
// system: a virtual machine reports its host's caches (hundreds of megabytes summed over all
// dies), while the result's next reader (the display's scaler, the next operation) starts again
// at its first row, long gone from the cache of one die by then.
constexpr uint64_t kStreamingBytes = uint64_t(32) << 20;

}  // namespace

double ExposureCurve(double x, double k, double base, double power) {
    return std::pow(std::log(1 + std::pow(k, power) * (std::pow(base, std::pow(x, power)) - 1)) / std::log(base),
                    1 / power);
}

int ApplyToneLevels(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits, BITMAPINFOHEADER* resultHeader,
                    uint8_t* resultBits, const ToneLevels* tone, PixelProgressFunc progress, void* userData,
                    int clipMarks) {
    RawImage s, r;
    if (!tone || !OpenPair(sourceHeader, sourceBits, resultHeader, resultBits, s, r))
        return 0;
    if ((s.bits != 8 && s.bits != 24 && s.bits != 64) || tone->black >= tone->white || !(tone->gamma > 0))
        return 0;

    const bool deep = s.bits == 64;
    const int max = deep ? 65535 : 255;
    // An 8-bit source's table has one entry per possible index, whatever its colour count, so
    // that no pixel value reads past the table; indices without a palette entry map as levels.
    const int n = deep ? 65536 : 256;
    const int paletteCount = s.bits == 8 ? GetHeaderNumColors(sourceHeader) : 0;
    if (s.bits == 8) {
        RGBQUAD* ramp = const_cast<RGBQUAD*>(Palette(resultHeader));
        for (int i = 0; i < std::min(256, GetHeaderNumColors(resultHeader)); ++i)
            ramp[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    }

    const int mid = max / 2;
    const double c = tone->contrast / 50.0;
    const double b = double(tone->brightness) * max / 100;
    const double k = std::pow(2.0, tone->exposure);
    const double g = 1 / tone->gamma;
    const double curve = tone->curve;
    const double m = curve > 0 ? 20 * curve * curve + 1 : curve < 0 ? 0.01 : 1;
    const double L = 1 / std::log(m);  // infinite for m = 1, and then never used
    const RGBQUAD* palette = s.bits == 8 ? Palette(sourceHeader) : nullptr;

    std::vector<int32_t> table(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double v = palette && i < paletteCount ? palette[i].rgbGreen : i;
        double u = v / max;
        if (curve < 0)
            u = u - curve * 0.3 * (std::log(1 + (m - 1) * u) * L - u);
        double C = (u * max - tone->black) * max / (tone->white - tone->black);
        C = C + (mid * (std::sin((i - mid) * std::numbers::pi / max) + 1) - C) * c + b;
        if (k != 1)
            C = max * ExposureCurve500(C / max, k);
        if (g != 1)
            C = max * std::pow(C / max, g);
        if (curve > 0)
            C = max * std::log(1 + (m - 1) * C / max) * L;
        table[size_t(i)] = ToLevel(C, max);
    }

    const double sat = curve >= 0 ? 1 + 0.4 * curve : 1 - 0.2 * curve;
    const int wr = int(79 * (1 - sat)), wg = int(156 * (1 - sat)), wb = int(21 * (1 - sat));
    const int32_t* T = table.data();

    // Without saturation or marks every colour sample goes through the table on its own, so the
    // row is one lookup loop over its samples (alpha of 64-bit pixels kept), from a table of the
    // samples' own width.
    const bool plain = sat == 1 && !clipMarks;
    const std::vector<uint8_t> narrowTable = deep ? std::vector<uint8_t>() : std::vector<uint8_t>(T, T + n);
    const std::vector<uint16_t> deepTable = deep ? std::vector<uint16_t>(T, T + n) : std::vector<uint16_t>();
    const bool stream = deep && r.stride * uint64_t(r.height) > kStreamingBytes;
    const bool finished = MapRows(s, progress, userData, [&](int y) {
        const uint8_t* in = s.Row(y);
        uint8_t* out = r.Row(y);
        if (s.bits == 8 || (plain && !deep)) {
            LookUpBytes(in, out, s.width * (s.bits / 8), narrowTable.data());
            return;
        }
        if (plain) {
#if defined(__x86_64__)
            if (stream)
                return LookUpDeepPixelsStreaming(reinterpret_cast<const uint16_t*>(in), reinterpret_cast<uint16_t*>(out),
                                                 s.width, deepTable.data());
#endif
            LookUpDeepPixels(reinterpret_cast<const uint16_t*>(in), reinterpret_cast<uint16_t*>(out), s.width,
                             deepTable.data());
            return;
        }
        for (int x = 0; x < s.width; ++x) {
            // Channels as red, green, blue.
            int src[3], res[3];
            ReadRgb(in, x, deep, src);
            if (sat == 1) {
                for (int ch = 0; ch < 3; ++ch)
                    res[ch] = T[src[ch]];
            } else {
                const int64_t tr = T[src[0]], tg = T[src[1]], tb = T[src[2]];
                const int64_t l = deep ? (tr * wr * 256 + tg * wg * 256 + tb * wb * 256 + 32767) >> 16
                                       : (tb * wb + tg * wg + tr * wr + 127) >> 8;
                for (int ch = 0; ch < 3; ++ch)
                    res[ch] = ToLevel(double(l) + T[src[ch]] * sat, max);
            }
            if (clipMarks) {
                bool high = false, low = false;
                for (int ch = 0; ch < 3; ++ch) {
                    high |= res[ch] == max && src[ch] != max;
                    low |= res[ch] == 0 && src[ch] != 0;
                }
                MarkClipping(high, low, max, res);
            }
            WriteRgb(out, in, x, deep, res);
        }
    });
    return finished ? 1 : 0;
}

int ApplyChannelLevels(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                       BITMAPINFOHEADER* resultHeader, uint8_t* resultBits, const ToneLevels* red,
                       const ToneLevels* green, const ToneLevels* blue, PixelProgressFunc progress,
                       void* userData, int clipMarks) {
    RawImage s, r;
    if (!red || !green || !blue || !OpenPair(sourceHeader, sourceBits, resultHeader, resultBits, s, r))
        return 0;
    if (s.bits != 24 && s.bits != 64)
        return 0;
    const ToneLevels* records[3] = {red, green, blue};
    for (const ToneLevels* t : records)
        if (t->black >= t->white || !(t->gamma > 0))
            return 0;
    const bool deep = s.bits == 64;
    const int max = deep ? 65535 : 255;
    std::vector<int32_t> tables[3];
    for (int ch = 0; ch < 3; ++ch) {
        const ToneLevels& t = *records[ch];
        tables[ch].resize(size_t(max) + 1);
        for (int j = 0; j <= max; ++j) {
            const double f = std::clamp(double(j - t.black) / (t.white - t.black), 0.0, 1.0);
            tables[ch][size_t(j)] = ToLevel(max * std::pow(f, 1 / t.gamma), max);
        }
    }
    const bool finished = MapRows(s, progress, userData, [&](int y) {
        const uint8_t* in = s.Row(y);
        uint8_t* out = r.Row(y);
        for (int x = 0; x < s.width; ++x) {
            int src[3], res[3];
            ReadRgb(in, x, deep, src);
            bool above = false, below = false;
            for (int ch = 0; ch < 3; ++ch) {
                res[ch] = tables[ch][size_t(src[ch])];
                above |= src[ch] > records[ch]->white;
                below |= src[ch] < records[ch]->black;
            }
            if (clipMarks)
                MarkClipping(above, below, max, res);
            WriteRgb(out, in, x, deep, res);
        }
    });
    return finished ? 1 : 0;
}
