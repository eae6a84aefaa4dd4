#include "EditEngines/AutoColor.h"

#include "Effects/ImageHistogram.h"
#include "Effects/Parallel.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/OperationNames.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// The pixel loop of one depth: `Sample` is uint8_t (blue, green, red bytes) or uint16_t (red,
// green, blue and a fourth word, which is left as the result image has it).
template <class Sample>
bool StretchPixels(const CDIBPtr& source, const CDIBPtr& result, const std::vector<uint16_t> (&tables)[3], int maximum,
                   bool showClipping, PixelProgressFunc progress, void* context) {
    constexpr bool kDeep = sizeof(Sample) == 2;
    constexpr int kStep = kDeep ? 4 : 3;
    // Memory order of red, green and blue within a pixel.
    constexpr int kR = kDeep ? 0 : 2, kG = 1, kB = kDeep ? 2 : 0;
    const int width = source->GetWidth(), height = source->GetHeight();
    const uint16_t *red = tables[0].data(), *green = tables[1].data(), *blue = tables[2].data();
    // Set by the thread that reports (number 0) when the caller cancels; every thread reads it
    // before a row.
    std::atomic<int> cancelled{0};
    std::atomic<int> done{0};
#pragma omp parallel for schedule(static) if (WorthParallel(int64_t(width) * height, 1 << 16))
    for (int y = 0; y < height; ++y) {
        if (cancelled.load(std::memory_order_relaxed))
            continue;
        const auto* in = reinterpret_cast<const Sample*>(source->GetScanLine(y));
        auto* out = reinterpret_cast<Sample*>(result->GetScanLine(y));
        for (int x = 0; x < width; ++x, in += kStep, out += kStep) {
            const int r = in[kR], g = in[kG], b = in[kB];
            const int r1 = red[r], g1 = green[g], b1 = blue[b];
            const double d = (0.30 * r1 + 0.59 * g1 + 0.11 * b1) - (0.30 * r + 0.59 * g + 0.11 * b);
            // Each channel's share of the luminance change, truncated toward zero.
            const int r2 = std::clamp(r1 + int(-0.30 * d), 0, maximum);
            const int g2 = std::clamp(g1 + int(-0.59 * d), 0, maximum);
            const int b2 = std::clamp(b1 + int(-0.11 * d), 0, maximum);
            int outR = r2, outG = g2, outB = b2;
            if (showClipping) {
                if ((r2 == maximum && r != maximum) || (g2 == maximum && g != maximum) ||
                    (b2 == maximum && b != maximum))
                    outR = maximum, outG = 0, outB = 0;
                else if ((r2 == 0 && r != 0) || (g2 == 0 && g != 0) || (b2 == 0 && b != 0))
                    outR = 0, outG = maximum, outB = 0;
            }
            out[kR] = Sample(outR), out[kG] = Sample(outG), out[kB] = Sample(outB);
        }
        const int rows = done.fetch_add(1, std::memory_order_relaxed) + 1;
        if (progress && omp_get_thread_num() == 0 && !progress(context, rows, height))
            cancelled.store(1, std::memory_order_relaxed);
    }
    return cancelled.load(std::memory_order_relaxed) == 0;
}

}  // namespace

std::vector<uint16_t> AutoColorStretchTable(int black, int white, int maximum) {
    if (black >= white || maximum <= 0)
        return {};
    std::vector<uint16_t> table(size_t(maximum) + 1);
    for (int v = 0; v <= maximum; ++v) {
        // The product first and one division, as the formula reads, so that every entry is the
        // correctly rounded quotient; then the fraction dropped toward zero.
        const int64_t mapped = int64_t(double(int64_t(v - black) * maximum) / double(white - black) + 0.5);
        table[size_t(v)] = uint16_t(std::clamp<int64_t>(mapped, 0, maximum));
    }
    return table;
}

CAutoColor::~CAutoColor() = default;

CDIBPtr CAutoColor::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* p = dynamic_cast<const CAutoColorParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits())
        return {};
    const int bitCount = source->GetBitCount();
    if (bitCount != 24 && bitCount != 64)
        return {};
    SourceScope scope(*this, source);
    const int maximum = bitCount == 64 ? 65535 : 255;

    // ClipLevels refuses a histogram whose level count is not the source's depth's, so a 256-level
    // histogram is never read as if it had 65,536.
    int black[3] = {}, white[3] = {};
    if (!ClipLevels(&source->GetBitmapInfo()->bmiHeader, source->GetBits(), &black[0], &white[0], &black[1], &white[1],
                    &black[2], &white[2], p->histogram, p->clipLowPercent, p->clipHighPercent, p->progressFunc,
                    p->progressData))
        return {};
    std::vector<uint16_t> tables[3];
    for (int c = 0; c < 3; ++c) {
        tables[c] = AutoColorStretchTable(black[c], white[c], maximum);
        if (tables[c].empty())
            return {};  // a flat channel: nothing to stretch between
    }

    const CDIBPtr& target = p->destination;
    if (!target.IsNull() && (target->GetWidth() != source->GetWidth() || target->GetHeight() != source->GetHeight() ||
                             target->GetBitCount() != bitCount || !target->GetBits()))
        return {};
    // The pixels go to an image of our own first, so that a cancel never leaves the caller's
    // target half changed.
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager)
        return {};
    CDIBPtr work = manager->CreateDIB(source->GetWidth(), source->IsTopDown() ? -source->GetHeight() : source->GetHeight(),
                                      bitCount, source->GetNumColors(), source->GetPalette());
    if (work.IsNull())
        return {};
    const bool completed =
        bitCount == 64 ? StretchPixels<uint16_t>(source, work, tables, maximum, p->showClipping != 0, p->progressFunc,
                                                 p->progressData)
                       : StretchPixels<uint8_t>(source, work, tables, maximum, p->showClipping != 0, p->progressFunc,
                                                p->progressData);
    if (!completed)
        return {};
    if (target.IsNull())
        return work;
    for (int y = 0; y < work->GetHeight(); ++y)
        std::memcpy(target->GetScanLine(target->MemoryRowOf(y)), work->GetScanLine(work->MemoryRowOf(y)),
                    work->GetBytesPerLine());
    return target;
}
