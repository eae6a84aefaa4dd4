/*
 * Applies a gamma curve to an image, either in place or into a new image of the same size and
 * depth. RunBasic picks the target and ApplyGamma does the work through one GammaTable: 16 and
 * 24-bit images are converted row by row, while for 1, 4 and 8-bit images only the colour table
 * changes and the indices are copied.
 */
#include "Develop/Gamma.h"

#include "Effects/RawImage.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/GammaTable.h"

#include <algorithm>
#include <cstring>

CDIBPtr CGamma::RunBasic(const CDIBPtr& source, const CFilterParams& base) {
    SourceScope scope(*this, source);
    const auto* params = dynamic_cast<const CGammaParams*>(&base);
    if (!params || source.IsNull() || !source->GetBits())
        return {};
    CDIBPtr result = source;
    if (!params->inPlace) {
        CDIBManagerPtr manager = GetDIBManager();
        if (!manager)
            return {};
        // The header's signed height is passed on because its sign carries the row order.
        result = manager->CreateDIB(source->GetWidth(), source->GetBitmapInfo()->bmiHeader.biHeight,
                                    source->GetBitCount(), source->GetNumColors(), source->GetPalette(), nullptr,
                                    source->GetPixelFormat() == PF_GRAY16);
        if (result.IsNull())
            return {};
    }
    if (!ApplyGamma(&result->GetBitmapInfo()->bmiHeader, result->GetBits(), &source->GetBitmapInfo()->bmiHeader,
                    source->GetBits(), *params))
        return {};
    return result;
}

int CGamma::ApplyGamma(BITMAPINFOHEADER* result, uint8_t* resultBits, const BITMAPINFOHEADER* source,
                       const uint8_t* sourceBits, const CGammaParams& params) {
    RawImage in, out;
    if (!in.Set(source, sourceBits) || !out.Set(result, resultBits) || !in.SameSize(out) || in.bits != out.bits)
        return 0;
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(params.gamma > 0.0))
        return 0;
    GammaTable table;
    table.SetGamma(params.gamma);
    switch (in.bits) {
    case 16:
        for (int y = 0; y < in.height; ++y)
            table.Apply555(in.Row(y), out.Row(y), in.width);
        return 1;
    case 24:
        for (int y = 0; y < in.height; ++y)
            table.Apply24(in.Row(y), out.Row(y), in.width);
        return 1;
    case 1:
    case 4:
    case 8: {
        // The result's own colour table is corrected; the source's stays as it is.
        RGBQUAD* colors = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(result) + result->biSize);
        const int count = GetHeaderNumColors(result);
        // A replacement palette is loaded before the correction and cut to the table's size; if it
        // is shorter, the remaining entries keep their colours until the gamma is applied.
        if (params.palette && params.paletteSize > 0)
            std::memcpy(colors, params.palette, sizeof(RGBQUAD) * size_t(std::min(count, int(params.paletteSize))));
        table.ApplyToQuads(colors, count);
        // In place, both pointers name the same buffer and the indices are already there.
        if (resultBits != sourceBits)
            std::memcpy(resultBits, sourceBits, size_t(in.stride) * size_t(in.height));
        return 1;
    }
    default: return 0;
    }
}
