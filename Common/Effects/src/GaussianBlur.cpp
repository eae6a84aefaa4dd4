#include "Effects/GaussianBlur.h"

#include "Effects/EffectFrame.h"
#include "Effects/RawImage.h"
#include "Effects/SquaredTentBlur.h"
#include "FastDivide.h"
#include "Effects/Parallel.h"

#include <algorithm>
#include <omp.h>
#include <vector>

GaussianPath ChooseGaussianPath(int radius, int allowFast, int width, int height, int bitCount) {
    // The exact kernel holds radii up to 248 only; the boxes take any larger one on any size.
    if (radius > 248)
        return GaussianPath::Fast;
    if (width < 5 || height < 5)
        return GaussianPath::Exact;
    if (allowFast && radius > 7)
        return GaussianPath::Fast;
    if (radius > 45 && (bitCount == 16 || bitCount == 64))
        return GaussianPath::Fast;
    return GaussianPath::Exact;
}

void BoxHalfWidths(int radius, int halfWidths[4]) {
    const int d = radius / 4, m = radius % 4;
    halfWidths[0] = d + (m >= 1);
    halfWidths[1] = d + (m >= 2);
    halfWidths[2] = d + (m >= 3);
    halfWidths[3] = d;
}

namespace {

// A box of half-width n - 1 or more covers the whole line of n samples wherever it stands: held to
// that, a radius beyond the picture gives the line's mean, and the window arithmetic cannot overflow.
int HeldToLine(int k, int n) { return std::min(k, n - 1); }

// One box pass over n samples: the mean of the window clipped to the line, rounded down. The
// running sum goes sample by sample; where the whole window lies inside the line the sums wait in
// `sums` (when `narrow`: every window sum fits 32 bits) and are divided in vectors.
void BoxPass(const uint32_t* in, uint32_t* out, int n, int k, bool narrow, uint32_t* sums) {
    k = HeldToLine(k, n);
    uint64_t sum = 0;
    for (int y = 0; y <= k; ++y)
        sum += in[y];
    const auto step = [&](int x) {
        if (x + k + 1 < n)
            sum += in[x + k + 1];
        if (x - k >= 0)
            sum -= in[x - k];
    };
    const auto clipped = [&](int x) {
        const int count = std::min(n - 1, x + k) - std::max(0, x - k) + 1;
        out[x] = uint32_t(sum / uint64_t(count));
    };
    // Full windows stand at k..n-1-k.
    const int first = k, last = n - 1 - k;
    int x = 0;
    for (; x < std::min(first, n); ++x) {
        clipped(x);
        step(x);
    }
    if (narrow) {
        for (; x <= last; ++x) {
            sums[x] = uint32_t(sum);
            step(x);
        }
        if (first <= last)
            DivideRun(sums + first, out + first, last - first + 1, uint32_t(2 * k + 1));
    } else {
        const FloorDivider full(uint64_t(2) * uint64_t(k) + 1);
        for (; x <= last; ++x) {
            out[x] = uint32_t(full(sum));
            step(x);
        }
    }
    for (; x < n; ++x) {
        clipped(x);
        step(x);
    }
}

// Four passes over `line` (n samples of at most `top`), ping-ponging with `spare`; the result
// ends in `line`.
void FourPasses(std::vector<uint32_t>& line, std::vector<uint32_t>& spare, std::vector<uint32_t>& sums, int n,
                const int k[4], uint32_t top) {
    for (int pass = 0; pass < 4; ++pass) {
        const uint64_t window = uint64_t(2) * uint64_t(HeldToLine(k[pass], n)) + 1;
        BoxPass(line.data(), spare.data(), n, k[pass], window * top < (uint64_t(1) << 32), sums.data());
        line.swap(spare);
    }
}

// One vertical box pass of half-width k over the samples [s0, s1) of every row: running sums of
// the clipped window down the rows, the same divisor for a whole row. Sum holds a whole window.
template <class T, class Sum>
void ColumnPass(const T* in, T* out, size_t rowSamples, int h, int k, size_t s0, size_t s1, std::vector<Sum>& sums) {
    k = HeldToLine(k, h);
    const size_t width = s1 - s0;
    std::fill(sums.begin(), sums.begin() + std::ptrdiff_t(width), Sum(0));
    for (int y = 0; y <= std::min(k, h - 1); ++y) {
        const T* r = in + rowSamples * size_t(y) + s0;
        for (size_t i = 0; i < width; ++i)
            sums[i] += r[i];
    }
    for (int y = 0; y < h; ++y) {
        const int count = std::min(h - 1, y + k) - std::max(0, y - k) + 1;
        T* o = out + rowSamples * size_t(y) + s0;
        DivideRun(sums.data(), o, int(width), Sum(count));
        if (y + k + 1 < h) {
            const T* add = in + rowSamples * size_t(y + k + 1) + s0;
            for (size_t i = 0; i < width; ++i)
                sums[i] += add[i];
        }
        if (y - k >= 0) {
            const T* drop = in + rowSamples * size_t(y - k) + s0;
            for (size_t i = 0; i < width; ++i)
                sums[i] -= drop[i];
        }
    }
}

template <class T>
int Box4(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int radius,
         PixelProgressFunc progress, void* context, double start, double end, int greyBits, int colourBits) {
    RawImage s;
    if (!destBits || !s.Set(header, sourceBits) || (s.bits != greyBits && s.bits != colourBits))
        return 0;
    const int w = s.width, h = s.height;
    // Each pass holds its box to the line it runs along, so the whole radius blurs both
    // directions of a picture narrower or shorter than it.
    if (radius / 4 <= 0)
        return 0;
    int k[4];
    BoxHalfWidths(radius, k);
    const int channels = s.bits == greyBits ? 1 : 3;
    const int step = s.bits / (8 * int(sizeof(T)));
    const size_t rowSamples = size_t(w) * size_t(step);
    // Rows packed without padding: the horizontal result, then two buffers for the column passes.
    std::vector<T> middle, a, b;
    try {
        middle.assign(rowSamples * size_t(h), 0);
        a.assign(rowSamples * size_t(h), 0);
        b.assign(rowSamples * size_t(h), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Progress counts rows, then blocks of columns, each stage over one half of the range.
    LoopProgress rows(progress, context, start, start + (end - start) / 2, h);
    const bool parallel = WorthParallel(int64_t(w) * h, 1 << 16);
#pragma omp parallel if (parallel)
    {
        std::vector<uint32_t> line(static_cast<size_t>(w)), spare(static_cast<size_t>(w)), sums(static_cast<size_t>(w));
#pragma omp for schedule(static)
        for (int y = 0; y < h; ++y) {
            if (rows.Stopped())
                continue;
            const T* in = reinterpret_cast<const T*>(s.Row(y));
            T* out = middle.data() + rowSamples * size_t(y);
            for (int c = 0; c < channels; ++c) {
                for (int x = 0; x < w; ++x)
                    line[size_t(x)] = in[size_t(x) * step + c];
                FourPasses(line, spare, sums, w, k, sizeof(T) == 1 ? 255 : 65535);
                for (int x = 0; x < w; ++x)
                    out[size_t(x) * step + c] = T(line[size_t(x)]);
            }
            rows.Done(omp_get_thread_num());
        }
    }
    if (rows.Stopped())
        return 0;
    // Columns in blocks of samples; every channel of a pixel is a column of its own.
    constexpr size_t kBlock = 512;
    const int blocks = int((rowSamples + kBlock - 1) / kBlock);
    LoopProgress columns(progress, context, start + (end - start) / 2, end, blocks);
    auto columnPasses = [&]<class Sum>() {
#pragma omp parallel if (parallel)
        {
            std::vector<Sum> sums(kBlock);
#pragma omp for schedule(dynamic)
            for (int block = 0; block < blocks; ++block) {
                if (columns.Stopped())
                    continue;
                const size_t s0 = size_t(block) * kBlock, s1 = std::min(rowSamples, s0 + kBlock);
                ColumnPass(middle.data(), a.data(), rowSamples, h, k[0], s0, s1, sums);
                ColumnPass(a.data(), b.data(), rowSamples, h, k[1], s0, s1, sums);
                ColumnPass(b.data(), a.data(), rowSamples, h, k[2], s0, s1, sums);
                ColumnPass(a.data(), b.data(), rowSamples, h, k[3], s0, s1, sums);
                columns.Done(omp_get_thread_num());
            }
        }
    };
    // 32-bit sums hold a window of up to 65,537 16-bit samples; a taller one sums in 64 bits.
    const int64_t window = std::min<int64_t>(2 * int64_t(k[0]) + 1, h);
    if (sizeof(T) > 1 && window * 65535 >= (int64_t(1) << 32))
        columnPasses.template operator()<uint64_t>();
    else
        columnPasses.template operator()<uint32_t>();
    if (columns.Stopped())
        return 0;
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < h; ++y) {
        T* out = reinterpret_cast<T*>(destBits + s.stride * uint64_t(y));
        std::copy_n(b.data() + rowSamples * size_t(y), rowSamples, out);
        if (step == 4)
            for (size_t x = 3; x < rowSamples; x += 4)
                out[x] = 0;  // the fourth word is not computed
    }
    return 1;
}

}  // namespace

int IP_BoxBlur4(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int radius,
                PixelProgressFunc progress, void* context, double progressStart, double progressEnd) {
    if (!header)
        return 0;
    if (header->biBitCount == 8 || header->biBitCount == 24)
        return Box4<uint8_t>(header, sourceBits, destBits, radius, progress, context, progressStart, progressEnd, 8,
                             24);
    return Box4<uint16_t>(header, sourceBits, destBits, radius, progress, context, progressStart, progressEnd, 16, 64);
}

CDIBPtr CGaussianBlur::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* p = dynamic_cast<const CGaussianBlurParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits())
        return {};
    const int bits = source->GetBitCount();
    if (bits != 8 && bits != 16 && bits != 24 && bits != 64)
        return {};
    CDIBPtr result = CreateResultLike(source);
    if (result.IsNull())
        return {};
    const BITMAPINFOHEADER* h = &source->GetBitmapInfo()->bmiHeader;
    const bool fast =
        ChooseGaussianPath(p->radius, p->allowFast, source->GetWidth(), source->GetHeight(), bits) == GaussianPath::Fast;
    auto routine = fast ? &IP_BoxBlur4 : (bits == 8 || bits == 24) ? &IP_SquaredTentBlur8 : &IP_SquaredTentBlur16;
    if (!routine(h, source->GetBits(), result->GetBits(), p->radius, p->progressFunc, p->progressData,
                 p->progressStart, p->progressEnd))
        return {};
    return result;
}
