/*
 * Fills three lookup tables from one call of a caller's routine and applies them to the rows of a
 * picture. The `deep` flag joins the two steps: learning sets it from the bit depth, and mapping
 * picks its row function by it, so tables must be used on a picture of the depth they were learned
 * at. Learn first and map only after a true answer, because a false one can leave the channels
 * unfilled.
 */
#include "ChannelTables.h"

#include "Effects/Parallel.h"
#include "ImageLib/DIBManager.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace imageops {

namespace {

// Rows a thread takes at a time.
constexpr int kRunRows = 8;

// The array reference fixes 256 entries for each channel, so a byte index cannot run past a table.
void MapRow24(const uint8_t* in, uint8_t* out, int width, const uint8_t (&t)[3][256]) {
    for (int x = 0; x < width; ++x, in += 3, out += 3) {
        out[0] = t[0][in[0]];
        out[1] = t[1][in[1]];
        out[2] = t[2][in[2]];
    }
}

void MapRow64(const uint8_t* in, uint8_t* out, int width, const ChannelTables& tables) {
    const uint16_t *t0 = tables.channel[0].data(), *t1 = tables.channel[1].data(), *t2 = tables.channel[2].data();
    for (int x = 0; x < width; ++x, in += 8, out += 8) {
        // Copying the pixel to a local and back makes no demand on the alignment of the byte
        // pointers, and carries p[3] across without a lookup.
        uint16_t p[4];
        std::memcpy(p, in, 8);
        p[0] = t0[p[0]], p[1] = t1[p[1]], p[2] = t2[p[2]];
        std::memcpy(out, p, 8);
    }
}

}  // namespace

bool LearnChannelTables(int bitCount,
                        const std::function<int(const BITMAPINFOHEADER*, const uint8_t*, BITMAPINFOHEADER*, uint8_t*)>&
                            routine,
                        ChannelTables& tables) {
    if (bitCount != 24 && bitCount != 64)
        return false;
    tables.deep = bitCount == 64;
    // One pixel for each value a channel can hold, so the finished tables cover the whole index
    // range and the row loops need no bounds check.
    const int n = tables.deep ? 65536 : 256;
    CDIBPtr ramp = GetDIBManager()->CreateDIB(n, 1, bitCount);
    CDIBPtr mapped = GetDIBManager()->CreateDIB(n, 1, bitCount);
    if (ramp.IsNull() || mapped.IsNull())
        return false;
    for (int i = 0; i < n; ++i) {
        if (tables.deep) {
            const uint16_t p[4] = {uint16_t(i), uint16_t(i), uint16_t(i), 0};
            std::memcpy(ramp->GetBits() + 8 * size_t(i), p, 8);
        } else {
            std::memset(ramp->GetBits() + 3 * size_t(i), i, 3);
        }
    }
    if (!routine(&ramp->GetBitmapInfo()->bmiHeader, ramp->GetBits(), &mapped->GetBitmapInfo()->bmiHeader,
                 mapped->GetBits()))
        return false;
    // Pixel i of the answer is what the routine makes of the value i. For i = 10 and c = 2 that is
    // byte 32 of a 24-bit row, or the word at byte 84 of a 64-bit row.
    for (int c = 0; c < 3; ++c) {
        tables.channel[c].resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            uint16_t word;
            if (tables.deep)
                std::memcpy(&word, mapped->GetBits() + 8 * size_t(i) + 2 * size_t(c), 2);
            else
                word = mapped->GetBits()[3 * size_t(i) + size_t(c)];
            tables.channel[c][size_t(i)] = word;
        }
    }
    return true;
}

bool MapChannels(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits, uint8_t* resultBits,
                 const ChannelTables& tables, const std::function<bool(int, int)>& report) {
    // The height can be negative for top-down images. Rows are taken in memory order on both
    // sides, so the sign does not matter to the mapping.
    const int width = sourceHeader->biWidth, height = std::abs(sourceHeader->biHeight);
    const size_t stride = size_t(DibStride(width, sourceHeader->biBitCount));
    // The tables hold 16-bit words even for 24-bit images. They are narrowed once before the
    // threads start, which then only read them.
    uint8_t narrow[3][256];
    if (!tables.deep)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i)
                narrow[c][i] = uint8_t(tables.channel[c][size_t(i)]);
    // Rows are handed out in small runs to whichever thread is free, so a thread the machine
    // lends out for a while costs one run; the calling thread (number 0) reports between its runs.
    std::atomic<int> done{0};
    // An OpenMP loop cannot be left with break, so after a cancel the remaining rows are passed
    // over one by one.
    std::atomic<bool> cancelled{false};
    const bool parallel = WorthParallel(int64_t(width) * height, 1 << 16);
#pragma omp parallel for schedule(dynamic, kRunRows) if (parallel)
    for (int y = 0; y < height; ++y) {
        if (cancelled.load(std::memory_order_relaxed))
            continue;
        const uint8_t* in = sourceBits + stride * size_t(y);
        uint8_t* out = resultBits + stride * size_t(y);
        if (tables.deep)
            MapRow64(in, out, width, tables);
        else
            MapRow24(in, out, width, narrow);
        // fetch_add returns the count before the addition, so the 1 includes this row; the total
        // covers the rows of other threads too.
        const int rows = done.fetch_add(1, std::memory_order_relaxed) + 1;
        // Only the last row of a full run (y = 7, 15, 23) on thread 0 reports, which keeps
        // `report` off the worker threads.
        if (report && y % kRunRows == kRunRows - 1 && omp_get_thread_num() == 0 && !report(rows, height))
            cancelled.store(true, std::memory_order_relaxed);
    }
    // A cancelled run skips the closing report.
    return !cancelled.load() && (!report || report(height, height));
}

}  // namespace imageops
