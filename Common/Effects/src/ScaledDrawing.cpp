#include "Effects/ScaledDrawing.h"

#include "ImageLib/RowThreads.h"
#include "ImageLib/DIBManager.h"

#include <algorithm>
#include <cstring>

namespace {

// The source rectangle checked once, with picture rows mapped to memory rows.
struct Area {
    RawImage image;
    const RGBQUAD* palette = nullptr;
    int left = 0, top = 0, width = 0, height = 0;

    bool Set(const DrawSource& s) {
        if (!image.Set(s.header, s.bits) || s.width <= 0 || s.height <= 0 || s.left < 0 || s.top < 0 ||
            int64_t(s.left) + s.width > image.width || int64_t(s.top) + s.height > image.height)
            return false;
        const int b = image.bits;
        if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32 && b != 64)
            return false;
        if (b <= 8 && !s.palette)
            return false;
        palette = s.palette, left = s.left, top = s.top, width = s.width, height = s.height;
        return true;
    }
    // Row of picture row y (counted from the image's top).
    int MemoryRow(int y) const { return image.topDown ? y : image.height - 1 - y; }
    void Fetch(int x, int y, uint8_t* bgr) const { FetchSourcePixel(image, palette, x, MemoryRow(y), bgr); }
};

void Allocate(ScaledRows& out, int width, int rows) {
    out.width = width, out.rows = rows;
    out.stride = size_t(DibStride(width, 24));
    out.bits.assign(out.stride * size_t(rows), 0);
}

void Warn(uint8_t* p, const ExposureWarning& w) {
    if (w.low && p[0] < w.lowThreshold && p[1] < w.lowThreshold && p[2] < w.lowThreshold)
        p[0] = 0, p[1] = 255, p[2] = 0;
    else if (w.high && p[0] > w.highThreshold && p[1] > w.highThreshold && p[2] > w.highThreshold)
        p[0] = 0, p[1] = 0, p[2] = 255;
}

void Finish(ScaledRows& out, const GammaTable* gamma) {
    if (gamma)
        for (int j = 0; j < out.rows; ++j)
            gamma->Apply8(out.Row(j), out.Row(j), out.width * 3);
}

int OutputRow(int j, int rows, int flip) { return flip ? rows - 1 - j : j; }

// Average of the block x block pixels whose top-left corner is picture pixel (x, y).
void BlockAverage(const Area& a, int x, int y, int block, uint8_t* bgr) {
    int sum[3] = {};
    for (int r = 0; r < block; ++r) {
        if (a.image.bits == 24) {
            const uint8_t* p = a.image.Row(a.MemoryRow(y + r)) + 3 * size_t(x);
            for (int c = 0; c < block; ++c, p += 3)
                sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
        } else {
            for (int c = 0; c < block; ++c) {
                uint8_t v[3];
                a.Fetch(x + c, y + r, v);
                sum[0] += v[0], sum[1] += v[1], sum[2] += v[2];
            }
        }
    }
    const int shift = block == 8 ? 6 : block == 4 ? 4 : 2;
    for (int c = 0; c < 3; ++c)
        bgr[c] = uint8_t(sum[c] >> shift);
}

// Bilinear mix of a 24-bit pixel with its right, lower and lower-right neighbours in quarter
// steps; a neighbour outside the image is the pixel itself.
void QuarterSample(const Area& a, double x, double y, uint8_t* bgr) {
    const int ix = int(x), iy = int(y);
    const int qx = int(4 * (x - ix)), qy = int(4 * (y - iy));
    const int rx = ix + 1 < a.image.width ? ix + 1 : ix, ly = iy + 1 < a.image.height ? iy + 1 : iy;
    const uint8_t* r0 = a.image.Row(a.MemoryRow(iy));
    const uint8_t* r1 = a.image.Row(a.MemoryRow(ly));
    const int w00 = (4 - qx) * (4 - qy), w10 = qx * (4 - qy), w01 = (4 - qx) * qy, w11 = qx * qy;
    for (int c = 0; c < 3; ++c)
        bgr[c] = uint8_t((w00 * r0[3 * ix + c] + w10 * r0[3 * rx + c] + w01 * r1[3 * ix + c] + w11 * r1[3 * rx + c]) >> 4);
}

std::vector<int> Starts(const std::vector<int>& runs) {
    std::vector<int> starts(runs.size() + 1, 0);
    for (size_t i = 0; i < runs.size(); ++i)
        starts[i + 1] = starts[i] + runs[i];
    return starts;
}

// One axis of an enlargement: how many output units each sample covers, where each run starts
// (runs beyond the ends continue with the border runs) and, for the cubic, the inverses of the
// six spans its divided differences divide by, shared by every line along the axis.
struct Axis {
    std::vector<int> runs;
    std::vector<int64_t> starts;  // of runs -1 .. n + 2, index + 1
    std::vector<double> inverses;

    Axis(int samples, int units, bool cubic) : runs(BuildRunTable(samples, units)) {
        const int n = samples;
        starts.resize(size_t(n) + 4);
        starts[0] = -int64_t(runs.front());
        starts[1] = 0;
        for (int i = 0; i < n; ++i)
            starts[size_t(i) + 2] = starts[size_t(i) + 1] + runs[size_t(i)];
        starts[size_t(n) + 2] = starts[size_t(n) + 1] + runs.back();
        starts[size_t(n) + 3] = starts[size_t(n) + 2] + runs.back();
        if (!cubic)
            return;
        inverses.resize(size_t(n) * 6);
        for (int i = 0; i < n; ++i) {
            const int64_t s0 = Start(i - 1), x1 = Start(i) - s0, x2 = Start(i + 1) - s0, x3 = Start(i + 2) - s0;
            const int64_t spans[6] = {x1, x2 - x1, x3 - x2, x2, x3 - x1, x3};
            for (int k = 0; k < 6; ++k)
                inverses[size_t(i) * 6 + size_t(k)] = 1.0 / double(spans[k]);
        }
    }
    int64_t Start(int i) const { return starts[size_t(i) + 1]; }
};

// num / d truncated toward zero, by the inverse of d. Exact while |num| < 2^30 and d < 2^20: the
// product is then within 2^-22 of the quotient, whose fraction is 0 or at least 1/d from a whole
// number, so a nudge of 2^-21 away from zero puts it on the right side before the truncation.
inline int64_t DivideBy(int64_t num, double inverse) {
    const double v = double(num) * inverse;
    return int64_t(v + (v >= 0 ? 0x1p-21 : -0x1p-21));
}

// Lines of the linear and cubic enlargers, `lanes` side by side: sample i of lane l is
// f[i * step + l], output unit u of lane l goes to out[u * outStep + l]. A lane is one channel of
// a row in the pass across and one column of a block in the pass down, so every per-sample cost
// is paid once for all lanes and the lanes' values lie next to each other in memory.
constexpr int kMaxLanes = 48;

void LinearLanes(const int* f, int n, int step, int lanes, const Axis& axis, int* out, int outStep) {
    for (int i = 0; i < n; ++i) {
        const int* a = f + size_t(i) * step;
        const int* b = f + size_t(i + 1 < n ? i + 1 : i) * step;
        const int r = axis.runs[size_t(i)];
        const int64_t unit = (int64_t(1) << 31) / r >> 8;
        for (int k = 0; k < r; ++k, out += outStep)
            for (int l = 0; l < lanes; ++l)
                out[l] = int((int64_t(a[l]) * (int64_t(1) << 23) + k * (int64_t(b[l] - a[l]) * unit)) >> 23);
    }
}

void CubicLanes(const int* f, int n, int step, int lanes, const Axis& axis, int* out, int outStep) {
    auto sample = [&](int i, int l) { return int64_t(f[size_t(std::clamp(i, 0, n - 1)) * step + l]) << 20; };
    // Samples are at most 255 << 20, so every numerator stays below 2^30; longer spans divide exactly.
    const bool inverses = axis.Start(n + 2) - axis.Start(-1) < (int64_t(1) << 20);
    int64_t c0[kMaxLanes], c1[kMaxLanes], c2[kMaxLanes], c3[kMaxLanes];
    for (int i = 0; i < n; ++i) {
        const int64_t s0 = axis.Start(i - 1), x1 = axis.Start(i) - s0, x2 = axis.Start(i + 1) - s0,
                      x3 = axis.Start(i + 2) - s0;
        const double* inv = inverses ? axis.inverses.data() + size_t(i) * 6 : nullptr;
        for (int l = 0; l < lanes; ++l) {
            const int64_t f0 = sample(i - 1, l), f1 = sample(i, l), f2 = sample(i + 1, l), f3 = sample(i + 2, l);
            int64_t d01, d12, d23, d012, d123, d0123;
            if (inv) {
                d01 = DivideBy(f1 - f0, inv[0]), d12 = DivideBy(f2 - f1, inv[1]), d23 = DivideBy(f3 - f2, inv[2]);
                d012 = DivideBy(d12 - d01, inv[3]), d123 = DivideBy(d23 - d12, inv[4]);
                d0123 = DivideBy(d123 - d012, inv[5]);
            } else {
                d01 = (f1 - f0) / x1, d12 = (f2 - f1) / (x2 - x1), d23 = (f3 - f2) / (x3 - x2);
                d012 = (d12 - d01) / x2, d123 = (d23 - d12) / (x3 - x1);
                d0123 = (d123 - d012) / x3;
            }
            c0[l] = f0, c1[l] = d01, c2[l] = d012, c3[l] = d0123;
        }
        for (int64_t t = x1; t < x2; ++t, out += outStep)
            for (int l = 0; l < lanes; ++l) {
                const int64_t p = c0[l] + t * (c1[l] + (t - x1) * (c2[l] + (t - x2) * c3[l]));
                out[l] = int(std::clamp<int64_t>((p + (int64_t(1) << 19)) >> 20, 0, 255));
            }
    }
}

// The two-pass enlargers: every source row across, then every output column down. Both passes
// run on the library's row threads: the first by source rows, the second by blocks of 16 columns
// (48 lanes), each block written out row by row so that the output is touched in whole runs.
template <class Pass>
int Enlarge(ScaledRows& out, const DrawSource& source, int width, int rows, const GammaTable* gamma, bool cubic,
            Pass pass) {
    Area a;
    if (!a.Set(source) || width < a.width || rows < a.height)
        return 0;
    const Axis across(a.width, width, cubic), down(a.height, rows, cubic);
    std::vector<int> wide(size_t(a.height) * width * 3);
    const bool parallel = int64_t(width) * rows >= 16384;
    ForEachRow(a.height, parallel, [&](int y, bool) {
        std::vector<int> samples(size_t(a.width) * 3);
        for (int x = 0; x < a.width; ++x) {
            uint8_t v[3];
            a.Fetch(a.left + x, a.top + y, v);
            samples[size_t(3 * x)] = v[0], samples[size_t(3 * x + 1)] = v[1], samples[size_t(3 * x + 2)] = v[2];
        }
        pass(samples.data(), a.width, 3, 3, across, wide.data() + size_t(y) * width * 3, 3);
        return true;
    });
    Allocate(out, width, rows);
    constexpr int kBlock = kMaxLanes / 3;
    const int blocks = (width + kBlock - 1) / kBlock;
    ForEachRow(blocks, parallel, [&](int b, bool) {
        const int x0 = b * kBlock, lanes = 3 * std::min(kBlock, width - x0);
        // The block's values output row by output row, its lanes side by side.
        std::vector<int> block(size_t(rows) * lanes);
        pass(wide.data() + 3 * x0, a.height, width * 3, lanes, down, block.data(), lanes);
        for (int j = 0; j < rows; ++j) {
            uint8_t* p = out.Row(OutputRow(j, rows, source.flip)) + 3 * size_t(x0);
            const int* v = block.data() + size_t(j) * lanes;
            for (int k = 0; k < lanes; ++k)
                p[k] = uint8_t(std::clamp(v[k], 0, 255));
        }
        return true;
    });
    Finish(out, gamma);
    return 1;
}

}  // namespace

std::vector<int> BuildRunTable(int bins, int units) {
    std::vector<int> runs(size_t(std::max(bins, 1)), 0);
    int64_t acc = 0;
    size_t bin = 0;
    for (int u = 0; u < units; ++u) {
        acc += bins;
        if (acc > units) {
            acc -= units;
            if (bin + 1 < runs.size())
                ++bin;
        }
        ++runs[bin];
    }
    return runs;
}

void FetchSourcePixel(const RawImage& image, const RGBQUAD* palette, int x, int row, uint8_t* bgr) {
    const uint8_t* line = image.Row(row);
    auto indexed = [&](int index) {
        const RGBQUAD& q = palette[index];
        bgr[0] = q.rgbBlue, bgr[1] = q.rgbGreen, bgr[2] = q.rgbRed;
    };
    switch (image.bits) {
    case 1: indexed((line[x >> 3] >> (7 - (x & 7))) & 1); break;
    case 4: indexed((x & 1) ? line[x >> 1] & 15 : line[x >> 1] >> 4); break;
    case 8: indexed(line[x]); break;
    case 16: {
        const unsigned v = unsigned(line[2 * x] | line[2 * x + 1] << 8);
        bgr[0] = uint8_t((v & 31) << 3), bgr[1] = uint8_t(((v >> 5) & 31) << 3), bgr[2] = uint8_t(((v >> 10) & 31) << 3);
        break;
    }
    case 24: std::memcpy(bgr, line + 3 * size_t(x), 3); break;
    case 32: std::memcpy(bgr, line + 4 * size_t(x), 3); break;
    case 64: {  // red, green, blue words
        const uint8_t* p = line + 8 * size_t(x);
        bgr[0] = p[5], bgr[1] = p[3], bgr[2] = p[1];
        break;
    }
    default: bgr[0] = bgr[1] = bgr[2] = 0;
    }
}

int DrawReduced(ScaledRows& out, const DrawSource& source, int width, int rows, const ExposureWarning& warning,
                const GammaTable* gamma) {
    Area a;
    if (!a.Set(source) || width <= 0 || rows <= 0 || width > a.width || rows > a.height)
        return 0;
    const std::vector<int> colRuns = BuildRunTable(width, a.width), rowRuns = BuildRunTable(rows, a.height);
    const std::vector<int> colStarts = Starts(colRuns);
    const double xscale = double(a.width) / width, yscale = double(a.height) / rows;
    Allocate(out, width, rows);
    const int minBlock = a.image.bits == 1 ? 2 : 1;
    // Rows go to the library's threads in blocks taken as they come free, so a busy processor
    // costs one block, not a fixed share.
    ForEachRow(rows, int64_t(width) * rows >= 16384, [&](int j, bool) {
        const int y = int(j * yscale + a.top);
        uint8_t* p = out.Row(OutputRow(j, rows, source.flip));
        for (int i = 0; i < width; ++i, p += 3) {
            const int x = a.left + colStarts[size_t(i)];
            const int s = std::min(colRuns[size_t(i)], rowRuns[size_t(j)]);
            int block = s >= 8 ? 8 : s >= 4 ? 4 : s > 1 ? 2 : minBlock;
            // A block stays inside the image.
            while (block > 1 && (y + block > a.image.height || x + block > a.image.width))
                block /= 2;
            if (block > 1)
                BlockAverage(a, x, y, block, p);
            else if (a.image.bits == 24)
                QuarterSample(a, a.left + i * xscale, j * yscale + a.top, p);
            else
                a.Fetch(x, y, p);
            Warn(p, warning);
        }
        return true;
    });
    Finish(out, gamma);
    return 1;
}

int DrawReplicated(ScaledRows& out, const DrawSource& source, int width, int rows, const ExposureWarning& warning,
                   const GammaTable* gamma) {
    Area a;
    if (!a.Set(source) || width < a.width || rows < a.height)
        return 0;
    const std::vector<int> colRuns = BuildRunTable(a.width, width), rowRuns = BuildRunTable(a.height, rows);
    Allocate(out, width, rows);
    int j = 0;
    for (int y = 0; y < a.height; ++y) {
        uint8_t* first = out.Row(OutputRow(j, rows, source.flip));
        uint8_t* p = first;
        for (int x = 0; x < a.width; ++x) {
            uint8_t v[3];
            a.Fetch(a.left + x, a.top + y, v);
            Warn(v, warning);
            for (int k = 0; k < colRuns[size_t(x)]; ++k, p += 3)
                std::memcpy(p, v, 3);
        }
        for (int k = 1; k < rowRuns[size_t(y)]; ++k)
            std::memcpy(out.Row(OutputRow(j + k, rows, source.flip)), first, out.stride);
        j += rowRuns[size_t(y)];
    }
    Finish(out, gamma);
    return 1;
}

int DrawLinear(ScaledRows& out, const DrawSource& source, int width, int rows, const GammaTable* gamma) {
    return Enlarge(out, source, width, rows, gamma, false, LinearLanes);
}

int DrawCubic(ScaledRows& out, const DrawSource& source, int width, int rows, const GammaTable* gamma) {
    return Enlarge(out, source, width, rows, gamma, true, CubicLanes);
}

namespace {

// The picture's rows into a 24-bit result, in the same or in reversed order.
int StoreRows(const ScaledRows& rows, const CDIBPtr& result, int sameOrientation) {
    for (int j = 0; j < rows.rows; ++j) {
        const int y = sameOrientation ? j : rows.rows - 1 - j;
        std::memcpy(result->GetScanLine(result->MemoryRowOf(y)), rows.Row(j), size_t(rows.width) * 3);
    }
    return 1;
}

template <class Draw>
int ScaleWith(const CDIBPtr& source, const CDIBPtr& result, int sameOrientation, Draw draw) {
    if (source.IsNull() || result.IsNull() || result->GetBitCount() != 24 || !source->GetBits() || !result->GetBits())
        return 0;
    RGBQUAD palette[256] = {};
    if (source->GetBitCount() <= 8 && source->GetPalette())
        std::memcpy(palette, source->GetPalette(), sizeof(RGBQUAD) * size_t(std::min(source->GetNumColors(), 256)));
    DrawSource s;
    s.header = &source->GetBitmapInfo()->bmiHeader;
    s.bits = source->GetBits();
    s.palette = palette;
    s.width = source->GetWidth(), s.height = source->GetHeight();
    ScaledRows rows;
    if (!draw(rows, s, result->GetWidth(), result->GetHeight()))
        return 0;
    return StoreRows(rows, result, sameOrientation);
}

}  // namespace

int ReduceImageFast(const CDIBPtr& source, const CDIBPtr& result, int sameOrientation) {
    return ScaleWith(source, result, sameOrientation, [](ScaledRows& out, const DrawSource& s, int w, int h) {
        return DrawReduced(out, s, w, h, ExposureWarning{}, nullptr);
    });
}

int EnlargeImageFast(const CDIBPtr& source, const CDIBPtr& result, int sameOrientation) {
    return ScaleWith(source, result, sameOrientation, [](ScaledRows& out, const DrawSource& s, int w, int h) {
        return DrawCubic(out, s, w, h, nullptr);
    });
}

int ScaleImageInto(const CDIBPtr& source, const CDIBPtr& result, int sameOrientation) {
    if (source.IsNull() || result.IsNull())
        return 0;
    const int sw = source->GetWidth(), sh = source->GetHeight(), dw = result->GetWidth(), dh = result->GetHeight();
    if (sw < dw && sh < dh)
        return EnlargeImageFast(source, result, sameOrientation);
    if (sw >= dw && sh >= dh)
        return ReduceImageFast(source, result, sameOrientation);
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager)
        return 0;
    const CDIBPtr between = manager->CreateDIB(std::max(sw, dw), std::max(sh, dh), 24);
    if (between.IsNull() || !EnlargeImageFast(source, between, 1))
        return 0;
    return ReduceImageFast(between, result, sameOrientation);
}

CDIBPtr ScaleImageFast(const CDIBPtr& source, CDIBPtr& result, int width, int height) {
    if (source.IsNull() || width <= 0 || height <= 0)
        return {};
    CDIBManagerPtr manager = GetDIBManager();
    CDIBPtr made = manager ? manager->CreateDIB(width, height, 24) : CDIBPtr();
    if (made.IsNull() || !ScaleImageInto(source, made, 1))
        return {};
    result = made;
    return result;
}
