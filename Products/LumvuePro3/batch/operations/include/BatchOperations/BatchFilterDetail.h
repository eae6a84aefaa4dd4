// The detail batch filters: noise removal and sharpening. Both depend on the scale of the
// picture they get (the preview's reduced copy or the full-size image), so `UsesScale` is 1.
#pragma once

#include <optional>

#include "BatchOperations/BatchBaseFilter.h"
#include "Develop/PyramidNoiseRemoval.h"
#include "Develop/UnsharpMask.h"

class CBatchNoiseRemoval;

// By the noise removal's option: the median over an X, a plus or a square, the hybrid pyramid
// removal at the picture's scale, or despeckle.
class CBatchFilterNoiseRemoval : public CBatchBaseFilter {
public:
    CBatchFilterNoiseRemoval() = default;
    ~CBatchFilterNoiseRemoval() override = default;

    // The pyramid removal's record: the scale ratio as its scale, amount and colour noise
    // reduction in hundredths; nothing for a ratio that is not positive.
    static std::optional<CPyramidNoiseRemovalParams> HybridParamsOf(const CBatchNoiseRemoval& settings,
                                                                    int32_t scaleNumerator, int32_t scaleDenominator);

    int32_t UsesScale() const override { return 1; }
    // Uses the source, the target, the scale ratio (hybrid only), the progress function and
    // `settings`, which must be a CBatchNoiseRemoval; an option outside 0 to 4 gives no result.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterNoiseRemoval>(); }
};

// The unsharp mask with the sharpness settings, its radius scaled to the picture.
class CBatchFilterSharpness : public CBatchBaseFilter {
public:
    CBatchFilterSharpness() = default;
    ~CBatchFilterSharpness() override = default;

    // Radius × scale ratio + 0.5, truncated; -1 for a ratio that is not positive.
    static int32_t ScaledRadius(int32_t radius, int32_t scaleNumerator, int32_t scaleDenominator);

    int32_t UsesScale() const override { return 1; }
    // Uses the source, the target, the scale ratio, the progress function and `settings`, which
    // must be a CBatchSharpness. A scaled radius of 0 gives a plain copy of the source.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterSharpness>(); }

private:
    // Made once with the object and run for every image, its buffers dropped after each.
    CUnsharpMask m_unsharpMask;
};
