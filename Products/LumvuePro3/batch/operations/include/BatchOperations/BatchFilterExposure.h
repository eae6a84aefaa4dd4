// The exposure batch filter: brightness, levels, automatic exposure or curves by the exposure
// settings' current tab, with the clipping warning only where a settings page asked for it.
#pragma once

#include "BatchOperations/BatchBaseFilter.h"

class CBatchFilterExposure : public CBatchBaseFilter {
public:
    CBatchFilterExposure() = default;
    ~CBatchFilterExposure() override = default;

    // Uses the source, the target, the progress function and `settings`, which must be a
    // CBatchExposure; a tab outside 12 to 14 is the brightness tab. A 16-bit grey image, and for
    // the curves any image but 24- and 48-bit RGB, is adjusted as its RGB working copy (16-bit
    // grey as 48-bit) and comes back in its own format.
    // The curve tables are built in the settings' caches under their lock.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterExposure>(); }
};
