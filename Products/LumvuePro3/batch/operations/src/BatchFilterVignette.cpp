/*
 * Copies the vignette settings into the effect's numbered parameters and runs the effect on the
 * source image, with the caller's progress function passed along. Apply puts the result into the
 * target and returns 1, or 0 on failure.
 */
#include "BatchOperations/BatchFilterVignette.h"

CVignetteParams CBatchFilterVignette::ParamsOf(const CBatchVignette& settings, PixelProgressFunc progress,
                                               void* context) {
    CVignetteParams params;
    params.value1 = settings.GetHorizontal();
    params.value2 = settings.GetVertical();
    params.value3 = settings.GetClear();
    params.value4 = settings.GetTransition();
    params.value5 = settings.GetRound();
    params.value6 = settings.GetOutlineInEffect();
    // The colour is packed with red in the low byte: red 255, green 128, blue 0 gives 255 + 128 *
    // 256 = 33023.
    params.value7 = (settings.GetFilterRed() & 0xFF) + (settings.GetFilterGreen() & 0xFF) * 256 +
                    (settings.GetFilterBlue() & 0xFF) * 65536;
    params.value8 = settings.GetOperation();
    params.value10 = settings.GetSetting();
    params.progressFunc = progress;
    params.progressData = context;
    return params;
}

int32_t CBatchFilterVignette::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, const SIZE*, PixelProgressFunc progress, void* progressContext,
                                    CBatchProOperation* settings, DirEntryRefCountPtr, const CBrowserOptions*) {
    const auto* vignette = dynamic_cast<const CBatchVignette*>(settings);
    // A refusal here leaves the target as it was, whereas a failed run below leaves it null.
    if (source.IsNull() || !source->GetBits() || !vignette) return 0;
    // The effect images of the previous image never serve this one.
    m_vignette.SetKeepState(0);
    target = m_vignette.Run(source, ParamsOf(*vignette, progress, progressContext));
    return target.IsNull() ? 0 : 1;
}
