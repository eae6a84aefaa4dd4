/*
 * Reduces pictures to what an 8-bit or 16-bit screen can show. MakeDisplayDIB looks at the screen
 * depth and the source depth, and either passes the source through or calls ReduceColors with a
 * mode and a colour count. ReduceColors feeds the rows to a median-cut or a colour-cube quantiser
 * and, for 8-bit output, copies the resulting colour map into the new image.
 */
#include "ImageOps/DisplayOps.h"

#include "ImageLib/ColorCubeQuantizer.h"
#include "ImageLib/MedianCutQuantizer.h"
#include "ImageOps/GeometryOps.h"
#include "OpsCommon.h"

#include <cstring>

using namespace imageops;

CImagePtr& ReduceColors(CImagePtr& result, const CDIBPtr& source, int paletteMode, int depth, int colorCount, int, int,
                        const RGBQUAD* fixedPalette) {
    result.Release();
    // A caller's palette is accepted in mode 2 alone.
    if (!HasPixels(source) || (fixedPalette && paletteMode != 2))
        return result;
    // Depth 8 needs 2 to 256 colours, and depth 16 has no colour table and needs a count of 0.
    if ((depth == 8 && (colorCount < 2 || colorCount > 256)) || (depth == 16 && colorCount != 0) ||
        (depth != 8 && depth != 16))
        return result;
    // Mode 3 derives its palette from the picture, mode 2 takes the caller's. Mode 2 without a
    // palette goes to the colour cube.
    const bool medianCut = depth == 8 && (paletteMode == 3 || (paletteMode == 2 && fixedPalette));
    // The quantisers read indexed rows through a palette and every other row as 24-bit pixels.
    CImagePtr working;
    // An indexed source goes unconverted to the colour cube only; for median cut it becomes 24-bit
    // as well.
    if ((!medianCut && source->GetBitCount() <= 8) || source->GetBitCount() == 24)
        working = source;
    else if (ConvertDIBFormat(working, source, PF_RGB24).IsNull())
        return result;
    const CDIBPtr& image = working;
    const int width = image->GetWidth(), height = image->GetHeight();
    const CDIBPtr out = GetDIBManager()->CreateDIB(width, SignedHeight(image, height), depth,
                                                   depth == 8 ? colorCount : 0, depth == 8 ? GreyRamp() : nullptr);
    if (out.IsNull())
        return result;
    // Zeroed, so entries that the quantiser leaves unset are copied out as black.
    RGBQUAD map[256] = {};
    if (medianCut) {
        CMedianCutQuantizer quantizer(236, true, width);
        if (fixedPalette) {
            quantizer.SetColorMap(fixedPalette);
        } else {
            // Median cut takes two passes: the palette depends on the whole picture, so every row
            // is scanned before the first one is quantised.
            for (int y = 0; y < height; ++y)
                quantizer.PrescanRow(image->GetScanLine(y));
            quantizer.FinishPrescan();
        }
        for (int y = 0; y < height; ++y)
            quantizer.QuantizeRow(image->GetScanLine(y), out->GetScanLine(y), width);
        quantizer.GetColorMap(map);
        quantizer.FreeTables();
    } else {
        RGBQUAD palette[256] = {};
        if (image->GetBitCount() <= 8 && image->GetPalette())
            std::memcpy(palette, image->GetPalette(), sizeof(RGBQUAD) * size_t(image->GetNumColors()));
        // For 16-bit output mode 1 becomes dither 3 and the other modes 0. For 8-bit output modes
        // 0 to 2 are passed on as they are.
        const int dither = depth == 16 ? (paletteMode == 1 ? 3 : 0) : (paletteMode >= 0 && paletteMode <= 2 ? paletteMode : 0);
        CColorCubeQuantizer quantizer(depth == 16 ? 65536 : colorCount, dither, width, image->GetBitCount(),
                                      image->GetBitCount() <= 8 ? palette : nullptr);
        for (int y = 0; y < height; ++y)
            quantizer.QuantizeRow(image->GetScanLine(y), out->GetScanLine(y), y);
        if (depth == 8)
            quantizer.GetColorMap(map);
        quantizer.FreeTables();
    }
    if (depth == 8) {
        // Replaces the grey ramp that the image was created with; the pixel indices refer to this
        // map.
        std::memcpy(out->GetPalette(), map, sizeof(RGBQUAD) * size_t(colorCount));
        MutableHeaderOf(out)->biClrUsed = DWORD(colorCount);
        MutableHeaderOf(out)->biClrImportant = DWORD(colorCount);
    }
    result = out;
    return result;
}

CImagePtr& MakeDisplayDIB(CImagePtr& result, const CDIBPtr& source, int fixedPalette, int screenBits, int reserved1,
                          int reserved2) {
    result.Release();
    if (source.IsNull())
        return result;
    const int bits = source->GetBitCount();
    if (screenBits == 8) {
        // A fixed palette arrives in ReduceColors as mode 2 with no palette pointer, which selects
        // the colour cube; otherwise mode 3 selects median cut.
        if (bits > 8)
            return ReduceColors(result, source, fixedPalette ? 2 : 3, 8, 236, reserved1, reserved2);
        if (!fixedPalette) {
            result = source;
            return result;
        }
        return ReduceColors(result, source, 2, 8, 240, reserved1, reserved2);
    }
    // Only sources above 16 bits are reduced, with mode 1 and so dither 3. The rest go through
    // unchanged.
    if (screenBits == 16 && bits > 16)
        return ReduceColors(result, source, 1, 16, 0, reserved1, reserved2);
    result = source;
    return result;
}

std::vector<PALETTEENTRY> CreateDisplayPalette(double gamma) { return CreateHalftonePalette(gamma); }
