/*
 * Carries out the colour cast, saturation, channel mixing and sepia steps of a batch run on one
 * picture. An Apply narrows the generic settings to its own record type, fills a parameter block
 * from it and runs a filter made for that call, so nothing is carried over to the next picture. It
 * answers 1 with a picture in target, or 0 when the record is of another type, the source has no
 * pixels or the filter returns nothing.
 */
#include "BatchOperations/BatchFilterColor.h"

#include "BatchOperations/BatchColor.h"
#include "Develop/ColorFilters.h"
#include "Develop/ColorTemperature.h"
#include "ImageLib/BasicFilters.h"

namespace {

CDIBPtr CastPass(const CDIBPtr& image, int32_t strength, const uint8_t bgr[3], PixelProgressFunc progress,
                 void* context) {
    CColorCastParams params;
    params.strength = strength;
    params.blue = bgr[0], params.green = bgr[1], params.red = bgr[2];
    params.progressFunc = progress;
    params.progressData = context;
    CColorCast filter;
    return filter.Run(image, params);
}

}  // namespace

// Any tab but saturation runs two cast passes, the second on the result of the first: the chosen
// cast colour, then the colour TintToColor makes of the tint. If the first pass fails, target
// keeps what it held.
int32_t CBatchFilterColor::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t, int32_t,
                                 int32_t, const SIZE*, PixelProgressFunc progress, void* progressContext,
                                 CBatchProOperation* settings, DirEntryRefCountPtr, const CBrowserOptions*) {
    const auto* color = dynamic_cast<const CBatchColor*>(settings);
    if (source.IsNull() || !source->GetBits() || !color) return 0;
    if (color->GetCurrentTab() == CBatchColor::kTabSaturation) {
        CSaturationParams params;
        params.amount = color->GetSaturation();
        CSaturation filter;
        target = filter.Run(source, params);
        return target.IsNull() ? 0 : 1;
    }
    // The bytes go in blue, green, red order, as CastPass reads them. The casts keep the low eight
    // bits only, so 256 would turn into 0.
    const uint8_t cast[3] = {uint8_t(color->GetCastBlue()), uint8_t(color->GetCastGreen()),
                             uint8_t(color->GetCastRed())};
    const CDIBPtr corrected = CastPass(source, color->GetStrength(), cast, progress, progressContext);
    if (corrected.IsNull()) return 0;
    uint8_t tint[3];
    TintToColor(color->GetTint(), tint);
    target = CastPass(corrected, color->GetStrength(), tint, progress, progressContext);
    return target.IsNull() ? 0 : 1;
}

int32_t CBatchFilterChannelMixer::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t, int32_t,
                                        int32_t, const SIZE*, PixelProgressFunc progress, void* progressContext,
                                        CBatchProOperation* settings, DirEntryRefCountPtr, const CBrowserOptions*) {
    const auto* mixer = dynamic_cast<const CBatchChannelMixer*>(settings);
    if (source.IsNull() || !source->GetBits() || !mixer) return 0;
    CChannelMixerParams params;
    params.red = mixer->GetRed();
    params.green = mixer->GetGreen();
    params.blue = mixer->GetBlue();
    params.constant = mixer->GetBrightness();
    params.progressFunc = progress;
    params.progressData = progressContext;
    CChannelMixer filter;
    target = filter.Run(source, params);
    return target.IsNull() ? 0 : 1;
}

// The record is checked for its type only and no value is read from it: hue and saturation are
// constants of the class.
int32_t CBatchFilterSepia::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t, int32_t, int32_t,
                                 const SIZE*, PixelProgressFunc, void*, CBatchProOperation* settings,
                                 DirEntryRefCountPtr, const CBrowserOptions*) {
    if (source.IsNull() || !source->GetBits() || !dynamic_cast<const CBatchSepia*>(settings)) return 0;
    CColorizeParams params;
    params.hue = kHue;
    params.saturation = kSaturation;
    CColorize filter;
    target = filter.Run(source, params);
    return target.IsNull() ? 0 : 1;
}
