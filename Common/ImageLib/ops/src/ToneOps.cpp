/*
 * Changes the tone and colour of single pictures, and also combines a picture with a mask or
 * offset map and computes curve tables and interpolated values. Most image-level functions check
 * their input and then give a lambda to a helper that creates the output, runs the lambda on its
 * bits and keeps the output only on a nonzero return. One helper yields a library image, the other
 * a bitmap handle that the caller then owns. Curves and per-channel levels are normally learned as
 * lookup tables first, and the tables then map the picture.
 */
#include "ImageOps/ToneOps.h"

#include "Effects/Curves.h"
#include "Effects/Kernel3x3.h"
#include "Effects/RedEyeCorrection.h"
#include "Foundation/CurveInterpolation.h"
#include "Foundation/DibSection.h"
#include "ImageLib/BitDepth.h"
#include "ImageOps/GeometryOps.h"
#include "ChannelTables.h"
#include "OpsCommon.h"

#include <cmath>
#include <cstring>
#include <functional>

using namespace imageops;

namespace {

// Heights are compared without their sign, so this does not tell a top-down picture from a
// bottom-up one. ColorMaskRoutine adds that test itself for its source and mask.
bool SameLayout(const BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b) {
    return a && b && a->biWidth == b->biWidth && std::abs(a->biHeight) == std::abs(b->biHeight) &&
           a->biBitCount == b->biBitCount;
}

int Rows(const BITMAPINFOHEADER* header) { return std::abs(header->biHeight); }
size_t Stride(const BITMAPINFOHEADER* header) { return size_t(DibStride(header->biWidth, header->biBitCount)); }

// Runs `routine(resultHeader, resultBits)` into a new image like the source; empty when it fails.
template <class Routine>
CImagePtr& Into(CImagePtr& result, const CDIBPtr& source, Routine routine) {
    result.Release();
    // The source is dereferenced here, so callers must have checked it with HasPixels before they
    // come in.
    CDIBPtr out = CreateLike(source);
    if (!out.IsNull() && routine(MutableHeaderOf(out), out->GetBits()))
        result = out;
    return result;
}

// The same into a headless DIB section with the source's header; null when the routine fails.
template <class Routine>
HBITMAP IntoSection(const CDIBPtr& source, Routine routine) {
    if (!HasPixels(source))
        return nullptr;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(source->GetBitmapInfo(), &bits);
    if (!section)
        return nullptr;
    // The routine receives only the bits. The section was created from the source's header, so
    // callers pass that header for the output as well.
    if (!routine(static_cast<uint8_t*>(bits))) {
        // Until it is returned the section belongs to this function, and a failed or cancelled
        // routine would otherwise leak the GDI object.
        DeleteObject(section);
        return nullptr;
    }
    return section;
}

int Round255(double v) { return v <= 0.0 ? 0 : v >= 255.0 ? 255 : int(v + 0.5); }

using ChannelRoutine = std::function<int(const BITMAPINFOHEADER*, const uint8_t*, BITMAPINFOHEADER*, uint8_t*)>;

// A routine that maps every channel on its own, run through its tables: it is asked once for
// them on a ramp, and the tables map the picture in parallel. Clipping marks look at a whole
// pixel, so with them the routine runs over the picture itself.
int MapThroughTables(const CDIBPtr& source, uint8_t* resultBits, const ChannelRoutine& routine, bool clipMarks,
                     const std::function<bool(int, int)>& report, const std::function<int()>& whole) {
    if (clipMarks)
        return whole();
    ChannelTables tables;
    // When the tables cannot be learned, the mapping is skipped and 0 is returned, so the caller
    // drops its new output.
    return LearnChannelTables(source->GetBitCount(), routine, tables) &&
           MapChannels(HeaderOf(source), source->GetBits(), resultBits, tables, report);
}

// The reports of the two routines: curves count rows, levels whole percentages.
std::function<bool(int, int)> RowReport(PixelProgressFunc progress, void* context) {
    // An empty function stands for no reporting. Otherwise a zero from the callback becomes false,
    // the signal to stop.
    if (!progress)
        return {};
    return [=](int done, int height) { return progress(context, done, height) != 0; };
}
std::function<bool(int, int)> PercentReport(PixelProgressFunc progress, void* context) {
    if (!progress)
        return {};
    // The last percentage lives in the closure, so the callback runs only when the whole number
    // changes. It starts at -1 so that a first value of 0 is reported too. With 400 rows, rows 1
    // to 3 give 0 and make one call, and row 4 gives 1. The 64-bit product keeps done * 100 from
    // overflowing.
    return [=, last = -1](int done, int height) mutable {
        const int now = int(int64_t(done) * 100 / height);
        if (now == last)
            return true;
        last = now;
        return progress(context, now, 100) != 0;
    };
}

int CurvesInto(const CDIBPtr& source, BITMAPINFOHEADER* header, uint8_t* bits, const int32_t* master,
               const int32_t* red, const int32_t* green, const int32_t* blue, PixelProgressFunc progress,
               void* context, int markClipping) {
    const ChannelRoutine onRamp = [&](const BITMAPINFOHEADER* sh, const uint8_t* sb, BITMAPINFOHEADER* rh,
                                      uint8_t* rb) {
        // The run on the ramp gets no progress callback and no marking; progress for this route
        // comes from the mapping that follows.
        return IP_ApplyCurves(rh, rb, sh, sb, master, red, green, blue, nullptr, nullptr, 0);
    };
    // The header parameter matters only to the direct run below, which is taken when clipping is
    // marked. The table route uses the source's header alone.
    return MapThroughTables(source, bits, onRamp, markClipping != 0, RowReport(progress, context), [&] {
        return IP_ApplyCurves(header, bits, HeaderOf(source), source->GetBits(), master, red, green, blue, progress,
                              context, markClipping);
    });
}

}  // namespace

CImagePtr& ApplyLevels(CImagePtr& result, const CDIBPtr& source, const ToneLevels& levels, PixelProgressFunc progress,
                       void* context, int clipMarks) {
    result.Release();
    if (!HasPixels(source) || (source->GetBitCount() != 8 && source->GetBitCount() != 24 && source->GetBitCount() != 64))
        return result;
    // Levels shared by all channels go straight to ApplyToneLevels, without the table route that
    // ApplyLevelsRGB takes.
    return Into(result, source, [&](BITMAPINFOHEADER* header, uint8_t* bits) {
        return ApplyToneLevels(HeaderOf(source), source->GetBits(), header, bits, &levels, progress, context, clipMarks);
    });
}

CImagePtr& ApplyLevelsRGB(CImagePtr& result, const CDIBPtr& source, const ToneLevels& red, const ToneLevels& green,
                          const ToneLevels& blue, PixelProgressFunc progress, void* context, int clipMarks) {
    result.Release();
    if (!HasPixels(source) || (source->GetBitCount() != 24 && source->GetBitCount() != 64))
        return result;
    const ChannelRoutine onRamp = [&](const BITMAPINFOHEADER* sh, const uint8_t* sb, BITMAPINFOHEADER* rh,
                                      uint8_t* rb) {
        return ApplyChannelLevels(sh, sb, rh, rb, &red, &green, &blue, nullptr, nullptr, 0);
    };
    // The nested lambdas capture by reference. That holds because Into runs them before it
    // returns, so none of them may be stored for later.
    return Into(result, source, [&](BITMAPINFOHEADER* header, uint8_t* bits) {
        return MapThroughTables(source, bits, onRamp, clipMarks != 0, PercentReport(progress, context), [&] {
            return ApplyChannelLevels(HeaderOf(source), source->GetBits(), header, bits, &red, &green, &blue,
                                      progress, context, clipMarks);
        });
    });
}

CImagePtr& ApplyCurves(CImagePtr& result, const CDIBPtr& source, const int32_t* master, const int32_t* red,
                       const int32_t* green, const int32_t* blue, PixelProgressFunc progress, void* context,
                       int markClipping) {
    result.Release();
    if (!HasPixels(source))
        return result;
    // No depth is checked here, unlike in the levels functions. A depth that the curve or table
    // routines refuse shows up as an empty result.
    return Into(result, source, [&](BITMAPINFOHEADER* header, uint8_t* bits) {
        return CurvesInto(source, header, bits, master, red, green, blue, progress, context, markClipping);
    });
}

HBITMAP ApplyCurvesToBitmap(const CDIBPtr& source, const int32_t* master, const int32_t* red, const int32_t* green,
                            const int32_t* blue, PixelProgressFunc progress, void* context, int markClipping) {
    return IntoSection(source, [&](uint8_t* bits) {
        // IntoSection checks the source before this lambda runs, so its header can be read without
        // another test. It also describes the section's bits.
        return CurvesInto(source, MutableHeaderOf(source), bits, master, red, green, blue, progress, context,
                          markClipping);
    });
}

// The gains are percentages added to 100: 0 keeps a channel, 100 doubles it, and -100 or less
// makes it zero. At 25 a byte of 200 becomes 250, and 220 gives 275, stored as 255.
int RGBGainRoutine(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits, const BITMAPINFOHEADER* resultHeader,
                   uint8_t* resultBits, int red, int green, int blue, PixelProgressFunc progress, void* context) {
    if (!SameLayout(sourceHeader, resultHeader) || !sourceBits || !resultBits ||
        (sourceHeader->biBitCount != 24 && sourceHeader->biBitCount != 64))
        return 0;
    // Memory order: blue, green, red for 24 bits; red, green, blue, fourth for 64 bits.
    const double factor24[3] = {1.0 + blue / 100.0, 1.0 + green / 100.0, 1.0 + red / 100.0};
    const double factor64[3] = {1.0 + red / 100.0, 1.0 + green / 100.0, 1.0 + blue / 100.0};
    // One table per channel saves a floating-point product for each byte. The 16-bit channels are
    // computed directly further down.
    uint8_t table[3][256];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            table[c][i] = uint8_t(Round255(i * factor24[c]));
    const int width = sourceHeader->biWidth, height = Rows(sourceHeader);
    const size_t stride = Stride(sourceHeader);
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = sourceBits + stride * size_t(y);
        uint8_t* d = resultBits + stride * size_t(y);
        if (sourceHeader->biBitCount == 24) {
            // Pixels are packed triplets from the start of the row, so x % 3 is the channel in the
            // order of factor24. The padding at the row's end is not written.
            for (int x = 0; x < 3 * width; ++x)
                d[x] = table[x % 3][s[x]];
        } else {
            for (int x = 0; x < width; ++x) {
                uint16_t in[4], out[4];
                // Copying through a local array reads the 16-bit words without assuming that the
                // byte buffer is aligned for them.
                std::memcpy(in, s + 8 * size_t(x), 8);
                for (int c = 0; c < 3; ++c) {
                    const double v = in[c] * factor64[c];
                    // Clamped before the conversion, since a larger value would wrap in 16 bits:
                    // 60000 at a gain of 10 gives 66000 and is stored as 65535.
                    out[c] = uint16_t(v <= 0.0 ? 0 : v >= 65535.0 ? 65535 : int(v + 0.5));
                }
                // The fourth word is carried over without gain.
                out[3] = in[3];
                std::memcpy(d + 8 * size_t(x), out, 8);
            }
        }
        // The row index counts from zero, so the last report is height - 1. A zero return abandons
        // the picture, and the caller's output is then dropped.
        if (progress && !progress(context, y, height))
            return 0;
    }
    return 1;
}

CImagePtr& AdjustRGBGain(CImagePtr& result, const CDIBPtr& source, int red, int green, int blue,
                         PixelProgressFunc progress, void* context) {
    result.Release();
    if (!HasPixels(source))
        return result;
    CImagePtr working;
    if (source->GetBitCount() == 24 || source->GetBitCount() == 64)
        working = source;
    else if (ConvertDIBFormat(working, source, PF_RGB24).IsNull())
        return result;
    const CDIBPtr& image = working;
    // The output is modelled on the working picture; one modelled on the source could fail the
    // routine's layout check after a conversion.
    return Into(result, image, [&](BITMAPINFOHEADER* header, uint8_t* bits) {
        return RGBGainRoutine(HeaderOf(image), image->GetBits(), header, bits, red, green, blue, progress, context);
    });
}

int GammaRangeRoutine(const BITMAPINFOHEADER* resultHeader, uint8_t* resultBits, const BITMAPINFOHEADER* sourceHeader,
                      const uint8_t* sourceBits, float gamma, int high, int low, PixelProgressFunc progress,
                      void* context) {
    // Written as a negated comparison so that a NaN gamma is refused along with zero and negative
    // ones.
    if (!SameLayout(sourceHeader, resultHeader) || !sourceBits || !resultBits || sourceHeader->biBitCount != 24 ||
        !(gamma > 0.0f))
        return 0;
    uint8_t table[256];
    // Input 0 maps to low and 255 to high, with the gamma bending the values between; a low above
    // high inverts the picture. With low 0, high 255 and gamma 2, input 64 gives 255 * sqrt(64 /
    // 255), about 127.75, so 128.
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(Round255(low + (high - low) * std::pow(i / 255.0, 1.0 / gamma)));
    const int height = Rows(sourceHeader);
    const size_t stride = Stride(sourceHeader), bytes = size_t(sourceHeader->biWidth) * 3;
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = sourceBits + stride * size_t(y);
        uint8_t* d = resultBits + stride * size_t(y);
        for (size_t x = 0; x < bytes; ++x)
            d[x] = table[s[x]];
        if (progress && !progress(context, y, height))
            return 0;
    }
    return 1;
}

CImagePtr& ApplyGammaRange(CImagePtr& result, const CDIBPtr& source, float gamma, int high, int low,
                           PixelProgressFunc progress, void* context) {
    result.Release();
    // Other depths are refused here, not converted as AdjustRGBGain does.
    if (!HasPixels(source) || source->GetBitCount() != 24)
        return result;
    return Into(result, source, [&](BITMAPINFOHEADER* header, uint8_t* bits) {
        return GammaRangeRoutine(header, bits, HeaderOf(source), source->GetBits(), gamma, high, low, progress, context);
    });
}

// Changes the image in place, adding one map byte less 98 to all three channels of a pixel. A map
// byte of 98 leaves the pixel alone, 108 adds 10 and 0 takes away 98, limited to 0 to 255.
int AddOffsetMap(const CDIBPtr& image, const CDIBPtr& offsets) {
    if (!HasPixels(image) || !HasPixels(offsets) || image->GetBitCount() != 24 || offsets->GetBitCount() != 8 ||
        image->GetWidth() != offsets->GetWidth() || image->GetHeight() != offsets->GetHeight())
        return 0;
    const int width = image->GetWidth();
    for (int y = 0; y < image->GetHeight(); ++y) {
        // Each picture translates row y through its own MemoryRowOf, so the image and the map may
        // store their rows in opposite orders.
        uint8_t* p = image->GetBits() + size_t(image->GetBytesPerLine()) * size_t(image->MemoryRowOf(y));
        const uint8_t* o = offsets->GetBits() + size_t(offsets->GetBytesPerLine()) * size_t(offsets->MemoryRowOf(y));
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                p[3 * x + c] = uint8_t(Round255(p[3 * x + c] + o[x] - 98));
    }
    return 1;
}

namespace {

using Kernel3x3 = int (*)(const BITMAPINFOHEADER*, const uint8_t*, const BITMAPINFOHEADER*, uint8_t*, int,
                          PixelProgressFunc, void*);

// The sharpening kernels take a single header, while Kernel3x3 passes one for the source and one
// for the result. These adapters drop the second so that Kernel can treat sharpening and softening
// alike.
int Sharpen24(const BITMAPINFOHEADER* h, const uint8_t* s, const BITMAPINFOHEADER*, uint8_t* d, int k,
              PixelProgressFunc p, void* c) {
    return IP_Sharpen3x3Rgb24(h, s, d, k, p, c);
}
int Sharpen64(const BITMAPINFOHEADER* h, const uint8_t* s, const BITMAPINFOHEADER*, uint8_t* d, int k,
              PixelProgressFunc p, void* c) {
    return IP_Sharpen3x3Rgb64(h, s, d, k, p, c);
}

// 24 bits, format 48, and 16-bit grey through format 48 and back.
CImagePtr& Kernel(CImagePtr& result, const CDIBPtr& source, int strength, Kernel3x3 routine24, Kernel3x3 routine64,
                  PixelProgressFunc progress, void* context) {
    result.Release();
    if (!HasPixels(source) || strength < 0 || strength > 100)
        return result;
    const int format = source->GetPixelFormat();
    if (format == PF_RGB24 || format == 48) {
        const Kernel3x3 routine = format == PF_RGB24 ? routine24 : routine64;
        return Into(result, source, [&](BITMAPINFOHEADER* header, uint8_t* bits) {
            return routine(HeaderOf(source), source->GetBits(), header, bits, strength, progress, context);
        });
    }
    if (format != 80)
        return result;
    const CDIBPtr wide = ConvertGray16To48(source);
    if (wide.IsNull())
        return result;
    CImagePtr processed;
    // The widened picture goes through this same function, where format 48 takes the direct branch
    // above. A failed or cancelled pass leaves it null, and the conversion back is skipped.
    Kernel(processed, wide, strength, routine24, routine64, progress, context);
    if (!processed.IsNull())
        result = ConvertImage48ToGray16(processed);
    return result;
}

}  // namespace

CImagePtr& SoftenDIB(CImagePtr& result, const CDIBPtr& source, int strength, PixelProgressFunc progress,
                     void* context) {
    return Kernel(result, source, strength, IP_Soften3x3Rgb24, IP_Soften3x3Rgb64, progress, context);
}

CImagePtr& SharpenDIB(CImagePtr& result, const CDIBPtr& source, int strength, PixelProgressFunc progress,
                      void* context) {
    return Kernel(result, source, strength, Sharpen24, Sharpen64, progress, context);
}

HBITMAP SoftenToBitmap(const CDIBPtr& source, int strength, PixelProgressFunc progress, void* context) {
    // The pixel test only guards the call to GetBitCount. A null or empty source falls through to
    // IntoSection, which returns null for it.
    if (HasPixels(source) && source->GetBitCount() != 24)
        return nullptr;
    return IntoSection(source, [&](uint8_t* bits) {
        // A strength above 100 fails inside the lambda, so the section already created is deleted
        // again and the caller gets null.
        return strength <= 100 &&
               IP_Soften3x3Rgb24(HeaderOf(source), source->GetBits(), HeaderOf(source), bits, strength, progress, context);
    });
}

HBITMAP SharpenToBitmap(const CDIBPtr& source, int strength, PixelProgressFunc progress, void* context) {
    if (HasPixels(source) && source->GetBitCount() != 24)
        return nullptr;
    return IntoSection(source, [&](uint8_t* bits) {
        return strength <= 100 && IP_Sharpen3x3Rgb24(HeaderOf(source), source->GetBits(), bits, strength, progress, context);
    });
}

// The result is a copy of the mask with two replacements: a white mask pixel over a non-white
// source becomes the first colour, and a black one over a non-black source the second. Source
// pixels are only compared, never copied.
int ColorMaskRoutine(const BITMAPINFOHEADER* resultHeader, uint8_t* resultBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const BITMAPINFOHEADER* maskHeader, const uint8_t* maskBits,
                     COLORREF first, COLORREF second, PixelProgressFunc progress, void* context) {
    // Source and mask are read at the same byte offset, so they must also agree in row order,
    // which SameLayout does not test.
    if (!SameLayout(sourceHeader, maskHeader) || !SameLayout(sourceHeader, resultHeader) || !sourceBits || !maskBits || !resultBits ||
        sourceHeader->biBitCount != 24 || (sourceHeader->biHeight < 0) != (maskHeader->biHeight < 0))
        return 0;
    // COLORREF keeps red in its lowest byte, while pixels read below have blue there. Swapping the
    // two lets both be handled alike: RGB(10, 20, 30) is 0x1E140A and becomes 0x0A141E.
    auto bgr = [](COLORREF c) { return uint32_t(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)); };
    const uint32_t white = 0xFFFFFF, firstBgr = bgr(first), secondBgr = bgr(second);
    const int width = sourceHeader->biWidth, height = Rows(sourceHeader);
    const size_t stride = Stride(sourceHeader);
    auto read = [](const uint8_t* p) { return uint32_t(p[0] | (p[1] << 8) | (p[2] << 16)); };
    for (int y = 0; y < height; ++y) {
        const size_t row = stride * size_t(y);
        for (int x = 0; x < width; ++x) {
            const size_t at = row + 3 * size_t(x);
            const uint32_t s = read(sourceBits + at), m = read(maskBits + at);
            // Where mask and source are both white or both black, the mask value stays, as does a
            // mask pixel of any other colour.
            const uint32_t v = m == white && s != white ? firstBgr : m == 0 && s != 0 ? secondBgr : m;
            resultBits[at] = uint8_t(v & 0xFF);
            resultBits[at + 1] = uint8_t((v >> 8) & 0xFF);
            resultBits[at + 2] = uint8_t(v >> 16);
        }
        if (progress && !progress(context, y, height))
            return 0;
    }
    return 1;
}

CImagePtr& ColorMaskPixels(CImagePtr& result, const CDIBPtr& source, const CDIBPtr& mask, COLORREF first,
                           COLORREF second, PixelProgressFunc progress, void* context) {
    result.Release();
    if (!HasPixels(source) || !HasPixels(mask) || source->GetBitCount() != 24)
        return result;
    // The mask's size and depth are left to the routine, so a mask that does not fit gives an
    // empty result.
    return Into(result, source, [&](BITMAPINFOHEADER* header, uint8_t* bits) {
        return ColorMaskRoutine(header, bits, HeaderOf(source), source->GetBits(), HeaderOf(mask), mask->GetBits(),
                                first, second, progress, context);
    });
}

// Writes 80 into the result at the nonzero mask pixels that lie on an edge and leaves its other
// pixels as they were, so the caller decides what is there beforehand. Both pictures are walked in
// memory order, hence the demand for equal row order.
int MarkMaskEdges(const CDIBPtr& mask, const CDIBPtr& result) {
    if (!HasPixels(mask) || !HasPixels(result) || mask->GetBitCount() != 8 || result->GetBitCount() != 8 ||
        mask->GetWidth() != result->GetWidth() || mask->GetHeight() != result->GetHeight() ||
        mask->IsTopDown() != result->IsTopDown())
        return 0;
    const int width = mask->GetWidth(), height = mask->GetHeight();
    const ptrdiff_t stride = ptrdiff_t(mask->GetBytesPerLine());
    // The outermost rows and columns are skipped so that all eight neighbours exist. A picture
    // under three pixels wide or high is left unchanged and still returns 1.
    for (int y = 1; y + 1 < height; ++y) {
        const uint8_t* p = mask->GetBits() + stride * y;
        uint8_t* out = result->GetBits() + ptrdiff_t(result->GetBytesPerLine()) * y;
        for (int x = 1; x + 1 < width; ++x) {
            if (!p[x])
                continue;
            const int sum = p[x - stride - 1] + p[x - stride] + p[x - stride + 1] + p[x - 1] + p[x + 1] +
                            p[x + stride - 1] + p[x + stride] + p[x + stride + 1];
            // Eight full neighbours sum to 8 * 255 = 2040, so 2039 or less means that at least one
            // is below 255. Seven at 255 and one at 0 give 1785 and are marked. A sum of 0, an
            // isolated pixel, is not.
            if (sum >= 1 && sum <= 2039)
                out[x] = 80;
        }
    }
    return 1;
}

int BuildCurveTable(int n, const double* x, const double* y, int* out, int count) {
    // The limit of 256 is the size of the points array below.
    if (n > 256 || n < 0 || !out || count <= 0)
        return 0;
    // The straight line from (0, 0) to (1, 1) skips the interpolator and gives exactly i at entry
    // i. The coordinates are read only when there are two points.
    if (n == 2 && x[0] == 0.0 && y[0] == 0.0 && x[1] == 1.0 && y[1] == 1.0) {
        for (int i = 0; i < count; ++i)
            out[i] = i;
        return 1;
    }
    int points[256][2];
    for (int i = 0; i < n; ++i) {
        // Coordinates from 0 to 1 become whole numbers from 0 to 1000, with y turned upside down:
        // the point (0.5, 0.25) is stored as (500, 750).
        points[i][0] = int(x[i] * 1000 + 0.5);
        points[i][1] = int((1 - y[i]) * 1000 + 0.5);
    }
    CurveInterpolator curve;
    curve.SetPoints(points, n);
    curve.Prepare();
    curve.Sample(out, 1000, 0, 1000, 0, count);
    return 1;
}

// Takes the value at a out of b, without limiting it to the record's range. From 10 to 20, a = 1
// and b = 4 give 12.5. A zero b returns the start instead of dividing.
double InterpolateRecord(const InterpolationRecord& record, double a, double b) {
    return b == 0 ? record.start : record.start + (record.end - record.start) * a / b;
}

// As InterpolateRecord, with the position split into two parts: from 10 to 20, a = 1, b = 2 and c
// = 4 give 17.5.
double InterpolateRecordOffset(const InterpolationRecord& record, double a, double b, double c) {
    return c == 0 ? record.start : record.start + (record.end - record.start) * (a + b) / c;
}

CImagePtr& RemoveRedEye(CImagePtr& result, const CDIBPtr& source, int amount, const RECT& rect, int reserved,
                        const RedEyeSettings* settings, PixelProgressFunc progress, void* context) {
    result.Release();
    if (!HasPixels(source))
        return result;
    // Depth, rectangle and settings are passed on unchecked by this function; a zero from the
    // routine leaves the result empty.
    return Into(result, source, [&](BITMAPINFOHEADER* header, uint8_t* bits) {
        return RedEyeRoutine(HeaderOf(source), source->GetBits(), header, bits, amount, &rect, reserved, settings,
                             progress, context);
    });
}

CImagePtr& RemoveRedEyeByHue(CImagePtr& result, const CDIBPtr& source, int amount, const RECT& rect, int hueTolerance,
                             int minSaturation, PixelProgressFunc progress, void* context) {
    result.Release();
    if (!HasPixels(source))
        return result;
    return Into(result, source, [&](BITMAPINFOHEADER* header, uint8_t* bits) {
        return RedEyeRoutineHSL(HeaderOf(source), source->GetBits(), header, bits, amount, &rect, hueTolerance,
                                minSaturation, progress, context);
    });
}
