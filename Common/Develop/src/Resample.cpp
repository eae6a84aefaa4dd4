#include "Develop/Resample.h"

#include "Effects/CpuFeatures.h"
#include "Effects/RawImage.h"
#include "Effects/ResampleHQ.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/RowThreads.h"
#include "Win/MulDiv.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <memory>
#include <mutex>
#include <new>

// Column buffer entries, one per source row of the band:
//   8-bit grey 1 byte; 16-bit grey 1 word; 24-bit blue, green, red bytes;
//   64-bit 4 words, or on the float path 4 int32 values.
// The float path divides its sums by 65535 where the integer path shifts by 16 (a gain of
// 1 / 65535 that the clamp absorbs at full level); stored results were made that way, so it stays.

namespace {

constexpr double kPi = 3.141592653589793;

std::once_flag g_clampOnce;
uint8_t g_clamp[768];

inline uint8_t Clamp8(int32_t sum) { return g_clamp[256 + (sum >> 16)]; }
inline uint16_t Clamp16(int64_t sum) { return uint16_t(std::clamp<int64_t>(sum >> 16, 0, 65535)); }
inline int32_t RoundFloat(float sum) {
    const float v = std::min(std::max(sum / 65535.0f, 0.0f), 65535.0f);
    return int32_t(std::nearbyint(v));  // the default rounding mode: ties to even
}

double Sinc(double u) {
    if (u == 0.0)
        return 1.0;
    u *= kPi;
    return std::sin(u) / u;
}

// --- Horizontal pass: sample sources ------------------------------------------------------

// Each source layout gives the key compared for the unchanged shortcut and its channels.
// kCompareValues > 0: the shortcut compares that many channels; 0: it compares Key.
template <int Bits, int C>
struct PaletteSource {
    static constexpr int kChannels = C;
    static constexpr int kCompareValues = 0;  // the index
    const RGBQUAD* palette;  // 256 entries
    uint32_t Key(const uint8_t* row, int n) const {
        if constexpr (Bits == 1)
            return (row[n >> 3] >> (7 - (n & 7))) & 1;
        else if constexpr (Bits == 4)
            return (n & 1) ? row[n >> 1] & 15 : row[n >> 1] >> 4;
        else
            return row[n];
    }
    void Get(const uint8_t* row, int n, int32_t* v) const {
        const RGBQUAD& q = palette[Key(row, n)];
        if constexpr (C == 1) {
            v[0] = q.rgbGreen;
        } else {
            v[0] = q.rgbBlue, v[1] = q.rgbGreen, v[2] = q.rgbRed;
        }
    }
};

struct Grey16Source {
    static constexpr int kChannels = 1;
    static constexpr int kCompareValues = 1;
    uint32_t Key(const uint8_t* row, int n) const { return reinterpret_cast<const uint16_t*>(row)[n]; }
    void Get(const uint8_t* row, int n, int32_t* v) const { v[0] = int32_t(Key(row, n)); }
};

struct Rgb555Source {
    static constexpr int kChannels = 3;
    static constexpr int kCompareValues = 0;  // the whole word, bit 15 included
    uint32_t Key(const uint8_t* row, int n) const { return reinterpret_cast<const uint16_t*>(row)[n]; }
    void Get(const uint8_t* row, int n, int32_t* v) const {
        const uint32_t w = Key(row, n);
        v[0] = int32_t((w & 31) << 3), v[1] = int32_t(((w >> 5) & 31) << 3), v[2] = int32_t(((w >> 10) & 31) << 3);
    }
};

struct Bgr24Source {
    static constexpr int kChannels = 3;
    static constexpr int kCompareValues = 3;
    uint32_t Key(const uint8_t* row, int n) const {
        const uint8_t* p = row + 3 * n;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    void Get(const uint8_t* row, int n, int32_t* v) const {
        const uint8_t* p = row + 3 * n;
        v[0] = p[0], v[1] = p[1], v[2] = p[2];
    }
};

struct Rgb64Source {
    static constexpr int kChannels = 4;
    static constexpr int kCompareValues = 3;  // the fourth word is not compared
    uint64_t Key(const uint8_t* row, int n) const {
        const uint16_t* p = reinterpret_cast<const uint16_t*>(row) + 4 * n;
        return uint64_t(p[0]) | uint64_t(p[1]) << 16 | uint64_t(p[2]) << 32;
    }
    void Get(const uint8_t* row, int n, int32_t* v) const {
        const uint16_t* p = reinterpret_cast<const uint16_t*>(row) + 4 * n;
        v[0] = p[0], v[1] = p[1], v[2] = p[2], v[3] = p[3];
    }
};

// Sums of one output sample: 32-bit for 8-bit channels, 64-bit for 16-bit ones, single
// precision on the float path. Out is the stored channel type.
template <class Acc, class Out>
struct Accumulator {
    Acc sum[4] = {};
    void Add(int32_t weight, const int32_t* v, int channels) {
        for (int c = 0; c < channels; ++c) {
            if constexpr (std::is_same_v<Acc, float>)
                sum[c] += float(weight) * float(v[c]);
            else
                sum[c] += Acc(weight) * Acc(v[c]);
        }
    }
    Out Result(int c) const {
        if constexpr (std::is_same_v<Acc, float>)
            return Out(RoundFloat(sum[c]));
        else if constexpr (sizeof(Out) == 1)
            return Clamp8(int32_t(sum[c]));
        else
            return Out(Clamp16(int64_t(sum[c])));
    }
};

// A strip of `count` neighbouring output columns at once: each source row segment is read once
// for all of them. The buffer holds, per source row, the strip's entries side by side.
template <class Acc, class Out, class Source>
void RowsToStrip(const Source& src, const uint8_t* bits, uint64_t stride, Out* out,
                 const ResampleContributionList* columns, int count, int first, int end) {
    constexpr int C = Source::kChannels;
    const uint8_t* row = bits;
    for (int r = first; r < end; ++r, row += stride) {
        for (int s = 0; s < count; ++s, out += C) {
            const ResampleContribution* e = columns[s].entries.data();
            const int taps = columns[s].count;
            int32_t ref[4], v[4];
            src.Get(row, e[0].index, ref);
            const auto refKey = src.Key(row, e[0].index);
            uint32_t differ = 0;
            Accumulator<Acc, Out> acc;
            for (int i = 0; i < taps; ++i) {
                src.Get(row, e[i].index, v);
                if constexpr (Source::kCompareValues > 0) {
                    for (int c = 0; c < Source::kCompareValues; ++c)
                        differ |= uint32_t(v[c] ^ ref[c]);
                } else {
                    differ |= src.Key(row, e[i].index) != refKey;
                }
                acc.Add(e[i].weight, v, C);
            }
            if (!differ) {
                for (int c = 0; c < C; ++c)
                    out[c] = Out(ref[c]);
            } else {
                for (int c = 0; c < C; ++c)
                    out[c] = acc.Result(c);
            }
        }
    }
}

// The 24-bit strip with SSE2: each source row segment the strip reaches is split once into
// blue, green and red planes of 16-bit values, and a column whose taps are neighbouring pixels
// with weights below 1.0 is summed eight taps at a time with pmaddwd. A weight from 0.5 up
// (32768 .. 65535: a reduction by exactly 2 has them) does not fit a signed word; it is stored
// wrapped (w - 65536) and the column's sum given back 65536 x the tap's value. The sums are the
// same integers the scalar loop forms, so the results are identical; mirrored edge columns and
// weights of 1.0 or more take the scalar loop.
constexpr int kMaxWrappedTaps = 2;

// A weight that a signed word holds as is, or wrapped with the 65536 x value added back.
inline bool FitsWrappedWord(int32_t weight) { return weight >= INT16_MIN && weight <= UINT16_MAX; }

struct Bgr24StripPlan {
    std::vector<int16_t> weights;  // per column, `chunks` x 8, zero past its taps
    std::vector<uint8_t> fast;     // per column
    std::vector<int8_t> wrapped;   // per column, kMaxWrappedTaps tap numbers, -1 past the last
    int chunks = 0;
    int lo = 0, hi = 0;  // the source pixels the fast columns read
};

void PlanBgr24Strip(Bgr24StripPlan& plan, const ResampleContributionList* columns, int count) {
    int maxTaps = 0;
    for (int s = 0; s < count; ++s)
        maxTaps = std::max(maxTaps, columns[s].count);
    plan.chunks = (maxTaps + 7) / 8;
    plan.weights.assign(size_t(count) * size_t(plan.chunks) * 8, 0);
    plan.fast.assign(size_t(count), 0);
    plan.wrapped.assign(size_t(count) * kMaxWrappedTaps, -1);
    plan.lo = INT32_MAX, plan.hi = 0;
    for (int s = 0; s < count; ++s) {
        const ResampleContribution* e = columns[s].entries.data();
        bool ok = true;
        int wrapped = 0;
        for (int i = 0; i < columns[s].count && ok; ++i) {
            ok = e[i].index == e[0].index + i && FitsWrappedWord(e[i].weight);
            wrapped += e[i].weight > INT16_MAX;
        }
        if (!ok || wrapped > kMaxWrappedTaps || columns[s].count > INT8_MAX)
            continue;
        plan.fast[size_t(s)] = 1;
        int16_t* w = &plan.weights[size_t(s) * size_t(plan.chunks) * 8];
        int8_t* big = &plan.wrapped[size_t(s) * kMaxWrappedTaps];
        for (int i = 0; i < columns[s].count; ++i) {
            w[i] = int16_t(uint16_t(uint32_t(e[i].weight) & 0xFFFF));
            if (e[i].weight > INT16_MAX)
                *big++ = int8_t(i);
        }
        plan.lo = std::min(plan.lo, e[0].index);
        plan.hi = std::max(plan.hi, e[0].index + plan.chunks * 8);
    }
}

// The channel sums (blue, green, red) plus `extra` (blue, green, red, 0) >> 16, clamped to
// 0 .. 255 as the clamp table does, in the three low bytes.
inline uint32_t PackedSums(__m128i blue, __m128i green, __m128i red, __m128i extra) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bg = _mm_add_epi32(_mm_unpacklo_epi32(blue, green), _mm_unpackhi_epi32(blue, green));
    const __m128i r0 = _mm_add_epi32(_mm_unpacklo_epi32(red, zero), _mm_unpackhi_epi32(red, zero));
    const __m128i bgr =
        _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi64(bg, r0), _mm_unpackhi_epi64(bg, r0)), extra);
    const __m128i words = _mm_packs_epi32(_mm_srai_epi32(bgr, 16), zero);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, zero)));
}

constexpr int kPrefetchRows = 4;

void RowsToStripBgr24(const uint8_t* bits, uint64_t stride, int sourceWidth, uint8_t* out,
                      const ResampleContributionList* columns, int count, int first, int end) {
    Bgr24StripPlan plan;
    PlanBgr24Strip(plan, columns, count);
    const int lo = plan.lo == INT32_MAX ? 0 : plan.lo;
    const int span = std::max(0, plan.hi - lo);
    const int copy = std::clamp(sourceWidth - lo, 0, span);  // past the row the planes read zeros
    std::vector<int16_t> planes(size_t(span) * 3, 0);
    int16_t* blue = planes.data();
    int16_t* green = blue + span;
    int16_t* red = green + span;
    // runEnd[n]: the first pixel past n that differs from pixel n; a column's taps from n are all
    // one colour (the unchanged shortcut) when runEnd[n] reaches past the last of them.
    std::vector<int32_t> runEnd(size_t(span) + 1, 0);
    const Bgr24Source src;
    const uint8_t* row = bits;
    for (int r = first; r < end; ++r, row += stride) {
        const uint8_t* p = row + 3 * size_t(lo);
        // The strip walks down the rows a few hundred bytes at a time, a stride the hardware
        // prefetcher does not follow: ask for the segment of a row ahead.
        if (r + kPrefetchRows < end)
            for (int n = 0; n < 3 * copy; n += 64)
                _mm_prefetch(reinterpret_cast<const char*>(p + kPrefetchRows * stride + n), _MM_HINT_T0);
        for (int n = 0; n < copy; ++n, p += 3)
            blue[n] = p[0], green[n] = p[1], red[n] = p[2];
        runEnd[size_t(copy)] = copy + 1;
        if (copy > 0)
            runEnd[size_t(copy - 1)] = copy;
        for (int n = copy - 2; n >= 0; --n)
            runEnd[size_t(n)] = (blue[n] == blue[n + 1] && green[n] == green[n + 1] && red[n] == red[n + 1])
                                    ? runEnd[size_t(n + 1)]
                                    : n + 1;
        for (int s = 0; s < count; ++s, out += 3) {
            const ResampleContribution* e = columns[s].entries.data();
            const int taps = columns[s].count;
            if (!plan.fast[size_t(s)]) {
                RowsToStrip<int32_t>(src, row, stride, out, &columns[s], 1, 0, 1);
                continue;
            }
            const int at = e[0].index - lo;
            if (runEnd[size_t(at)] >= at + taps) {
                out[0] = uint8_t(blue[at]), out[1] = uint8_t(green[at]), out[2] = uint8_t(red[at]);
                continue;
            }
            const __m128i* w = reinterpret_cast<const __m128i*>(&plan.weights[size_t(s) * size_t(plan.chunks) * 8]);
            __m128i sumB = _mm_setzero_si128(), sumG = sumB, sumR = sumB;
            const auto* b = reinterpret_cast<const __m128i*>(blue + at);
            const auto* g = reinterpret_cast<const __m128i*>(green + at);
            const auto* c = reinterpret_cast<const __m128i*>(red + at);
            for (int k = 0; k * 8 < taps; ++k) {
                const __m128i wk = _mm_loadu_si128(w + k);
                sumB = _mm_add_epi32(sumB, _mm_madd_epi16(_mm_loadu_si128(b + k), wk));
                sumG = _mm_add_epi32(sumG, _mm_madd_epi16(_mm_loadu_si128(g + k), wk));
                sumR = _mm_add_epi32(sumR, _mm_madd_epi16(_mm_loadu_si128(c + k), wk));
            }
            __m128i extra = _mm_setzero_si128();
            for (const int8_t* big = &plan.wrapped[size_t(s) * kMaxWrappedTaps];
                 big < &plan.wrapped[size_t(s + 1) * kMaxWrappedTaps] && *big >= 0; ++big) {
                const int n = at + *big;
                extra = _mm_add_epi32(extra, _mm_set_epi32(0, red[n] << 16, green[n] << 16, blue[n] << 16));
            }
            const uint32_t packed = PackedSums(sumB, sumG, sumR, extra);
            out[0] = uint8_t(packed), out[1] = uint8_t(packed >> 8), out[2] = uint8_t(packed >> 16);
        }
    }
}

// --- Vertical pass ------------------------------------------------------------------------

// C channels of type In per buffer entry, the first K compared; result channels of type Out.
// Writes result columns x0 .. x0 + count - 1.
template <int C, int K, class In, class Acc, class Out>
void StripToImage(const In* buffer, int count, uint8_t* resultBits, uint64_t stride, int x0,
                  const ResampleContributionList* rows, int first, int end) {
    const size_t pitch = size_t(count) * C;
    uint8_t* line = resultBits + size_t(x0) * C * sizeof(Out);
    for (int y = first; y < end; ++y, line += stride) {
        const ResampleContributionList& list = rows[y];
        const ResampleContribution* e = list.entries.data();
        Out* out = reinterpret_cast<Out*>(line);
        for (int s = 0; s < count; ++s, out += C) {
            const In* column = buffer + size_t(s) * C;
            const In* ref = column + e[0].index * pitch;
            bool same = true;
            Accumulator<Acc, Out> acc;
            int32_t v[4] = {};
            for (int i = 0; i < list.count; ++i) {
                const In* p = column + e[i].index * pitch;
                for (int c = 0; c < C; ++c)
                    v[c] = int32_t(p[c]);
                for (int c = 0; c < K; ++c)
                    same &= p[c] == ref[c];
                acc.Add(e[i].weight, v, C);
            }
            for (int c = 0; c < C; ++c)
                out[c] = same ? Out(ref[c]) : acc.Result(c);
        }
    }
}

// The 24-bit vertical pass across the strip: every result row takes the same taps for all the
// strip's columns, so the sums run along the buffer row, two taps at a time with pmaddwd when the
// row's weights are below 1.0, those from 0.5 up wrapped as in the horizontal pass (the same
// integers as StripToImage's, so the same results).
void StripToImageBgr24(const uint8_t* buffer, int count, uint8_t* resultBits, uint64_t stride, int x0,
                       const ResampleContributionList* rows, int first, int end) {
    constexpr int kMaxPitch = 3 * 64;
    const int pitch = 3 * count;
    if (pitch > kMaxPitch || pitch % 16 != 0) {
        StripToImage<3, 3, uint8_t, int32_t, uint8_t>(buffer, count, resultBits, stride, x0, rows, first, end);
        return;
    }
    const int vectors = pitch / 16;
    const __m128i zero = _mm_setzero_si128();
    uint8_t* line = resultBits + size_t(x0) * 3;
    for (int y = first; y < end; ++y, line += stride) {
        const ResampleContributionList& list = rows[y];
        const ResampleContribution* e = list.entries.data();
        bool narrow = true;
        for (int i = 0; i < list.count; ++i)
            narrow &= FitsWrappedWord(e[i].weight);
        if (!narrow) {
            StripToImage<3, 3, uint8_t, int32_t, uint8_t>(buffer, count, line - size_t(x0) * 3, stride, x0, rows, y,
                                                          y + 1);
            continue;
        }
        const uint8_t* ref = buffer + size_t(e[0].index) * size_t(pitch);
        __m128i sum[kMaxPitch / 4], differ[kMaxPitch / 16];
        for (int k = 0; k < vectors * 4; ++k)
            sum[k] = zero;
        for (int k = 0; k < vectors; ++k)
            differ[k] = zero;
        for (int i = 0; i < list.count; i += 2) {
            const bool pair = i + 1 < list.count;
            const uint8_t* p0 = buffer + size_t(e[i].index) * size_t(pitch);
            const uint8_t* p1 = pair ? buffer + size_t(e[i + 1].index) * size_t(pitch) : p0;
            const int32_t w1 = pair ? e[i + 1].weight : 0;
            const __m128i w = _mm_set1_epi32(int32_t(uint32_t(w1) << 16 | (uint32_t(e[i].weight) & 0xFFFF)));
            for (int k = 0; k < vectors; ++k) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p0) + k);
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1) + k);
                const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ref) + k);
                differ[k] = _mm_or_si128(differ[k], _mm_or_si128(_mm_xor_si128(a, r), _mm_xor_si128(b, r)));
                const __m128i aLo = _mm_unpacklo_epi8(a, zero), aHi = _mm_unpackhi_epi8(a, zero);
                const __m128i bLo = _mm_unpacklo_epi8(b, zero), bHi = _mm_unpackhi_epi8(b, zero);
                __m128i* s4 = sum + 4 * k;
                s4[0] = _mm_add_epi32(s4[0], _mm_madd_epi16(_mm_unpacklo_epi16(aLo, bLo), w));
                s4[1] = _mm_add_epi32(s4[1], _mm_madd_epi16(_mm_unpackhi_epi16(aLo, bLo), w));
                s4[2] = _mm_add_epi32(s4[2], _mm_madd_epi16(_mm_unpacklo_epi16(aHi, bHi), w));
                s4[3] = _mm_add_epi32(s4[3], _mm_madd_epi16(_mm_unpackhi_epi16(aHi, bHi), w));
                // A wrapped weight's 65536 x value: the value in the lane's upper word.
                if (e[i].weight > INT16_MAX) {
                    s4[0] = _mm_add_epi32(s4[0], _mm_unpacklo_epi16(zero, aLo));
                    s4[1] = _mm_add_epi32(s4[1], _mm_unpackhi_epi16(zero, aLo));
                    s4[2] = _mm_add_epi32(s4[2], _mm_unpacklo_epi16(zero, aHi));
                    s4[3] = _mm_add_epi32(s4[3], _mm_unpackhi_epi16(zero, aHi));
                }
                if (w1 > INT16_MAX) {
                    s4[0] = _mm_add_epi32(s4[0], _mm_unpacklo_epi16(zero, bLo));
                    s4[1] = _mm_add_epi32(s4[1], _mm_unpackhi_epi16(zero, bLo));
                    s4[2] = _mm_add_epi32(s4[2], _mm_unpacklo_epi16(zero, bHi));
                    s4[3] = _mm_add_epi32(s4[3], _mm_unpackhi_epi16(zero, bHi));
                }
            }
        }
        // sum >> 16 clamped to 0 .. 255: the clamp table's value, by saturating packs.
        alignas(16) uint8_t filtered[kMaxPitch], changed[kMaxPitch];
        for (int k = 0; k < vectors; ++k) {
            const __m128i* s4 = sum + 4 * k;
            const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(s4[0], 16), _mm_srai_epi32(s4[1], 16));
            const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(s4[2], 16), _mm_srai_epi32(s4[3], 16));
            _mm_store_si128(reinterpret_cast<__m128i*>(filtered) + k, _mm_packus_epi16(lo, hi));
            _mm_store_si128(reinterpret_cast<__m128i*>(changed) + k, differ[k]);
        }
        for (int k = 0; k < pitch; k += 3) {
            const bool same = (changed[k] | changed[k + 1] | changed[k + 2]) == 0;
            const uint8_t* from = same ? ref : filtered;
            line[k] = from[k], line[k + 1] = from[k + 1], line[k + 2] = from[k + 2];
        }
    }
}

// Bytes of one column-buffer entry written by the horizontal pass for this source; 0 when no
// pass reads it.
int EntryBytesForSource(int bits, int grey, int floatPath) {
    switch (bits) {
    case 1:
    case 4:
    case 8: return grey ? 1 : 3;
    case 16: return grey ? 2 : 3;
    case 24: return 3;
    case 64: return floatPath ? 16 : 8;
    default: return 0;
    }
}

// Bytes of one entry the vertical pass reads for this result; 0 when it writes nothing.
int EntryBytesForResult(int bits, int floatPath) {
    switch (bits) {
    case 8: return 1;
    case 16: return 2;
    case 24: return 3;
    case 64: return floatPath ? 16 : 8;
    default: return 0;
    }
}

const RGBQUAD* HeaderPalette(const BITMAPINFOHEADER* h) {
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(h) + h->biSize);
}

// Reports whole percents of columns done, whichever thread finishes them; one call at a time.
class ColumnProgress {
public:
    ColumnProgress(FilterProgressFunc callback, void* data, int total)
        : m_callback(callback), m_data(data), m_total(total) {}
    // False once the callback has cancelled.
    bool ColumnsDone(int count) {
        const int done = m_done.fetch_add(count, std::memory_order_relaxed) + count;
        if (!m_callback)
            return true;
        const int percent = MulDiv(done, 100, m_total);
        if (percent <= m_last.load(std::memory_order_relaxed))
            return !m_cancelled.load(std::memory_order_relaxed);
        std::lock_guard lock(m_mutex);
        if (percent > m_last.load(std::memory_order_relaxed) && !m_cancelled.load(std::memory_order_relaxed)) {
            m_last.store(percent, std::memory_order_relaxed);
            if (m_callback(m_data, percent, 100) == 0)
                m_cancelled.store(true, std::memory_order_relaxed);
        }
        return !m_cancelled.load(std::memory_order_relaxed);
    }

private:
    FilterProgressFunc m_callback;
    void* m_data;
    int m_total;
    std::atomic<int> m_done{0};
    std::atomic<int> m_last{-1};
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
};

// The two source samples of a list made of two halves and taps of weight 0 (the box filter
// halving exactly); false for any other list. Such a sum is (a + b) >> 1 exactly.
bool HalvesPair(const ResampleContributionList& list, int32_t& a, int32_t& b) {
    a = b = -1;
    for (int i = 0; i < list.count; ++i) {
        const ResampleContribution& e = list.entries[size_t(i)];
        if (e.weight == 0)
            continue;
        if (e.weight != 32768 || b >= 0)
            return false;
        (a < 0 ? a : b) = e.index;
    }
    return b >= 0;
}

// The 24-bit passes when every row and column list is two halves: each result sample is the mean
// of two horizontal means, truncated at each pass as the strips' sums are, so the result is the
// one the strips give. Reads the 24 megapixels of a halving once, at the memory's pace, where the
// strips' planes and run ends cost more than the sums they serve. False when stopped.
bool AverageHalves24(const uint8_t* sourceBits, uint64_t sourceStride, uint8_t* resultBits, uint64_t resultStride,
                     const std::vector<int32_t>& left, const std::vector<int32_t>& right,
                     const std::vector<ResampleContributionList>& rows, int firstRow, int endRow,
                     FilterProgressFunc progress, void* data) {
    ColumnProgress report(progress, data, endRow - firstRow);
    const int width = int(left.size());
    // The box halving pairs columns 2x + d and 2x + d + 1 for the same d everywhere but perhaps at
    // the first result column, whose pair is mirrored at the edge. Those runs average every byte
    // of the rows with its neighbour three bytes on in one loop along the row that vectorises, and
    // keep the bytes of every other pixel, instead of two indirect reads for every sample.
    const int d = width > 1 ? left[1] - 2 : 0;
    bool regular = width > 1;
    for (int x = 1; x < width && regular; ++x)
        regular = left[size_t(x)] == 2 * x + d && right[size_t(x)] == 2 * x + d + 1 && 2 * x + d >= 0;
    const int firstRegular = regular ? 1 : width;
    const int means = regular ? 6 * (width - 1) - 3 : 0;  // up to the last pair's first pixel's last byte
    return ForEachRow(endRow - firstRow, int64_t(width) * (endRow - firstRow) >= 65536, [&](int k, bool) {
        const int y = firstRow + k;
        int32_t top = 0, bottom = 0;
        HalvesPair(rows[size_t(y)], top, bottom);
        const uint8_t* p = sourceBits + uint64_t(top) * sourceStride;
        const uint8_t* q = sourceBits + uint64_t(bottom) * sourceStride;
        uint8_t* out = resultBits + uint64_t(y) * resultStride;
        auto mean = [](int a, int b, int c, int e) { return uint8_t((((a + b) >> 1) + ((c + e) >> 1)) >> 1); };
        for (int x = 0; x < firstRegular; ++x) {
            const size_t a = size_t(left[size_t(x)]) * 3, b = size_t(right[size_t(x)]) * 3;
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = mean(p[a + c], p[b + c], q[a + c], q[b + c]);
        }
        if (regular) {
            thread_local std::vector<uint8_t> row;
            row.resize(size_t(means));
            uint8_t* m = row.data();
            const uint8_t* p1 = p + 3 * size_t(2 + d);
            const uint8_t* q1 = q + 3 * size_t(2 + d);
#pragma omp simd
            for (int i = 0; i < means; ++i)
                m[i] = uint8_t((((p1[i] + p1[i + 3]) >> 1) + ((q1[i] + q1[i + 3]) >> 1)) >> 1);
            // The count as a value: a byte store may alias what the lambda reaches by reference.
            const int count = width - 1;
            uint8_t* o = out + 3;
            for (int x = 0; x < count; ++x)
                std::memcpy(o + 3 * size_t(x), m + 6 * size_t(x), 3);
        }
        return report.ColumnsDone(1);
    });
}

struct AlignedFree {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace

const uint8_t* ResampleClampTable() {
    std::call_once(g_clampOnce, [] {
        for (int i = 0; i < 768; ++i)
            g_clamp[i] = uint8_t(std::clamp(i - 256, 0, 255));
    });
    return g_clamp;
}

double BoxFilter(double x) { return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0; }

double TriangleFilter(double x) {
    const double t = std::fabs(x);
    return t < 1.0 ? 1.0 - t : 0.0;
}

double HermiteFilter(double x) {
    const double t = std::fabs(x);
    return t < 1.0 ? (2.0 * t - 3.0) * t * t + 1.0 : 0.0;
}

double BellFilter(double x) {
    const double t = std::fabs(x);
    if (t < 0.5)
        return 0.75 - t * t;
    if (t < 1.5)
        return 0.5 * (t - 1.5) * (t - 1.5);
    return 0.0;
}

double BSplineFilter(double x) {
    const double t = std::fabs(x);
    if (t < 1.0)
        return 0.5 * t * t * t - t * t + 2.0 / 3.0;
    if (t < 2.0) {
        const double u = 2.0 - t;
        return u * u * u / 6.0;
    }
    return 0.0;
}

double Lanczos3Filter(double x) {
    const double t = std::fabs(x);
    return t < 3.0 ? Sinc(t) * Sinc(t / 3.0) : 0.0;
}

double MitchellFilter(double x) {
    const double t = std::fabs(x);
    if (t < 1.0)
        return (7.0 * t * t * t - 12.0 * t * t + 16.0 / 3.0) / 6.0;
    if (t < 2.0)
        return (-(7.0 / 3.0) * t * t * t + 12.0 * t * t - 20.0 * t + 32.0 / 3.0) / 6.0;
    return 0.0;
}

bool GetResampleKernel(int method, ResampleKernel& kernel, double& support) {
    static constexpr struct {
        ResampleKernel kernel;
        double support;
    } kKernels[] = {{BoxFilter, 0.5},     {TriangleFilter, 1.0}, {HermiteFilter, 1.0},  {BellFilter, 1.5},
                    {BSplineFilter, 2.0}, {Lanczos3Filter, 3.0}, {MitchellFilter, 2.0}};
    if (method < 0 || method > 6)
        return false;
    kernel = kKernels[method].kernel;
    support = kKernels[method].support;
    return true;
}

int CalcResampleContributions(ResampleContributionList& list, double scale, double support, int size,
                              ResampleKernel kernel, int index) {
    const bool reducing = scale < 1.0;
    const double width = reducing ? support / scale : support;
    const double fscale = reducing ? 1.0 / scale : 1.0;
    const double centre = reducing ? index / scale : index / scale + (1.0 / scale - 1.0) / 2.0;
    const size_t capacity = size_t(2.0 * width + 1.5);
    try {
        if (list.entries.size() < capacity)
            list.entries.resize(capacity);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    list.count = 0;
    double total = 0.0;
    const int left = int(std::ceil(centre - width)), right = int(std::floor(centre + width));
    for (int j = left; j <= right && size_t(list.count) < capacity; ++j) {
        const double weight = reducing ? kernel((centre - j) / fscale) / fscale : kernel(centre - j);
        int n = std::abs(j);
        if (n >= size)
            n = 2 * size - n - 1;
        n = std::clamp(std::abs(n), 0, size - 1);
        list.entries[size_t(list.count)] = {n, int32_t(weight * 65536.0 + 0.5)};
        ++list.count;
        total += weight;
    }
    if (total != 0.0) {
        const double norm = 1.0 / total;
        for (int i = 0; i < list.count; ++i)
            list.entries[size_t(i)].weight = int32_t(list.entries[size_t(i)].weight * norm);
    }
    return 0;
}

void ResampleRowsToStrip(const BITMAPINFOHEADER* source, const uint8_t* sourceBits, int grey, void* buffer,
                         const ResampleContributionList* columns, int count, int firstRow, int endRow, int floatPath) {
    for (int s = 0; s < count; ++s)
        if (columns[s].count <= 0)
            return;
    const int bits = source->biBitCount;
    const uint64_t stride = DibStride(source->biWidth, bits);
    // Indexed sources read a full 256-entry table, so a pixel past the header's colours reads black.
    RGBQUAD palette[256] = {};
    if (bits <= 8)
        std::memcpy(palette, HeaderPalette(source), sizeof(RGBQUAD) * size_t(GetHeaderNumColors(source)));
    uint8_t* b8 = static_cast<uint8_t*>(buffer);
    switch (bits) {
    case 1:
        if (grey)
            RowsToStrip<int32_t>(PaletteSource<1, 1>{palette}, sourceBits, stride, b8, columns, count, firstRow, endRow);
        else
            RowsToStrip<int32_t>(PaletteSource<1, 3>{palette}, sourceBits, stride, b8, columns, count, firstRow, endRow);
        break;
    case 4:
        if (grey)
            RowsToStrip<int32_t>(PaletteSource<4, 1>{palette}, sourceBits, stride, b8, columns, count, firstRow, endRow);
        else
            RowsToStrip<int32_t>(PaletteSource<4, 3>{palette}, sourceBits, stride, b8, columns, count, firstRow, endRow);
        break;
    case 8:
        if (grey)
            RowsToStrip<int32_t>(PaletteSource<8, 1>{palette}, sourceBits, stride, b8, columns, count, firstRow, endRow);
        else
            RowsToStrip<int32_t>(PaletteSource<8, 3>{palette}, sourceBits, stride, b8, columns, count, firstRow, endRow);
        break;
    case 16:
        if (grey)
            RowsToStrip<int64_t>(Grey16Source{}, sourceBits, stride, static_cast<uint16_t*>(buffer), columns, count,
                                  firstRow, endRow);
        else
            RowsToStrip<int32_t>(Rgb555Source{}, sourceBits, stride, b8, columns, count, firstRow, endRow);
        break;
    case 24: RowsToStripBgr24(sourceBits, stride, source->biWidth, b8, columns, count, firstRow, endRow); break;
    case 64:
        if (floatPath)
            RowsToStrip<float>(Rgb64Source{}, sourceBits, stride, static_cast<int32_t*>(buffer), columns, count,
                               firstRow, endRow);
        else
            RowsToStrip<int64_t>(Rgb64Source{}, sourceBits, stride, static_cast<uint16_t*>(buffer), columns, count,
                                  firstRow, endRow);
        break;
    default: break;
    }
}

void ResampleStripToImage(const void* buffer, int count, const BITMAPINFOHEADER* result, uint8_t* resultBits, int x,
                          const ResampleContributionList* rows, int firstRow, int endRow, int floatPath) {
    const int bits = result->biBitCount;
    const uint64_t stride = DibStride(result->biWidth, bits);
    uint8_t* start = resultBits + stride * uint64_t(firstRow);
    switch (bits) {
    case 8:
        StripToImage<1, 1, uint8_t, int32_t, uint8_t>(static_cast<const uint8_t*>(buffer), count, start, stride, x, rows,
                                                        firstRow, endRow);
        break;
    case 16:
        StripToImage<1, 1, uint16_t, int64_t, uint16_t>(static_cast<const uint16_t*>(buffer), count, start, stride, x,
                                                          rows, firstRow, endRow);
        break;
    case 24:
        StripToImageBgr24(static_cast<const uint8_t*>(buffer), count, start, stride, x, rows, firstRow, endRow);
        break;
    case 64:
        if (floatPath)
            StripToImage<4, 3, int32_t, float, uint16_t>(static_cast<const int32_t*>(buffer), count, start, stride, x,
                                                           rows, firstRow, endRow);
        else
            StripToImage<4, 3, uint16_t, int64_t, uint16_t>(static_cast<const uint16_t*>(buffer), count, start, stride,
                                                              x, rows, firstRow, endRow);
        break;
    default: break;
    }
}

void ResampleRowsToColumn(const BITMAPINFOHEADER* source, const uint8_t* sourceBits, int grey, void* buffer,
                          const ResampleContributionList& column, int firstRow, int endRow, int floatPath) {
    ResampleRowsToStrip(source, sourceBits, grey, buffer, &column, 1, firstRow, endRow, floatPath);
}

void ResampleColumnToImage(const void* buffer, const BITMAPINFOHEADER* result, uint8_t* resultBits, int x,
                           const ResampleContributionList* rows, int firstRow, int endRow, int floatPath) {
    ResampleStripToImage(buffer, 1, result, resultBits, x, rows, firstRow, endRow, floatPath);
}

SIZE CResample::GetOutputSize(const CDIBPtr&, const CFilterParams& params) const {
    const auto* p = dynamic_cast<const CResampleParams*>(&params);
    return p ? SIZE{p->width, p->height} : SIZE{0, 0};
}

CDIBPtr CResample::RunBasic(const CDIBPtr& source, const CFilterParams& base) {
    SourceScope scope(*this, source);
    const auto* params = dynamic_cast<const CResampleParams*>(&base);
    if (!params || source.IsNull() || !source->GetBits())
        return {};
    const BITMAPINFOHEADER& sh = source->GetBitmapInfo()->bmiHeader;
    // The result's layout follows the source.
    int bits = 24, colors = 0;
    bool grey16 = false;
    if (sh.biBitCount == 64) {
        bits = 64;
    } else if (sh.biBitCount == 16 && sh.biCompression == BI_GRAY16) {
        bits = 16, grey16 = true;
    } else if (sh.biBitCount <= 8 && source->IsGrayscale()) {
        bits = 8, colors = 256;
    }
    const int width = params->width == 0 ? source->GetWidth() : params->width;
    const int height = params->width == 0 ? source->GetHeight() : params->height;
    if (width <= 0 || height <= 0 || int64_t(bits / 8) * width * height > kMaxResultBytes)
        return {};
    CDIBPtr result = params->destination;
    if (result.IsNull()) {
        CDIBManagerPtr manager = GetDIBManager();
        if (manager)
            // The rows are resampled in memory order: a top-down source gives a top-down result,
            // or the picture would come out upside down.
            result = manager->CreateDIB(width, source->IsTopDown() ? -height : height, bits, colors, nullptr, nullptr,
                                        grey16);
    }
    if (result.IsNull() || !result->GetBits())
        return {};
    int ok = 0;
    if (params->method == 7) {
        ok = IP_ResampleHQ(&sh, source->GetBits(), &result->GetBitmapInfo()->bmiHeader, result->GetBits(),
                           double(params->sharpness), params->skinProtection, params->progressFunc,
                           params->progressData);
    } else {
        ok = ResampleImage(&sh, source->GetBits(), &result->GetBitmapInfo()->bmiHeader, result->GetBits(), *params,
                           params->progressFunc, params->progressData);
    }
    return ok ? result : CDIBPtr();
}

int CResample::ResampleImage(const BITMAPINFOHEADER* source, const uint8_t* sourceBits, BITMAPINFOHEADER* result,
                             uint8_t* resultBits, const CResampleParams& params, FilterProgressFunc progress,
                             void* data) {
    ResampleClampTable();
    if (!source || !result)
        return 0;
    const DWORD compression = source->biCompression;
    if (compression != BI_RGB && compression != BI_GRAY16 && compression != BI_16BITPERCHANNEL)
        return 0;
    if (result->biBitCount == 8) {
        RGBQUAD* palette = const_cast<RGBQUAD*>(HeaderPalette(result));
        for (int i = 0; i < GetHeaderNumColors(result); ++i)
            palette[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    }
    ResampleKernel kernel = nullptr;
    double support = 0.0;
    if (!GetResampleKernel(params.method, kernel, support))
        return 0;
    const int rw = result->biWidth, rh = std::abs(result->biHeight);
    if (rw < support || rh < support)
        kernel = BoxFilter, support = 0.5;
    const int grey = (result->biBitCount == 8 || result->biBitCount == 16) ? 1 : 0;
    return Resample(source, sourceBits, grey, result, resultBits, params, kernel, support, progress, data);
}

int CResample::Resample(const BITMAPINFOHEADER* source, const uint8_t* sourceBits, int grey, BITMAPINFOHEADER* result,
                        uint8_t* resultBits, const CResampleParams& params, ResampleKernel kernel, double support,
                        FilterProgressFunc progress, void* data) {
    ResampleClampTable();
    RawImage src, dst;
    if (!src.Set(source, sourceBits) || !dst.Set(result, resultBits) || !kernel)
        return 0;
    const int floatPath = params.floatPath && src.bits == 64 && HasCpuFeatures(kCpuSse2) ? 1 : 0;
    // The two passes must agree on the buffer entry, or the vertical pass reads what was never
    // written (a 24-bit source into an 8-bit result, a 48-bit source).
    const int entry = EntryBytesForSource(src.bits, grey, floatPath);
    if (entry == 0 || entry != EntryBytesForResult(dst.bits, floatPath))
        return 0;
    const double xscale = double(dst.width) / src.width;
    const double yscale = double(dst.height) / src.height;

    // Result rows of this run; in band mode only the band's.
    int firstRow = 0, endRow = dst.height;
    if (!params.destination.IsNull()) {
        firstRow = std::clamp(params.firstRow, 0, dst.height);
        endRow = std::clamp(params.endRow, firstRow, dst.height);
    }
    if (firstRow == endRow)
        return 1;

    std::vector<ResampleContributionList> rows;
    try {
        rows.resize(size_t(dst.height));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::atomic<int> error{0};
    const int64_t rowCount = endRow - firstRow;
    ForEachRow(int(rowCount), rowCount >= 256, [&](int k, bool) {
        if (CalcResampleContributions(rows[size_t(firstRow + k)], yscale, support, src.height, kernel, firstRow + k) != 0)
            error.store(1, std::memory_order_relaxed);
        return true;
    });
    if (error.load())
        return 0;
    // The band reads only the source rows its rows reach, which holds for any band.
    int srcFirst = src.height, srcEnd = 0;
    for (int y = firstRow; y < endRow; ++y) {
        const ResampleContributionList& l = rows[size_t(y)];
        for (int i = 0; i < l.count; ++i) {
            srcFirst = std::min(srcFirst, int(l.entries[size_t(i)].index));
            srcEnd = std::max(srcEnd, int(l.entries[size_t(i)].index) + 1);
        }
    }
    if (srcFirst >= srcEnd)
        return 0;
    for (int y = firstRow; y < endRow; ++y) {
        ResampleContributionList& l = rows[size_t(y)];
        for (int i = 0; i < l.count; ++i)
            l.entries[size_t(i)].index -= srcFirst;
    }

    const uint8_t* bandSource = src.Row(srcFirst);
    if (src.bits == 24 && dst.bits == 24) {
        bool halves = true;
        int32_t a = 0, b = 0;
        for (int y = firstRow; y < endRow && halves; ++y)
            halves = HalvesPair(rows[size_t(y)], a, b);
        std::vector<int32_t> left, right;
        ResampleContributionList column;
        for (int x = 0; x < dst.width && halves; ++x) {
            if (CalcResampleContributions(column, xscale, support, src.width, kernel, x) != 0)
                return 0;
            halves = HalvesPair(column, a, b);
            left.push_back(a), right.push_back(b);
        }
        if (halves)
            return AverageHalves24(bandSource, DibStride(source->biWidth, 24), resultBits,
                                   DibStride(result->biWidth, 24), left, right, rows, firstRow, endRow, progress, data)
                       ? 1
                       : 0;
    }

    // Columns go in strips, so that a source row segment is read once for the strip's columns.
    constexpr int kStrip = 32;
    const int strips = (dst.width + kStrip - 1) / kStrip;
    std::atomic<int> nextStrip{0};
    const bool parallel = int64_t(dst.width) * src.height >= 4096 && strips > 1;
    const int threads = parallel ? std::min(ThreadBudget(), strips) : 1;
    const size_t bufferBytes = (size_t(entry) * kStrip * size_t(srcEnd - srcFirst) + 15) & ~size_t(15);
    // Each running thread takes a buffer and a set of column lists from the pool for its life.
    std::vector<std::unique_ptr<uint8_t, AlignedFree>> buffers(static_cast<size_t>(threads));
    for (auto& b : buffers) {
        b.reset(static_cast<uint8_t*>(std::aligned_alloc(16, bufferBytes)));
        if (!b)
            return 0;
    }
    std::vector<ResampleContributionList> columns(static_cast<size_t>(threads) * kStrip);
    std::atomic<int> nextSlot{0};
    ColumnProgress report(progress, data, dst.width);
    RunOnThreads(threads, [&](bool) {
        const int t = nextSlot.fetch_add(1);
        if (t >= threads)
            return;
        ResampleContributionList* lists = &columns[size_t(t) * kStrip];
        void* buffer = buffers[size_t(t)].get();
        for (int strip = nextStrip.fetch_add(1); strip < strips && !error.load(std::memory_order_relaxed);
             strip = nextStrip.fetch_add(1)) {
            const int x0 = strip * kStrip, count = std::min(kStrip, dst.width - x0);
            for (int s = 0; s < count; ++s)
                if (CalcResampleContributions(lists[s], xscale, support, src.width, kernel, x0 + s) != 0)
                    error.store(1, std::memory_order_relaxed);
            if (error.load(std::memory_order_relaxed))
                break;
            ResampleRowsToStrip(source, bandSource, grey, buffer, lists, count, srcFirst, srcEnd, floatPath);
            ResampleStripToImage(buffer, count, result, resultBits, x0, rows.data(), firstRow, endRow, floatPath);
            if (!report.ColumnsDone(count))
                error.store(1, std::memory_order_relaxed);
        }
    });
    return error.load() ? 0 : 1;
}
