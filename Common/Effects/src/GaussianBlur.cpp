#include "Effects/GaussianBlur.h"

#include "Effects/EffectFrame.h"
#include "Effects/RawImage.h"
#include "Effects/SquaredTentBlur.h"
#include "Parallel.h"

#include <algorithm>
#include <omp.h>
#include <vector>

GaussianPath ChooseGaussianPath(int radius, int allowFast, int width, int height, int bitCount) {
    if (width < 5 || height < 5)
        return GaussianPath::Exact;
    if ((allowFast && radius > 7) || radius > 248)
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

// One box pass over n samples: the mean of the window clipped to the line, rounded down.
void BoxPass(const uint32_t* in, uint32_t* out, int n, int k) {
    uint64_t sum = 0;
    const int head = std::min(k, n - 1);
    for (int y = 0; y <= head; ++y)
        sum += in[y];
    for (int x = 0; x < n; ++x) {
        const int lo = std::max(0, x - k), hi = std::min(n - 1, x + k);
        out[x] = uint32_t(sum / uint64_t(hi - lo + 1));
        if (x + k + 1 < n)
            sum += in[x + k + 1];
        if (x - k >= 0)
            sum -= in[x - k];
    }
}

// Four passes over `line` (n samples), ping-ponging with `spare`; the result ends in `line`.
void FourPasses(std::vector<uint32_t>& line, std::vector<uint32_t>& spare, int n, const int k[4]) {
    for (int pass = 0; pass < 4; ++pass) {
        BoxPass(line.data(), spare.data(), n, k[pass]);
        line.swap(spare);
    }
}

template <class T>
int Box4(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int radius,
         PixelProgressFunc progress, void* context, double start, double end, int greyBits, int colourBits) {
    RawImage s;
    if (!destBits || !s.Set(header, sourceBits) || (s.bits != greyBits && s.bits != colourBits))
        return 0;
    const int w = s.width, h = s.height;
    const int r = std::min({radius, w, h});
    if (r / 4 <= 0)
        return 0;
    int k[4];
    BoxHalfWidths(r, k);
    const int channels = s.bits == greyBits ? 1 : 3;
    const int step = s.bits / (8 * int(sizeof(T)));
    std::vector<uint8_t> middle;
    try {
        middle.assign(size_t(s.stride) * size_t(h), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Progress counts rows then columns, each stage over one half of the range.
    LoopProgress rows(progress, context, start, start + (end - start) / 2, h);
    const bool parallel = WorthParallel(int64_t(w) * h, 1 << 16);
#pragma omp parallel if (parallel)
    {
        std::vector<uint32_t> line(static_cast<size_t>(w)), spare(static_cast<size_t>(w));
#pragma omp for schedule(static)
        for (int y = 0; y < h; ++y) {
            if (rows.Stopped())
                continue;
            const T* in = reinterpret_cast<const T*>(s.Row(y));
            T* out = reinterpret_cast<T*>(middle.data() + s.stride * uint64_t(y));
            for (int c = 0; c < channels; ++c) {
                for (int x = 0; x < w; ++x)
                    line[size_t(x)] = in[size_t(x) * step + c];
                FourPasses(line, spare, w, k);
                for (int x = 0; x < w; ++x)
                    out[size_t(x) * step + c] = T(line[size_t(x)]);
            }
            rows.Done(omp_get_thread_num());
        }
    }
    if (rows.Stopped())
        return 0;
    LoopProgress columns(progress, context, start + (end - start) / 2, end, w);
#pragma omp parallel if (parallel)
    {
        std::vector<uint32_t> line(static_cast<size_t>(h)), spare(static_cast<size_t>(h));
#pragma omp for schedule(static)
        for (int x = 0; x < w; ++x) {
            if (columns.Stopped())
                continue;
            for (int c = 0; c < channels; ++c) {
                const size_t offset = size_t(x) * step * sizeof(T) + c * sizeof(T);
                for (int y = 0; y < h; ++y)
                    line[size_t(y)] = *reinterpret_cast<const T*>(middle.data() + s.stride * uint64_t(y) + offset);
                FourPasses(line, spare, h, k);
                for (int y = 0; y < h; ++y)
                    *reinterpret_cast<T*>(destBits + s.stride * uint64_t(y) + offset) = T(line[size_t(y)]);
            }
            columns.Done(omp_get_thread_num());
        }
    }
    return columns.Stopped() ? 0 : 1;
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
