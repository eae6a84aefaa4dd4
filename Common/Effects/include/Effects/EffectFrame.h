// What the filters of the effect and correction libraries share: the one-pass and band-mode run
// frame, progress over parallel loops, and two small pixel helpers.
#pragma once

#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterParams.h"

#include <atomic>
#include <cstdint>

// A new image with the source's width, signed height, bit count and colour table; 16-bit grey
// when the source is.
CDIBPtr CreateResultLike(const CDIBPtr& source);

// The image a filter writes: the parameters' destination in band mode, else a new one like the
// source. Empty when the destination does not match the source's size and depth.
CDIBPtr ResultFor(const CDIBPtr& source, const CFilterParams& params);

// Rows a pixel routine computes: the band of the parameters when a destination is set, else all.
struct RowRange {
    int first = 0;
    int end = 0;
};
RowRange RowsToCompute(const CFilterParams& params, int height);

// (context, done, total) per row; false when the callback cancels.
inline bool ReportRow(const CFilterParams& p, int done, int total) {
    return !p.progressFunc || p.progressFunc(p.progressData, done, total) != 0;
}

// Progress of a parallel loop: every thread counts its finished units into one counter and the
// loop's first thread reports the count, so the callback sees the whole range (percent of
// start..end) on the calling thread only. A cancel or failure stops every thread.
class LoopProgress {
public:
    LoopProgress(FilterProgressFunc callback, void* context, double start, double end, int64_t units)
        : m_callback(callback), m_context(context), m_start(start), m_end(end), m_units(units > 0 ? units : 1) {}
    bool Stopped() const { return m_stop.load(std::memory_order_relaxed) != 0; }
    void Stop() { m_stop.store(1, std::memory_order_relaxed); }
    // Counts `count` finished units (one by default); the thread numbered 0 reports.
    void Done(int thread, int64_t count = 1);

private:
    FilterProgressFunc m_callback;
    void* m_context;
    double m_start, m_end;
    int64_t m_units;
    std::atomic<int64_t> m_done{0};
    std::atomic<int> m_stop{0};
};

// Adds delta to blue, green and red of a 24-bit pixel, each clamped to 0..255.
void AddClamped(uint8_t* pixel, int delta);
// Mixes a colour into every pixel at one half (24-bit: per channel, 8-bit: with the blue part);
// other depths stay as they are.
void TintHalf(const CDIBPtr& image, COLORREF color);

// The one-pass frame of the pixel filters. `routine` (result header, result bits, source header,
// source bits) returns 1 on success; a result it refuses is dropped.
template <class Routine>
CDIBPtr RunPixelRoutine(const CDIBPtr& source, const CFilterParams& params, Routine routine) {
    if (source.IsNull() || !source->GetBits())
        return {};
    CDIBPtr result = ResultFor(source, params);
    if (result.IsNull())
        return {};
    if (!routine(&result->GetBitmapInfo()->bmiHeader, result->GetBits(), &source->GetBitmapInfo()->bmiHeader,
                 source->GetBits()))
        return {};
    return result;
}
