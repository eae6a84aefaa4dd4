/*
 * Resizes, converts, rotates, flips and crops DIBs, and holds small helpers for grey palettes and
 * clamping. ResizeDIB chooses between a nearest-row copy, the resampler and an area scaler fed row
 * by row, while ResampleDIBEx reports a status code and ResampleDIB turns that into a picture or
 * an empty pointer. The functions returning a CImagePtr release `result` before they test their
 * input, so a refused call does not leave an earlier picture behind. Output images are created
 * before the pixel routine runs, and the right-angle operations publish theirs only when that
 * routine succeeds.
 */
#include "ImageOps/GeometryOps.h"

#include "Develop/Resample.h"
#include "Effects/RightAngle.h"
#include "ImageLib/AreaShrinker.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/ScanLine.h"
#include "ImageOps/PairOps.h"

#include <cstring>
#include <limits>
#include <vector>

#include "OpsCommon.h"

using namespace imageops;

const RGBQUAD* imageops::GreyRamp() {
    // A function-local static is built once, on the first call, even when several threads arrive
    // together. The pointer stays valid afterwards, so callers need not copy or free it.
    static const struct Ramp {
        RGBQUAD entries[256];
        Ramp() {
            for (int i = 0; i < 256; ++i)
                entries[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
        }
    } ramp;
    return ramp.entries;
}

namespace {

// Takes 64 bits so that the product can be tested before anything narrows it: 30,000 by 30,000
// pixels of 3 bytes are 2,700,000,000, above the limit of 2,147,483,647.
bool FitsInt32(uint64_t bytes) { return bytes <= uint64_t(std::numeric_limits<int32_t>::max()); }

CDIBPtr ResizeNearest(const CDIBPtr& source, int width, int height, PixelProgressFunc progress, void* context) {
    CDIBPtr out = CreateLike(source, width, height);
    if (out.IsNull())
        return {};
    const int sourceHeight = source->GetHeight();
    for (int y = 0; y < height; ++y) {
        // The product is formed in 64 bits. From 100 rows to 40, row 39 reads source row 97; the
        // quotient stays below sourceHeight because y is below height.
        const int from = int(int64_t(y) * sourceHeight / height);
        StretchRow(source->GetScanLine(from), source->GetWidth(), out->GetScanLine(y), width, source->GetBitCount());
        // Progress gets the zero-based row just finished. A zero answer drops the partly filled
        // image and returns an empty pointer.
        if (progress && !progress(context, y, height))
            return {};
    }
    return out;
}

// The area shrinker reads indexed, 5-5-5 and 24-bit rows; 64-bit and 16-bit grey sources are
// made 24-bit first, 32-bit rows as they are fed (the result is 24-bit for all of them).
CDIBPtr Shrinkable(const CDIBPtr& source) {
    const int bits = source->GetBitCount();
    // IsGray16 tells the two kinds of 16-bit image apart: grey is converted, the others are fed
    // directly.
    if (bits <= 8 || bits == 24 || bits == 32 || (bits == 16 && !IsGray16(source)))
        return source;
    CImagePtr wide;
    return ConvertDIBFormat(wide, source, PF_RGB24).GetDIB();
}

CDIBPtr ResizeByArea(const CDIBPtr& original, int width, int height, int sharpen, PixelProgressFunc progress,
                     void* context) {
    const CDIBPtr source = Shrinkable(original);
    if (source.IsNull())
        return {};
    // Tested after the conversion, so 64-bit and 16-bit grey sources, which are 24-bit by now,
    // count as colour. Only an indexed source with a grey palette gives an 8-bit result.
    const int grey = IsGrayPalette(HeaderOf(source));
    CDIBPtr out = grey ? GetDIBManager()->CreateDIB(width, SignedHeight(source, height), 8, 256, GreyRamp())
                       : GetDIBManager()->CreateDIB(width, SignedHeight(source, height), 24);
    if (out.IsNull())
        return {};
    // The scaler reads 2^bits colours; entries the source does not declare stay black.
    RGBQUAD palette[256] = {};
    if (source->GetBitCount() <= 8 && source->GetPalette())
        std::memcpy(palette, source->GetPalette(), sizeof(RGBQUAD) * size_t(source->GetNumColors()));
    const bool rgba = source->GetBitCount() == 32;
    // One row of scratch space, refilled for each row fed; it stays empty unless the source is
    // 32-bit.
    std::vector<uint8_t> narrowed(rgba ? 3 * size_t(source->GetWidth()) : 0);
    RowScaler scaler;
    scaler.Init();
    const int sourceHeight = source->GetHeight();
    // Setup answers 0 for success. It is told the depth of the rows as they are fed, so a 32-bit
    // source is announced as 24.
    bool ok = scaler.Setup(source->GetWidth(), sourceHeight, width, height, rgba ? 24 : source->GetBitCount(), grey,
                           palette, sharpen) == 0;
    // Counts the finished rows and also names the output row to write next.
    int made = 0;
    // Past the last source row the scaler is fed that row again until every result row exists
    // (the sharpening stage lags one row); the bound stops a scaler that never completes.
    for (int fed = 0; ok && made < height; ++fed) {
        // Shrinking 100 rows to 50 gives up once `fed` passes 152.
        if (fed > sourceHeight + height + 2) {
            ok = false;
            break;
        }
        const int row = fed < sourceHeight ? fed : sourceHeight - 1;
        const uint8_t* line = source->GetScanLine(row);
        if (rgba) {
            Convert32To24(line, narrowed.data(), source->GetWidth());
            line = narrowed.data();
        }
        // The same output row is offered again until PushRow reports it complete; only then does
        // `made` move on.
        if (scaler.PushRow(line, out->GetScanLine(made)))
            ++made;
        // Progress counts source rows from 1 to sourceHeight and is silent while the last row is
        // repeated. A cancel only clears `ok`, so the loop ends normally and the scaler is still
        // released.
        if (fed < sourceHeight && progress && !progress(context, fed + 1, sourceHeight))
            ok = false;
    }
    scaler.Release();
    return ok ? out : CDIBPtr();
}

}  // namespace

CImagePtr& ResizeDIB(CImagePtr& result, const CDIBPtr& source, int width, int height, int method,
                     PixelProgressFunc progress, void* context, int kernel, int option) {
    result.Release();
    if (source.IsNull() || !source->GetBits() || width <= 0 || height <= 0)
        return result;
    // Growing in either direction forces the resampler, whatever method was asked for: 100 by 100
    // to 200 by 50 takes it although the height shrinks. The area scaler is therefore not asked to
    // enlarge.
    if (source->GetWidth() < width || source->GetHeight() < height)
        method = 2;
    if (method == 3) {
        result = ResizeNearest(source, width, height, progress, context);
    } else if (method == 2) {
        CResampleParams params;
        params.progressFunc = progress;
        params.progressData = context;
        params.width = width;
        params.height = height;
        params.method = kernel;
        params.floatPath = option;
        CResample filter;
        result = filter.Run(source, params);
    } else {
        // Methods other than 2 and 3 all end here, and method 1 also turns the sharpening on.
        result = ResizeByArea(source, width, height, method == 1, progress, context);
    }
    return result;
}

int ScaleDIB24(const CDIBPtr& source, CDIBPtr& result, int width, int height, double scale, int flag,
               PixelProgressFunc progress, void* context) {
    // A refusal here or at the size test leaves `result` untouched.
    if (source.IsNull() || source->GetBitCount() != 24)
        return RESAMPLE_FAILED;
    if (width <= 0 || height <= 0 || !FitsInt32(uint64_t(width) * uint64_t(height) * 3))
        return RESAMPLE_TOO_LARGE;
    // `result` is replaced before the scaling starts, so after RESAMPLE_FAILED from the scaler it
    // still holds the new image. The status, not the pointer, tells whether the pixels are valid.
    result = GetDIBManager()->CreateDIB(width, SignedHeight(source, height), 24);
    if (result.IsNull())
        return RESAMPLE_TOO_LARGE;
    return ScaleRGB24(HeaderOf(source), source->GetBits(), HeaderOf(result), result->GetBits(), scale, flag, progress,
                      context)
               ? RESAMPLE_DONE
               : RESAMPLE_FAILED;
}

int ResampleDIBEx(const CDIBPtr& source, CDIBPtr& result, int width, int height, int mode,
                  PixelProgressFunc progress, void* context) {
    if (source.IsNull() || !source->GetBits())
        return RESAMPLE_FAILED;
    const BITMAPINFOHEADER* header = HeaderOf(source);
    // Mode 7 takes its own route through ScaleDIB24 and accepts 24-bit sources only; modes 0 to 6
    // go to the resampler.
    if (mode == 7) {
        if (header->biBitCount != 24)
            return RESAMPLE_FAILED;
        CDIBPtr halved;
        const int status = ScaleDIB24(source, halved, width, height, 0.5, 1, progress, context);
        result = halved;
        return status;
    }
    const bool gray16 = IsGray16(source);
    // Grey stays grey and the rest becomes colour: a 4-bit image with a grey palette gives 8 bits,
    // an 8-bit image with a coloured one gives 24, and 16-bit grey and 64-bit images keep their
    // depth.
    const int depth = header->biBitCount == 64 ? 64 : gray16 ? 16 : IsGrayPalette(header) ? 8 : 24;
    // The depth is at least 8 here, so depth / 8 is a whole number of bytes: 1, 2, 3 or 8 a pixel.
    if (width <= 0 || height <= 0 || !FitsInt32(uint64_t(depth / 8) * uint64_t(height) * uint64_t(width)))
        return RESAMPLE_TOO_LARGE;
    result = GetDIBManager()->CreateDIB(width, SignedHeight(source, height), depth, depth == 8 ? 256 : 0,
                                        depth == 8 ? GreyRamp() : nullptr, nullptr, gray16);
    if (result.IsNull())
        return RESAMPLE_TOO_LARGE;
    const DWORD compression = header->biCompression;
    // By now `result` is already a new image, so a caller that gets RESAMPLE_FAILED must go by the
    // status and not by the pointer.
    if ((compression != 0 && compression != BI_GRAY16 && compression != BI_16BITPERCHANNEL) || mode < 0 || mode > 6)
        return RESAMPLE_FAILED;
    CResampleParams params;
    params.width = width;
    params.height = height;
    params.method = mode;
    return CResample::ResampleImage(header, source->GetBits(), &result->GetBitmapInfo()->bmiHeader,
                                    result->GetBits(), params, progress, context)
               ? RESAMPLE_DONE
               : RESAMPLE_FAILED;
}

CImagePtr& ResampleDIB(CImagePtr& result, const CDIBPtr& source, int width, int height, int mode,
                       PixelProgressFunc progress, void* context) {
    CDIBPtr out;
    // A failed call can leave an image in `out`; releasing it makes an empty result mean failure
    // for callers who see no status.
    if (ResampleDIBEx(source, out, width, height, mode, progress, context) != RESAMPLE_DONE)
        out.Release();
    result = out;
    return result;
}

CImagePtr& ConvertDIBFormat(CImagePtr& result, const CDIBPtr& source, int targetFormat, PixelProgressFunc progress,
                            void* context, const RGBQUAD* palette, int colorCount) {
    result.Release();
    if (!source.IsNull())
        result = ConvertDIBFormat(source, targetFormat, progress, context, palette, colorCount);
    return result;
}

// `source` is the function's own copy of the pointer, so releasing `result` first does not clear
// it.
CImagePtr& ToWorkingFormat(CImagePtr& result, CDIBPtr source, PixelProgressFunc progress, void* context) {
    result.Release();
    if (source.IsNull())
        return result;
    const int format = source->GetPixelFormat();
    // Formats PF_RGB24 and 48 are passed through as they are. Format 80 is converted to 48 and
    // every other one to PF_RGB24.
    if (format == PF_RGB24 || format == 48)
        result = source;
    else
        ConvertDIBFormat(result, source, format == 80 ? 48 : PF_RGB24, progress, context);
    return result;
}

namespace {

// The gate for rotating, flipping and cropping. A 32-bit image is refused, so those three give an
// empty result for it.
bool MovableDepth(const CDIBPtr& source) {
    if (source.IsNull() || !source->GetBits())
        return false;
    switch (source->GetBitCount()) {
    case 1: case 4: case 8: case 16: case 24: case 64: return true;
    default: return false;
    }
}

}  // namespace

CImagePtr& RotateDIB(CImagePtr& result, const CDIBPtr& source, int angle, PixelProgressFunc progress,
                     void* context) {
    result.Release();
    // The remainder keeps the sign of the angle in C++, so 360 is added and the remainder taken
    // again: -90 becomes 270 and 450 becomes 90.
    const int turn = ((angle % 360) + 360) % 360;
    if (!MovableDepth(source) || turn % 90 != 0)
        return result;
    // A quarter turn swaps the sides: 300 by 200 needs an output of 200 by 300, while 0 and 180
    // keep the shape.
    const bool sideways = turn == 90 || turn == 270;
    CDIBPtr out = CreateLike(source, sideways ? source->GetHeight() : source->GetWidth(),
                             sideways ? source->GetWidth() : source->GetHeight());
    // A zero from the routine leaves `result` empty and drops `out`.
    if (!out.IsNull() && IP_RotateRightAngle(HeaderOf(source), source->GetBits(), HeaderOf(out), out->GetBits(), turn,
                                             progress, context))
        result = out;
    return result;
}

CImagePtr& FlipDIB(CImagePtr& result, const CDIBPtr& source, int horizontal, int vertical,
                   PixelProgressFunc progress, void* context) {
    result.Release();
    if (!MovableDepth(source))
        return result;
    CDIBPtr out = CreateLike(source, source->GetWidth(), source->GetHeight());
    // Mirroring keeps the size, so the output has the source's own width and height; both
    // directions are handed over in one call.
    if (!out.IsNull() && IP_Mirror(HeaderOf(source), source->GetBits(), HeaderOf(out), out->GetBits(), horizontal,
                                   vertical, progress, context))
        result = out;
    return result;
}

CImagePtr& CropDIB(CImagePtr& result, const CDIBPtr& source, const RECT& rect, int, int) {
    result.Release();
    // The right and bottom edges are exclusive, and the rectangle must lie wholly inside, as
    // nothing is clipped. On an image 100 wide a right edge of 100 is accepted and 101 gives an
    // empty result.
    if (!MovableDepth(source) || rect.left < 0 || rect.top < 0 || rect.left >= rect.right ||
        rect.top >= rect.bottom || rect.right > source->GetWidth() || rect.bottom > source->GetHeight())
        return result;
    CDIBPtr out = CreateLike(source, rect.right - rect.left, rect.bottom - rect.top);
    if (!out.IsNull() && IP_CropRect(HeaderOf(source), source->GetBits(), HeaderOf(out), out->GetBits(), &rect))
        result = out;
    return result;
}

int IsGrayPalette(const BITMAPINFOHEADER* header) {
    if (!header || header->biBitCount > 8)
        return 0;
    // A biClrUsed of 0 stands for the full table of the depth, 16 entries for 4 bits. The cap
    // bounds how far the loop reads.
    int count = header->biClrUsed ? int(header->biClrUsed) : 1 << header->biBitCount;
    if (count > 256)
        count = 256;
    // The colours are read from the memory right behind the header, so the header must sit in
    // front of its table; a copy of the header alone will not do.
    const RGBQUAD* colours = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(header) + header->biSize);
    for (int i = 0; i < count; ++i)
        if (colours[i].rgbRed != colours[i].rgbGreen || colours[i].rgbGreen != colours[i].rgbBlue)
            return 0;
    return 1;
}

// A NaN fails both comparisons and comes back unchanged.
double Clamp(double value, double low, double high) {
    if (value < low)
        return low;
    return value > high ? high : value;
}

int ClampInt(int value, int low, int high) {
    // The low bound is tested first, so it wins for a value below both bounds if they are crossed.
    if (value < low)
        return low;
    return value > high ? high : value;
}
