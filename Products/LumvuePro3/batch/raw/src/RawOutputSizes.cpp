/*
 * Turns a picture's size and a chosen unit into the numbers an output-size field needs: side
 * ranges, pixels per unit, decimals and step. Each function works from its arguments alone, and an
 * unknown unit falls back to whole pixels with a factor of 1.
 */
#include "BatchRaw/RawOutputSizes.h"

#include <cmath>
#include <cstdio>

#include "BatchRaw/ProcessingOptions.h"
#include "Win/TextCodec.h"

SlotRanges SlotPixelRanges(double imageWidth, double imageHeight) {
    // A missing size counts as square, which also avoids a division by zero.
    const double a = imageWidth > 0 && imageHeight > 0 ? imageWidth / imageHeight : 1.0;
    // The ratio keeps both sides in bounds together: at 3:2 the width starts at 1.5 × kMinSide,
    // where the height is just kMinSide.
    if (a > 1) return {kMinSide * a, kMaxSide, kMinSide, kMaxSide / a};
    return {kMinSide, kMaxSide * a, kMinSide / a, kMaxSide};
}

double SlotUnitFactor(int32_t units, int32_t dpi) {
    switch (units) {
        case ProcessingOptions::kInches: return dpi;
        case ProcessingOptions::kCentimetres: return dpi * 0.393700787;
        case ProcessingOptions::kMillimetres: return dpi * 0.0393700787;
        default: return 1;
    }
}

int SlotUnitDecimals(int32_t units) {
    switch (units) {
        case ProcessingOptions::kInches: return 2;
        case ProcessingOptions::kCentimetres: return 1;
        default: return 0;
    }
}

double SlotUnitStep(int32_t units) {
    switch (units) {
        case ProcessingOptions::kInches: return 0.25;
        case ProcessingOptions::kCentimetres: return 0.5;
        default: return 1;
    }
}

std::wstring FormatSlotSize(double value, int32_t units) {
    // snprintf follows the C locale only while the process keeps it; the program never changes
    // LC_NUMERIC.
    char text[64];
    std::snprintf(text, sizeof text, "%5.*f", SlotUnitDecimals(units), value);
    return win::Utf8ToWide(text);
}

int32_t OutputHeightForWidth(float width, int32_t imageWidth, int32_t imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return 0;
    // 6000 × 4000 at width 800 gives 533.33, rounded up to 534.
    const float height = width * (float(imageHeight) / float(imageWidth));
    return int32_t(std::ceil(height));
}
