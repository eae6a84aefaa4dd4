/*
 * Reads single pixels out of images of several bit depths and paints a hue ramp. Both readers
 * check image, bits and coordinates first and return false with the output untouched when they
 * cannot read.
 */
#include "Edit/PixelReaders.h"

#include <cstring>

#include "ImageLib/ColorSpace.h"
#include "ImageLib/DIBManager.h"

bool ReadPixelRGB(const CDIBPtr& image, int x, int y, uint8_t* bgr) {
    if (image.IsNull() || !image->GetBits() || x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return false;
    const CDIB& dib = *image;
    // MemoryRowOf translates the image row y into the row index that GetScanLine takes.
    const uint8_t* row = dib.GetScanLine(dib.MemoryRowOf(y));
    switch (dib.GetBitCount()) {
    case 16:
        if (dib.GetBitmapInfo()->bmiHeader.biCompression != BI_GRAY16)
            break;  // 5-5-5: the image's own reader
        bgr[0] = bgr[1] = bgr[2] = row[2 * x + 1];  // the sample's high byte
        return true;
    case 32:
        std::memcpy(bgr, row + 4 * size_t(x), 3);
        return true;
    case 1: case 4: case 8: case 15: case 24: case 64:
        break;
    default:
        return false;
    }
    dib.GetPixelRGB(x, y, bgr);
    return true;
}

bool ReadPixel16(const CDIBPtr& image, int x, int y, uint16_t* out) {
    if (image.IsNull() || !image->GetBits() || image->GetBitCount() != 64 || x < 0 || y < 0 ||
        x >= image->GetWidth() || y >= image->GetHeight())
        return false;
    // Four 16-bit samples are copied as stored, so out needs room for four values.
    std::memcpy(out, image->GetScanLine(image->MemoryRowOf(y)) + 8 * size_t(x), 8);
    return true;
}

void CreateHueRamp(CDIBPtr* out, int width, int height) {
    *out = width > 0 && height > 0 ? GetDIBManager()->CreateDIB(width, height, 24) : CDIBPtr();
    if (out->IsNull())
        return;
    // Only the first row is computed, the others are copies of it. Hue is x / width, so 1.0 is not
    // reached: at width 360 the last column has 359/360.
    const CDIB& ramp = **out;
    uint8_t* first = ramp.GetScanLine(0);
    for (int x = 0; x < width; ++x) {
        uint8_t r = 0, g = 0, b = 0;
        HSLToRGB(float(x) / float(width), 1.0f, 0.5f, &r, &g, &b);
        first[3 * x] = b, first[3 * x + 1] = g, first[3 * x + 2] = r;
    }
    for (int y = 1; y < height; ++y)
        std::memcpy(ramp.GetScanLine(y), first, size_t(width) * 3);
}
