/*
 * Colour and edge filters that turn one image into another. Each RunBasic checks the source, then
 * either computes the pixels row by row or hands a kernel to CConvolve; the crayon and pencil
 * drawings chain an edge step with CNegative. An empty pointer stands for an unsuitable source, a
 * failed allocation or a cancelled run, and chained steps pass it on. The progress function is
 * handed from the outer filter to its inner steps.
 */
#include "ImageLib/BasicFilters.h"

#include "ImageLib/ColorSpace.h"
#include "ImageLib/Convolve.h"
#include "ImageLib/DIBManager.h"

#include <algorithm>
#include <cstring>

namespace {

// Without a callback the work goes on; a callback that returns 0 cancels it.
bool Report(const CFilterParams& p, int done, int total) {
    return !p.progressFunc || p.progressFunc(p.progressData, done, total) != 0;
}

// A new image with the source's geometry, bit count and colour table.
CDIBPtr CreateLike(const CDIBPtr& source) {
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager)
        return {};
    // The height comes from the header and not from GetHeight, so that its sign, which gives the
    // row order in a bitmap, carries over. No pixels are passed: the callers fill them in.
    return manager->CreateDIB(source->GetWidth(), source->GetBitmapInfo()->bmiHeader.biHeight, source->GetBitCount(),
                              source->GetNumColors(), source->GetPalette(), nullptr,
                              source->GetPixelFormat() == PF_GRAY16);
}

// Runs `filter` through the band runner with the caller's progress function and data.
template <class Filter, class Params>
CDIBPtr RunStep(const CDIBPtr& source, const CFilterParams& caller, Params& params) {
    // Just the progress function and its data are carried over. A destination or row band in the
    // caller's parameters does not reach the inner step, which keeps its own defaults.
    params.progressFunc = caller.progressFunc;
    params.progressData = caller.progressData;
    Filter filter;
    return filter.Run(source, params);
}

CDIBPtr RunKernel(const CDIBPtr& source, const CFilterParams& caller, const int32_t* kernel, int size,
                  bool withRange) {
    CConvolveParams p;
    p.kernel = kernel;
    p.kernelSize = size;
    // Without this the convolution keeps the progress range that its own parameters start with.
    if (withRange) {
        p.progressStart = caller.progressStart;
        p.progressEnd = caller.progressEnd;
    }
    return RunStep<CConvolve>(source, caller, p);
}

}  // namespace

CDIBPtr CNegative::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    if (source.IsNull() || !source->GetBits())
        return {};
    const DWORD compression = source->GetBitmapInfo()->bmiHeader.biCompression;
    if (compression != BI_RGB && compression != BI_16BITPERCHANNEL)
        return {};
    const int bits = source->GetBitCount();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 64)
        return {};
    CDIBPtr result = CreateLike(source);
    if (result.IsNull())
        return {};
    const int h = source->GetHeight();
    // Pixels of these depths are indices, so the colours in the table are inverted and the indices
    // copied unchanged; inverting both would pick other entries.
    if (bits == 1 || bits == 4) {
        if (!Report(params, 0, 1))
            return {};
        RGBQUAD* colors = result->GetPalette();
        for (int i = 0; i < result->GetNumColors(); ++i) {
            colors[i].rgbBlue = BYTE(255 - colors[i].rgbBlue);
            colors[i].rgbGreen = BYTE(255 - colors[i].rgbGreen);
            colors[i].rgbRed = BYTE(255 - colors[i].rgbRed);
        }
        // A single copy of all rows works because the result has the same width and bit count, and
        // so the same row length.
        std::memcpy(result->GetBits(), source->GetBits(), size_t(source->GetImageSize()));
        return Report(params, 0, 1) ? result : CDIBPtr();
    }
    const size_t rowBytes = size_t(source->GetWidth()) * size_t(bits / 8);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = source->GetScanLine(y);
        uint8_t* out = result->GetScanLine(y);
        if (bits == 64) {
            for (size_t i = 0; i < rowBytes; i += 2) {
                // Sixteen-bit values lie low byte first: the bytes 0x34 0x12 are 4660, which
                // becomes 60875 or 0xCB 0xED.
                const unsigned v = 65535u - unsigned(in[i] | in[i + 1] << 8);
                out[i] = uint8_t(v);
                out[i + 1] = uint8_t(v >> 8);
            }
        } else {
            for (size_t i = 0; i < rowBytes; ++i)
                out[i] = uint8_t(255 - in[i]);
        }
        if (!Report(params, y, h))
            return {};
    }
    return result;
}

CDIBPtr CSobel::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    if (source.IsNull() || !source->GetBits() || source->GetBitCount() != 24)
        return {};
    const int w = source->GetWidth(), h = source->GetHeight();
    if (w <= 2 || h <= 2)
        return {};
    // With a destination given, the result goes straight into that image, and just the rows of the
    // requested band are written. Neighbours are read from the source, so one band does not depend
    // on another being finished.
    CDIBPtr result = params.destination.IsNull() ? CreateLike(source) : params.destination;
    if (result.IsNull() || result->GetBitCount() != 24 || result->GetWidth() != w || result->GetHeight() != h)
        return {};
    int first = 0, end = h;
    if (!params.destination.IsNull()) {
        // The end is clamped against the start, so a reversed or outlying band is empty: for 100
        // rows, a start of 120 gives 100 to 100 and the loop does not run.
        first = std::clamp(params.firstRow, 0, h);
        end = std::clamp(params.endRow, first, h);
    }
    const uint64_t stride = source->GetBytesPerLine();
    for (int y = first; y < end; ++y) {
        uint8_t* out = result->GetScanLine(y);
        // The outermost rows and columns lack neighbours on one side and are set to black.
        if (y == 0 || y == h - 1) {
            std::memset(out, 0, size_t(w) * 3);
        } else {
            const uint8_t* up = source->GetScanLine(y - 1);
            // Counts on row y lying one stride after row y - 1 in memory, in the order GetScanLine
            // uses.
            const uint8_t* mid = up + stride;
            const uint8_t* down = mid + stride;
            out[0] = out[1] = out[2] = 0;
            for (int x = 1; x < w - 1; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int l = 3 * (x - 1) + c, m = 3 * x + c, r = 3 * (x + 1) + c;
                    // K0 (vertical) and K2 (horizontal); their negations give the absolute values.
                    const int gy = -up[l] - 2 * up[m] - up[r] + down[l] + 2 * down[m] + down[r];
                    const int gx = up[l] - up[r] + 2 * mid[l] - 2 * mid[r] + down[l] - down[r];
                    // Takes the stronger of the two directions, not their sum. With 0 on the left
                    // and 100 in the middle and right columns, gx is -400, which is stored as 255.
                    const int v = std::max(std::abs(gx), std::abs(gy));
                    out[m] = uint8_t(v > 255 ? 255 : v);
                }
            }
            std::memset(out + size_t(w - 1) * 3, 0, 3);
        }
        if (!Report(params, y, h))
            return {};
    }
    return result;
}

CDIBPtr CCrayonDrawing::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    CSobelParams sp;
    CDIBPtr edges = RunStep<CSobel>(source, params, sp);
    if (edges.IsNull())
        return {};
    // Sobel leaves flat areas and the border at 0; the negative makes them 255, so dark strokes
    // stand on white.
    CNegativeParams np;
    return RunStep<CNegative>(edges, params, np);
}

CDIBPtr CCrosshatch::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    // The weights add up to 5, whereas those of the two kernels below add up to 0.
    static const int32_t kKernel[25] = {1, 0, -1, 0, 1, 0, 0, 1, 0, 0, -1, 1, 1, 1, -1, 0, 0, 1, 0, 0, 1, 0, -1, 0, 1};
    return RunKernel(source, params, kKernel, 5, false);
}

CDIBPtr CEdgeDetect::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    // The weights cancel out on a flat area: eight neighbours of 100 give 800, and the centre
    // takes away 800.
    static const int32_t kKernel[9] = {1, 1, 1, 1, -8, 1, 1, 1, 1};
    return RunKernel(source, params, kKernel, 3, true);
}

CDIBPtr CPencil::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    // Compares a pixel with its four direct neighbours and leaves the diagonals out, unlike the
    // kernel of CEdgeDetect.
    static const int32_t kKernel[9] = {0, -1, 0, -1, 4, -1, 0, -1, 0};
    CDIBPtr edges = RunKernel(source, params, kKernel, 3, false);
    if (edges.IsNull())
        return {};
    CNegativeParams np;
    return RunStep<CNegative>(edges, params, np);
}

CDIBPtr CColorize::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    // Parameters of another type make the cast null, and the filter then returns an empty pointer.
    const auto* p = dynamic_cast<const CColorizeParams*>(&params);
    CDIBManagerPtr manager = GetDIBManager();
    if (!p || !manager || source.IsNull() || !source->GetBits())
        return {};
    const int bits = source->GetBitCount();
    if (source->GetBitmapInfo()->bmiHeader.biCompression != BI_RGB || (bits != 8 && bits != 24))
        return {};
    const int w = source->GetWidth(), h = source->GetHeight();
    // The result has 24 bits even for an 8-bit source, since the tint needs real colours.
    CDIBPtr result = manager->CreateDIB(w, source->GetBitmapInfo()->bmiHeader.biHeight, 24);
    if (result.IsNull())
        return {};
    uint8_t table[256][3];
    // Hue and saturation are fixed for the run, so 256 conversions cover every grey level. The
    // level serves as lightness, up to 255/256, and the entries are stored blue, green, red like
    // the pixels.
    for (int i = 0; i < 256; ++i)
        HSLToRGB(float(p->hue / 100.0), float(p->saturation / 100.0), float(i / 256.0), &table[i][2], &table[i][1],
                 &table[i][0]);
    // Each colour also as one word (its fourth byte 0): a pixel is then one store of four bytes,
    // the fourth overwritten by the next pixel's, all but the row's last, which takes its three.
    uint32_t words[256] = {};
    for (int i = 0; i < 256; ++i)
        std::memcpy(&words[i], table[i], 3);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = source->GetScanLine(y);
        uint8_t* out = result->GetScanLine(y);
        auto levelAt = [&](int x) {
            // The weights add up to 1000 and the 500 rounds, so white gives 255 and stays within
            // the table. Pure red gives 76745 / 1000 = 76.
            return bits == 24 ? (587 * in[3 * x + 1] + 299 * in[3 * x + 2] + 114 * in[3 * x] + 500) / 1000 : int(in[x]);
        };
        for (int x = 0; x + 1 < w; ++x)
            std::memcpy(out + 3 * x, &words[levelAt(x)], 4);
        if (w > 0)
            std::memcpy(out + 3 * (w - 1), table[levelAt(w - 1)], 3);
        if (!Report(params, y, h))
            return {};
    }
    return result;
}

CDIBPtr CHSL::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* p = dynamic_cast<const CHSLParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits())
        return {};
    const int bits = source->GetBitCount();
    if (bits != 24 && bits != 64)
        return {};
    CDIBPtr result = CreateLike(source);
    if (result.IsNull())
        return {};
    // The table gets the progress function as well and may come back null, which ends the run. It
    // is not freed here.
    const float* table = GetHslTable(params.progressFunc, params.progressData);
    if (!table)
        return {};
    const float dh = float(p->hue / 100.0), ds = float(p->saturation / 100.0), dl = float(p->lightness / 100.0);
    const int w = source->GetWidth(), h = source->GetHeight();
    for (int y = 0; y < h; ++y) {
        // The table has three floats per pixel and no padding between rows, unlike the scan lines.
        const float* t = table + size_t(y) * size_t(w) * 3;
        const uint8_t* in = source->GetScanLine(y);
        uint8_t* out = result->GetScanLine(y);
        for (int x = 0; x < w; ++x, t += 3) {
            float hue = t[0];
            // A hue of -1 is a marker and not a position on the colour circle, so it is passed on
            // unshifted.
            if (hue != -1.0f) {
                hue += dh;
                // Hue is circular and wraps: 0.9 + 0.25 becomes 0.15. One correction covers shifts
                // of up to a full turn; saturation and lightness are clamped instead.
                if (hue < 0.0f)
                    hue += 1.0f;
                else if (hue > 1.0f)
                    hue -= 1.0f;
            }
            const float s = std::clamp(t[1] + ds, 0.0f, 1.0f);
            const float l = std::clamp(t[2] + dl, 0.0f, 1.0f);
            if (bits == 24) {
                HSLToRGB(hue, s, l, &out[3 * x + 2], &out[3 * x + 1], &out[3 * x]);
            } else {
                uint16_t r, g, b;
                HSLToRGB16(hue, s, l, &r, &g, &b);
                // Red comes first in 64-bit pixels, whereas 24-bit ones start with blue. The
                // fourth channel is taken over from the source unchanged.
                uint8_t* o = out + 8 * x;
                o[0] = uint8_t(r), o[1] = uint8_t(r >> 8);
                o[2] = uint8_t(g), o[3] = uint8_t(g >> 8);
                o[4] = uint8_t(b), o[5] = uint8_t(b >> 8);
                o[6] = in[8 * x + 6], o[7] = in[8 * x + 7];
            }
        }
        if (!Report(params, y, h))
            return {};
    }
    return result;
}
