/*
 * Adjusts the exposure of one picture by the method of the tab chosen in the settings: levels,
 * automatic contrast, curves or the brightness tone. Apply first decides whether the pixel format
 * can be adjusted directly; if not, it adjusts a working copy and converts the result back to the
 * source's format. Adjust then picks the renderer for the tab, and the curves tab builds its
 * lookup tables in caches owned by the settings record.
 */
#include "BatchOperations/BatchFilterExposure.h"

#include "BatchOperations/BatchExposure.h"
#include "BrightnessOperation/BrightnessRender.h"
#include "CurvesOperation/CurvesRender.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/OperationNames.h"
#include "LevelsOperation/LevelsRender.h"

namespace {

RECT Whole(const CDIBPtr& image) { return {0, 0, image->GetWidth(), image->GetHeight()}; }

CDIBPtr AdjustCurves(const CDIBPtr& image, CBatchExposure& exposure, PixelProgressFunc progress, void* context,
                     int32_t warning) {
    const int32_t width = exposure.GetControlWidth(), height = exposure.GetControlHeight();
    // One table entry for each value of a channel: 16 bits a channel at 64 bits a pixel, 8 bits
    // otherwise.
    const int32_t levels = image->GetBitCount() == 64 ? 65536 : 256;
    // The tables live in the settings, which a settings page may change meanwhile.
    const auto lock = exposure.LockCurves();
    // These will point into the curve caches of the record, so the lock has to last until
    // RenderCurveTables has returned, not just to the end of the loop.
    const int32_t* tables[4] = {};
    for (int32_t i = CBatchExposure::kRGB; i <= CBatchExposure::kBlue; ++i) {
        // A local copy, so the default below never reaches the settings. Heights count downward
        // from the top: the straight line runs from the bottom left, (0, height), to the top
        // right, (width, 0).
        BatchCurvePoints points = exposure.GetCurvePoints(i);
        // Fewer than two points make no curve: the straight default leaves the channel as it is.
        if (points.size() < 2) points = {{0, height}, {width, 0}};
        CBatchCubicCurve& curve = exposure.GetCurveCache(i);
        curve.Compute(width, height, levels, points);
        tables[i] = curve.GetTable();
        // One missing table fails the whole picture rather than leaving a channel out.
        if (!tables[i]) return {};
    }
    return RenderCurveTables({tables[0], tables[1], tables[2], tables[3]}, image, Whole(image), {},
                             {progress, context}, warning);
}

CDIBPtr Adjust(const CDIBPtr& image, CBatchExposure& exposure, PixelProgressFunc progress, void* context) {
    const int32_t warning = exposure.GetWarningInEffect();
    switch (exposure.GetCurrentTab()) {
    case CBatchExposure::kTabLevel: {
        LevelsState levels;
        ReadBatchLevels(exposure, levels);
        return RenderLevels(levels, image, Whole(image), {}, {progress, context}, warning);
    }
    case CBatchExposure::kTabAutoExposure: {
        const double amount = exposure.GetAutoAmount();
        const bool colour = exposure.GetAutoOption() == CBatchExposure::kAutoContrastAndColor;
        // 8-bit grey has routines of its own, which are called without the warning.
        if (image->GetPixelFormat() == PF_GRAY8)
            return (colour ? AutoContrastColorGreyDIB(image, amount, amount, progress, context)
                           : AutoContrastGreyDIB(image, amount, amount, progress, context))
                .GetDIB();
        return (colour ? AutoContrastColorDIB(image, amount, amount, nullptr, progress, context, warning)
                       : AutoContrastDIB(image, amount, amount, nullptr, progress, context, warning))
            .GetDIB();
    }
    case CBatchExposure::kTabCurve:
        return AdjustCurves(image, exposure, progress, context, warning);
    // Also takes any tab value not named above.
    default: {
        BrightnessTone tone;
        // Exposure is kept in hundredths, so 150 becomes 1.5; the other values pass undivided.
        tone.exposure = exposure.GetExposure() / 100.0;
        tone.brightness = exposure.GetBrightness();
        tone.contrast = exposure.GetContrast();
        tone.gamma = exposure.GetGammaValue();
        tone.fillLight = exposure.GetFillLight();
        return RenderBrightnessTone(tone, image, Whole(image), {}, {progress, context}, warning);
    }
    }
}

}  // namespace

int32_t CBatchFilterExposure::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, const SIZE*, PixelProgressFunc progress, void* progressContext,
                                    CBatchProOperation* settings, DirEntryRefCountPtr, const CBrowserOptions*) {
    // Not const like the records of the other filters, because the curves tab locks the record and
    // recomputes its caches.
    auto* exposure = dynamic_cast<CBatchExposure*>(settings);
    if (source.IsNull() || !source->GetBits() || !exposure) return 0;
    // The tone routines take 8, 24 and 64 bits a pixel and the curves 24 and 64 only; anything
    // else is adjusted as its RGB working copy (16-bit grey as 48-bit) and converted back.
    const int32_t format = source->GetPixelFormat(), bits = source->GetBitCount();
    const bool curves = exposure->GetCurrentTab() == CBatchExposure::kTabCurve;
    // An 8-bit picture is therefore adjusted directly for levels but goes through the working copy
    // for curves; 16-bit grey takes the copy on every tab.
    if (format != PF_GRAY16 && (!curves || bits == 24 || bits == 64)) {
        target = Adjust(source, *exposure, progress, progressContext);
        return target.IsNull() ? 0 : 1;
    }
    CImagePtr working;
    ToWorkingFormat(working, source, progress, progressContext);
    // A working copy still in the source's format would bring Adjust the very pixels this branch
    // is meant to keep from it.
    if (working.IsNull() || working->GetPixelFormat() == format) return 0;
    const CDIBPtr adjusted = Adjust(working.GetDIB(), *exposure, progress, progressContext);
    if (adjusted.IsNull()) return 0;
    CImagePtr back;
    // The source's palette and colour count go along for formats that index into a palette.
    ConvertDIBFormat(back, adjusted, format, progress, progressContext, source->GetPalette(), source->GetNumColors());
    // From here on target is set only with a picture in the source's format; the failures before
    // it leave target untouched.
    if (back.IsNull() || back->GetPixelFormat() != format) return 0;
    target = back.GetDIB();
    return 1;
}
