// The vignette batch filter: runs the vignette image filter with a vignette operation's settings
// on one image.
#pragma once

#include "BatchOperations/BatchBaseFilter.h"
#include "BatchOperations/BatchVignette.h"
#include "Effects/Vignette.h"
#include "ImageLib/EffectParams.h"

class CBatchFilterVignette : public CBatchBaseFilter {
public:
    CBatchFilterVignette() = default;
    ~CBatchFilterVignette() override = default;

    // The image filter's record for these settings: the outline only with the page flag set, the
    // colour from the low eight bits of each component, and the caller's progress function.
    static CVignetteParams ParamsOf(const CBatchVignette& settings, PixelProgressFunc progress, void* context);

    // Uses the source, the target, the progress function and `settings`, which must be a
    // CBatchVignette. Nothing of the previous image is reused. When the image filter gives no
    // image the target is emptied and the answer is 0.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterVignette>(); }

private:
    CVignette m_vignette;
};
