/*
 * Helpers that effects share around their pixel loops: obtaining a result image, choosing the rows
 * to compute, reporting progress and tinting. ResultFor and RowsToCompute both hinge on
 * params.destination: without one, a new image is made and the whole height computed. A null
 * result means failure.
 */
#include "Effects/EffectFrame.h"

#include "Effects/RawImage.h"

#include <algorithm>

CDIBPtr CreateResultLike(const CDIBPtr& source) {
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager || source.IsNull())
        return {};
    // biHeight is passed as stored, sign included, because the sign of a DIB's height gives its
    // row order.
    return manager->CreateDIB(source->GetWidth(), source->GetBitmapInfo()->bmiHeader.biHeight, source->GetBitCount(),
                              source->GetNumColors(), source->GetPalette(), nullptr,
                              source->GetPixelFormat() == PF_GRAY16);
}

CDIBPtr ResultFor(const CDIBPtr& source, const CFilterParams& params) {
    if (params.destination.IsNull())
        return CreateResultLike(source);
    const CDIBPtr& d = params.destination;
    if (!d->GetBits() || d->GetSize() != source->GetSize() || d->GetBitCount() != source->GetBitCount())
        return {};
    return d;
}

RowRange RowsToCompute(const CFilterParams& params, int height) {
    if (params.destination.IsNull())
        return {0, height};
    const int first = std::clamp(params.firstRow, 0, height);
    // The lower bound is first, so a reversed range becomes empty: height 100 with rows 60 to 40
    // gives {60, 60}.
    return {first, std::clamp(params.endRow, first, height)};
}

void LoopProgress::Done(int thread, int64_t count) {
    const int64_t done = m_done.fetch_add(count, std::memory_order_relaxed) + count;
    // Every thread adds to the count, but only thread 0 calls back.
    if (thread != 0 || !m_callback || Stopped())
        return;
    // As a serial loop reports after unit i: the fraction of units before it.
    const double fraction = double(done - 1) / double(m_units);
    // With a range of 0.5 to 1 and 6 of 10 units done, this reports 75. A zero return stops the
    // loop.
    if (!m_callback(m_context, int(100 * (m_start + fraction * (m_end - m_start))), 100))
        Stop();
}

void AddClamped(uint8_t* pixel, int delta) {
    for (int c = 0; c < 3; ++c)
        pixel[c] = uint8_t(std::clamp(pixel[c] + delta, 0, 255));
}

void TintHalf(const CDIBPtr& image, COLORREF color) {
    RawImage s;
    if (image.IsNull() || !s.Set(&image->GetBitmapInfo()->bmiHeader, image->GetBits()))
        return;
    // Each half is at most 127, so the sums below reach 254 at most and need no clamp.
    const int red = GetRValue(color) / 2, green = GetGValue(color) / 2, blue = GetBValue(color) / 2;
    for (int y = 0; y < s.height; ++y) {
        uint8_t* row = s.Row(y);
        if (s.bits == 24) {
            for (int x = 0; x < s.width; ++x, row += 3)
                row[0] = uint8_t(row[0] / 2 + blue), row[1] = uint8_t(row[1] / 2 + green),
                row[2] = uint8_t(row[2] / 2 + red);
        } else if (s.bits == 8) {
            for (int x = 0; x < s.width; ++x)
                row[x] = uint8_t(row[x] / 2 + blue);
        } else {
            return;
        }
    }
}
