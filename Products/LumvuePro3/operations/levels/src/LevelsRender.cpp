/*
 * Picks the records for the current mode, scaled to the source's depth, and passes them to the
 * matching tone routine, leaving region and scale unused.
 */
#include "LevelsOperation/LevelsRender.h"

#include "ImageOps/ToneOps.h"

CDIBPtr RenderLevels(const LevelsState& settings, const CDIBPtr& source, const RECT&, OperationScale,
                     OperationProgress progress, int clipWarning) {
    if (source.IsNull() || !source->GetBits() || !kLevelsRow.formats.Takes(source->GetPixelFormat())) return {};
    // 48-bit sources count their levels to 65,535.
    const bool sixteen = source->GetPixelFormat() == PF_RGB48;
    CImagePtr result;
    // Selecting one colour still applies all three colour records; the luminance record is left
    // out then, and the reverse holds in luminance mode.
    if (settings.channel == kLevelsLuminance)
        ApplyLevels(result, source, settings.Record(kLevelsLuminance, sixteen), progress.callback, progress.context,
                    clipWarning);
    else
        ApplyLevelsRGB(result, source, settings.Record(kLevelsRed, sixteen), settings.Record(kLevelsGreen, sixteen),
                       settings.Record(kLevelsBlue, sixteen), progress.callback, progress.context, clipWarning);
    return result.IsNull() ? CDIBPtr() : result.GetDIB();
}
