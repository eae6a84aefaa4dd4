// CVibrance recomputes every coloured pixel in hue, saturation and lightness: vibrance raises the
// saturation of weakly saturated pixels most (or lowers all in proportion), sparing skin and lip
// hues, and three tables indexed by hue then change saturation, hue and lightness of each hue
// range on its own. The colour pages run it for their previews and results.
#pragma once

#include "Effects/HueWeightTables.h"
#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

class CVibrance : public CImageFilter {
public:
    CVibrance() { m_supportedFormats = {40, 48}; }
    ~CVibrance() override;

    // 24-bit sources with 8-bit channels and 64-bit sources with 16-bit channels. Empty for
    // another depth, a failed image, HSL conversion or weight table, or a cancel (never a result
    // with rows left out). The HSL triples of the source are kept by the filter, so a run that
    // changes only the record skips the conversion.
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    // The pixel loop from `source` into `result` (both of the source's size and depth); false on
    // a failure or a cancel, the result then being partly written.
    bool AdjustHueRanges(const CDIBPtr& source, const CDIBPtr& result, const CVibranceParams& params);

private:
    HueWeightTables m_weights;
};
