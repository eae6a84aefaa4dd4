/*
 * Counts the samples of an image into four arrays, which the object owns and keeps for reuse. The
 * overload taking an image passes its header and bits to the other one, which sizes the arrays,
 * records the dimensions and picks a counting function by pixel format.
 */
#include "Effects/ImageHistogram.h"

#include "ImageLib/HistogramCounting.h"

#include <cstring>
#include <new>

void ImageHistogram::Reset() {
    for (int32_t** array : {&red, &green, &blue, &luminance}) {
        delete[] *array;
        *array = nullptr;
    }
    m_bins = 0;
}

bool ImageHistogram::Allocate(int bins) {
    if (bins <= 0)
        return false;
    // All four arrays share m_bins as their length, so a new bin count frees them together. With
    // an unchanged count they are kept with their old contents.
    if (bins != m_bins) {
        Reset();
        m_bins = bins;
    }
    // Only missing arrays are created, zero-filled. After a failure the ones already made stay,
    // and a later call adds the rest.
    for (int32_t** array : {&red, &green, &blue, &luminance})
        if (!*array && !(*array = new (std::nothrow) int32_t[size_t(bins)]()))
            return false;
    return true;
}

bool ImageHistogram::IsValid(int imageWidth, int imageHeight, bool ignoreSize) const {
    return red && green && blue && luminance && (ignoreSize || (width == imageWidth && height == imageHeight));
}

bool ImageHistogram::Compute(const CDIBPtr& image, PixelProgressFunc progress, void* context) {
    if (image.IsNull() || !image->GetBitmapInfo())
        return false;
    return Compute(&image->GetBitmapInfo()->bmiHeader, image->GetBits(), progress, context);
}

bool ImageHistogram::Compute(const BITMAPINFOHEADER* header, const uint8_t* bits, PixelProgressFunc progress,
                             void* context) {
    if (!header || !bits)
        return false;
    if (!Allocate(header->biBitCount == 64 ? 65536 : 256))
        return false;
    width = header->biWidth;
    height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    const int format = GetPixelFormatOfHeader(header);
    // Grey images are counted into `luminance` alone; the colour arrays are cleared so that no
    // counts of an earlier image remain.
    if (format & 64) {
        for (int32_t* array : {red, green, blue})
            std::memset(array, 0, sizeof(int32_t) * size_t(m_bins));
        if (format == PF_GRAY8)
            return CountGreyHistogram(header, bits, luminance, progress, context) != 0;
        if (format == PF_GRAY16)
            return CountGrey16Histogram(header, bits, luminance, progress, context) != 0;
        return false;
    }
    return CountColorHistograms(header, bits, red, green, blue, luminance, progress, context) != 0;
}
