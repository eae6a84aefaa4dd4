#include "ImageLib/BitDepth.h"

#include "ImageLib/ColorSpace.h"
#include "ImageLib/DIBManager.h"

#include "ImageLib/RowThreads.h"
#include "ImageLib/ScanLine.h"

#include <cstdlib>
#include <cstring>

namespace {

inline uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline void PutWord(uint8_t* p, unsigned v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Creates the target with the source's geometry (orientation kept) and converts row by row.
template <class Row>
CDIBPtr Convert(const CDIBPtr& source, int bitCount, bool gray16, bool grayPalette,
                PixelProgressFunc progress, void* context, Row&& row) {
    if (source.IsNull() || !source->GetBits())
        return {};
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager)
        return {};
    const int width = source->GetWidth();
    const int height = source->GetBitmapInfo()->bmiHeader.biHeight;
    CDIBPtr target = grayPalette ? manager->CreateGrayDIB(width, height)
                                 : manager->CreateDIB(width, height, bitCount, 0, nullptr, nullptr, gray16);
    if (target.IsNull())
        return {};
    // Rows are independent; the calling thread reports progress, and a stop ends every thread.
    const int rows = source->GetHeight();
    const bool done = ForEachRow(rows, int64_t(width) * rows >= 262144, [&](int y, bool onCallingThread) {
        row(source->GetScanLine(y), target->GetScanLine(y), width);
        return !(progress && onCallingThread && !progress(context, y, rows));
    });
    return done ? target : CDIBPtr();
}

}  // namespace

void Row48To24(const uint8_t* in, uint8_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        out[3 * x] = in[8 * x + 5];
        out[3 * x + 1] = in[8 * x + 3];
        out[3 * x + 2] = in[8 * x + 1];
    }
}

void Row24To48(const uint8_t* in, uint8_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        PutWord(out + 8 * x, in[3 * x + 2] * 256u);
        PutWord(out + 8 * x + 2, in[3 * x + 1] * 256u);
        PutWord(out + 8 * x + 4, in[3 * x] * 256u);
        PutWord(out + 8 * x + 6, 0);
    }
}

CDIBPtr ConvertImage48To24(const CDIBPtr& source, PixelProgressFunc progress, void* context) {
    if (source.IsNull() || source->GetPixelFormat() != PF_RGB48)
        return {};
    return Convert(source, 24, false, false, progress, context, &Row48To24);
}

CDIBPtr ConvertImage24To48(const CDIBPtr& source, PixelProgressFunc progress, void* context) {
    return Convert(source, 64, false, false, progress, context, &Row24To48);
}

CDIBPtr ConvertGray8To16(const CDIBPtr& source, PixelProgressFunc progress, void* context) {
    return Convert(source, 16, true, false, progress, context, [](const uint8_t* in, uint8_t* out, int w) {
        for (int x = 0; x < w; ++x)
            PutWord(out + 2 * x, in[x] * 256u);
    });
}

CDIBPtr ConvertImage24ToGray16(const CDIBPtr& source, PixelProgressFunc progress, void* context) {
    return Convert(source, 16, true, false, progress, context, [](const uint8_t* in, uint8_t* out, int w) {
        for (int x = 0; x < w; ++x) {
            const double v = (0.11 * in[3 * x] + 0.59 * in[3 * x + 1] + 0.30 * in[3 * x + 2]) / 255 * 65535;
            PutWord(out + 2 * x, unsigned(v));
        }
    });
}

CDIBPtr ConvertGray16To24(const CDIBPtr& source, PixelProgressFunc progress, void* context) {
    return Convert(source, 24, false, false, progress, context, [](const uint8_t* in, uint8_t* out, int w) {
        for (int x = 0; x < w; ++x)
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[2 * x + 1];
    });
}

CDIBPtr ConvertGray16To8(const CDIBPtr& source, PixelProgressFunc progress, void* context) {
    return Convert(source, 8, false, true, progress, context, [](const uint8_t* in, uint8_t* out, int w) {
        for (int x = 0; x < w; ++x)
            out[x] = in[2 * x + 1];
    });
}

CDIBPtr ConvertGray16To48(const CDIBPtr& source, PixelProgressFunc progress, void* context) {
    return Convert(source, 64, false, false, progress, context, [](const uint8_t* in, uint8_t* out, int w) {
        for (int x = 0; x < w; ++x) {
            const unsigned v = Word(in + 2 * x);
            PutWord(out + 8 * x, v);
            PutWord(out + 8 * x + 2, v);
            PutWord(out + 8 * x + 4, v);
            PutWord(out + 8 * x + 6, 0xFFFF);
        }
    });
}

CDIBPtr ConvertImage48ToGray16(const CDIBPtr& source, PixelProgressFunc progress, void* context) {
    return Convert(source, 16, true, false, progress, context, [](const uint8_t* in, uint8_t* out, int w) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = in + 8 * x;
            const double v = 0.59 * Word(p + 2) + 0.30 * Word(p) + 0.11 * Word(p + 4);
            PutWord(out + 2 * x, unsigned(v));
        }
    });
}

bool ReduceTo8BitsPerChannel(CDIBPtr& image, PixelProgressFunc progress, void* context) {
    if (image.IsNull())
        return false;
    if (!image->Is16BitPerChannel())
        return true;
    CDIBPtr reduced;
    if (image->GetBitCount() == 64)
        reduced = ConvertImage48To24(image, progress, context);
    else if (image->GetBitCount() == 16 && image->IsGrayscale())
        reduced = ConvertGray16To8(image, progress, context);
    else
        return true;
    if (reduced.IsNull())
        return false;
    image = reduced;
    return true;
}

void CompareImageHSL(const BITMAPINFOHEADER* headerA, const uint8_t* bitsA, const BITMAPINFOHEADER* headerB,
                     const uint8_t* bitsB, float* saturation, float* lightness, float* hue) {
    if (!headerA || !bitsA || !headerB || !bitsB || !saturation || !lightness || !hue)
        return;
    if (headerA->biBitCount != 24 || headerB->biBitCount != 24 || headerA->biWidth != headerB->biWidth ||
        headerA->biHeight != headerB->biHeight)
        return;
    const int w = headerA->biWidth < 0 ? -headerA->biWidth : headerA->biWidth;
    const int h = headerA->biHeight < 0 ? -headerA->biHeight : headerA->biHeight;
    const uint64_t stride = DibStride(w, 24);
    float sum[6] = {0, 0, 0, 0, 0, 0};
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = bitsA + y * stride;
        const uint8_t* b = bitsB + y * stride;
        for (int x = 0; x < w; ++x) {
            float ha, sa, la, hb, sb, lb;
            RGBToHSL(a[3 * x + 2], a[3 * x + 1], a[3 * x], &ha, &sa, &la);
            RGBToHSL(b[3 * x + 2], b[3 * x + 1], b[3 * x], &hb, &sb, &lb);
            sum[0] += ha, sum[1] += sa, sum[2] += la, sum[3] += hb, sum[4] += sb, sum[5] += lb;
        }
    }
    const float n = float(w) * float(h);
    if (n <= 0)
        return;
    auto change = [&](int a, int b) {
        const float mb = sum[b] / n;
        return mb == 0 ? 0.0f : (sum[a] / n - mb) / mb * 100;
    };
    *hue = change(0, 3);
    *saturation = change(1, 4);
    *lightness = change(2, 5);
}

CDIBPtr ConvertToGray16(const CDIBPtr& source, PixelProgressFunc progress, void* context) {
    if (source.IsNull())
        return {};
    switch (source->GetPixelFormat()) {
    case PF_GRAY16: {
        CDIBManagerPtr manager = GetDIBManager();
        return manager ? manager->CopyDIB(source) : CDIBPtr();
    }
    case PF_RGB48: return ConvertImage48ToGray16(source, progress, context);
    case PF_RGB24: return ConvertImage24ToGray16(source, progress, context);
    default: {
        CDIBPtr rgb = ConvertDIBFormat(source, PF_RGB24, progress, context);
        return rgb.IsNull() ? CDIBPtr() : ConvertImage24ToGray16(rgb, progress, context);
    }
    }
}

namespace {

// Wraps a converted header-and-bits pair as an image; the pair is freed when that fails.
CDIBPtr Wrap(BITMAPINFOHEADER* header, uint8_t* bits) {
    CDIBManagerPtr manager = GetDIBManager();
    CDIBPtr image;
    if (manager)
        image = manager->CreateDIBFromBitmapInfo(reinterpret_cast<BITMAPINFO*>(header), bits);
    if (image.IsNull()) {
        std::free(header);
        std::free(bits);
    }
    return image;
}

}  // namespace

CDIBPtr ConvertDIBFormat(const CDIBPtr& source, int target, PixelProgressFunc progress, void* context,
                         const RGBQUAD* palette, int colorCount) {
    if (source.IsNull() || !source->GetBits())
        return {};
    const int format = source->GetPixelFormat();
    if (format == target && (source->GetBitCount() > 8 || !palette))
        return source;
    // The raw pixel conversions know no path into or out of 32 bits; images go through 24 bits,
    // alpha dropped on the way down and opaque on the way up.
    if (format == PF_RGBA32 && target > 0) {
        CDIBPtr rgb = Convert(source, 24, false, false, progress, context, &Convert32To24);
        return rgb.IsNull() || target == PF_RGB24 ? rgb : ConvertDIBFormat(rgb, target, progress, context, palette, colorCount);
    }
    if (target == PF_RGBA32) {
        CDIBPtr rgb = format == PF_RGB24 ? source : ConvertDIBFormat(source, PF_RGB24, progress, context);
        if (rgb.IsNull())
            return {};
        return Convert(rgb, 32, false, false, progress, context, [](const uint8_t* in, uint8_t* out, int w) {
            for (int x = 0; x < w; ++x) {
                std::memcpy(out + 4 * x, in + 3 * x, 3);
                out[4 * x + 3] = 255;
            }
        });
    }
    if (format == PF_RGB48 && target == PF_GRAY16)
        return ConvertImage48ToGray16(source, progress, context);
    if (format == PF_GRAY16 && target == PF_RGB48)
        return ConvertGray16To48(source, progress, context);
    if (target == PF_RGB48 || target == PF_GRAY16) {
        CDIBPtr rgb = format == PF_RGB24 ? source : ConvertDIBFormat(source, PF_RGB24, progress, context);
        if (rgb.IsNull())
            return {};
        return target == PF_RGB48 ? ConvertImage24To48(rgb, progress, context)
                                  : ConvertImage24ToGray16(rgb, progress, context);
    }
    CDIBPtr working = source;
    int workingFormat = format;
    if (format == PF_RGB48 || format == PF_GRAY16) {
        working = format == PF_RGB48 ? ConvertImage48To24(source, progress, context)
                                     : ConvertGray16To24(source, progress, context);
        if (working.IsNull() || target == PF_RGB24)
            return working;
        workingFormat = PF_RGB24;
    }
    BITMAPINFOHEADER* header = nullptr;
    uint8_t* bits = nullptr;
    const BITMAPINFOHEADER* in = &working->GetBitmapInfo()->bmiHeader;
    if (!ConvertBitmapBits(workingFormat, in, working->GetBits(), target, &header, &bits, progress, context,
                           palette, colorCount))
        return {};
    if (header == in)
        return working;
    return Wrap(header, bits);
}
