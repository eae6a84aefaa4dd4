/*
 * Finds the black and white points of an image from two clipping percentages and applies them as a
 * levels mapping to a new image. Every public function here forwards to Auto with a Kind. Auto
 * checks the depth, has Measure fill the black and white arrays, and then picks ApplyLevels for
 * one shared record or ApplyLevelsRGB for three. No state is kept between calls.
 */
#include "Develop/AutoLevels.h"
#include "ImageOps/ToneOps.h"
#include "OpsCommon.h"

#include <algorithm>

using namespace imageops;

namespace {

// Sets the two end points only; whatever else ToneLevels holds keeps its initial value.
ToneLevels Record(int black, int white) {
    ToneLevels levels;
    levels.black = black;
    levels.white = white;
    return levels;
}

// How the measured levels are applied.
enum class Kind {
    PerChannel,  // one record per channel
    OneRecord,   // the darkest channel's black and the brightest channel's white for all
    Luminance,   // black and white of the luminance for all
};

// Black and white of each channel (one channel for 8 bits, or on the luminance); false when
// measuring fails. A 64-bit image without a histogram is counted here.
bool Measure(const CDIBPtr& source, double dark, double bright, const ImageHistogram* histogram, bool luminance,
             int black[3], int white[3], PixelProgressFunc progress, void* context) {
    const BITMAPINFOHEADER* header = HeaderOf(source);
    const uint8_t* bits = source->GetBits();
    // Declared at function scope because `histogram` may point to it until the function returns.
    ImageHistogram counted;
    // Images of 8 and 24 bits measured per channel skip the count, as FindLevelsGrey and
    // FindLevelsRGB work from the pixels. A 64-bit image therefore never reaches those two.
    if (!histogram && (luminance || source->GetBitCount() == 64)) {
        if (!counted.Compute(source, progress, context))
            return false;
        histogram = &counted;
    }
    if (source->GetBitCount() == 8 || luminance) {
        // Only entry 0 is measured on this path; the other two are zeros, not levels, and must not
        // be used.
        black[1] = black[2] = 0, white[1] = white[2] = 0;
        return histogram ? FindLevelsFromHistogram(header, bits, &black[0], &white[0], histogram, dark, bright, progress,
                                                   context)
                         : FindLevelsGrey(header, bits, &black[0], &white[0], dark, bright, progress, context);
    }
    return histogram ? FindChannelLevelsFromHistogram(header, bits, &black[0], &white[0], &black[1], &white[1],
                                                      &black[2], &white[2], histogram, dark, bright, progress, context)
                     : FindLevelsRGB(header, bits, &black[0], &white[0], &black[1], &white[1], &black[2], &white[2],
                                     dark, bright, progress, context);
}

CImagePtr& Auto(CImagePtr& result, const CDIBPtr& source, double dark, double bright, const ImageHistogram* histogram,
                Kind kind, PixelProgressFunc progress, void* context, int clipMarks) {
    // Released first, so each early return below hands back an empty result. `source` must
    // therefore not refer to the handle inside `result`.
    result.Release();
    // Depth 0 stands for a source without pixels and is refused by the next test.
    const int depth = HasPixels(source) ? source->GetBitCount() : 0;
    if (depth != 8 && depth != 24 && depth != 64)
        return result;
    int black[3] = {}, white[3] = {};
    if (!Measure(source, dark, bright, histogram, kind == Kind::Luminance, black, white, progress, context))
        return result;
    // Must come before the OneRecord case: an 8-bit black of 12 is stored as {12, 0, 0}, and the
    // minimum taken there would be 0.
    if (depth == 8 || kind == Kind::Luminance)
        return ApplyLevels(result, source, Record(black[0], white[0]), progress, context, clipMarks);
    if (kind == Kind::OneRecord) {
        // Blacks 10, 20, 5 and whites 240, 250, 230 give the single record 5 to 250, so no channel
        // is clipped further than its own levels would clip it.
        const ToneLevels all = Record(*std::min_element(black, black + 3), *std::max_element(white, white + 3));
        return ApplyLevels(result, source, all, progress, context, clipMarks);
    }
    return ApplyLevelsRGB(result, source, Record(black[0], white[0]), Record(black[1], white[1]),
                          Record(black[2], white[2]), progress, context, clipMarks);
}

}  // namespace

CImagePtr& AutoLevels(CImagePtr& result, const CDIBPtr& source, double darkPercent, double brightPercent,
                      PixelProgressFunc progress, void* context) {
    // Unlike AutoLevelsEx, this form refuses 64-bit images and leaves the result empty.
    if (HasPixels(source) && source->GetBitCount() == 64) {
        result.Release();
        return result;
    }
    return Auto(result, source, darkPercent, brightPercent, nullptr, Kind::PerChannel, progress, context, 0);
}

CImagePtr& AutoLevelsEx(CImagePtr& result, const CDIBPtr& source, double darkPercent, double brightPercent,
                        const ImageHistogram* histogram, PixelProgressFunc progress, void* context, int clipMarks) {
    return Auto(result, source, darkPercent, brightPercent, histogram, Kind::PerChannel, progress, context, clipMarks);
}

CImagePtr& AutoContrastEx(CImagePtr& result, const CDIBPtr& source, double darkPercent, double brightPercent,
                          const ImageHistogram* histogram, PixelProgressFunc progress, void* context, int clipMarks) {
    return Auto(result, source, darkPercent, brightPercent, histogram, Kind::OneRecord, progress, context, clipMarks);
}

// Has no such refusal: a 64-bit source is counted in Measure, since no histogram is passed.
CImagePtr& AutoContrast(CImagePtr& result, const CDIBPtr& source, double darkPercent, double brightPercent,
                        PixelProgressFunc progress, void* context) {
    return Auto(result, source, darkPercent, brightPercent, nullptr, Kind::OneRecord, progress, context, 0);
}

CImagePtr& AutoLevelsLuminance(CImagePtr& result, const CDIBPtr& source, double darkPercent, double brightPercent,
                               const ImageHistogram* histogram, PixelProgressFunc progress, void* context,
                               int clipMarks) {
    return Auto(result, source, darkPercent, brightPercent, histogram, Kind::Luminance, progress, context, clipMarks);
}
