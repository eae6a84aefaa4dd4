// The detail batch filters: local contrast enhancement, noise removal and sharpening. The last
// two depend on the scale of the picture they get (the preview's reduced copy or the full-size
// image), so their `UsesScale` is 1.
#pragma once

#include <optional>

#include "BatchOperations/BatchBaseFilter.h"
#include "BatchOperations/BatchDetail.h"
#include "Develop/LCELightCurve.h"
#include "Develop/LocalContrastEnhancement.h"
#include "Develop/PyramidNoiseRemoval.h"
#include "Develop/UnsharpMask.h"

class CBatchNoiseRemoval;

// Local contrast enhancement with the settings' curves, or with the compressions it works out
// from the picture's local histograms (its automatic settings, kept until `ResetAuto`, which the
// engine calls before every file and the batch page whenever its preview's picture changes).
class CBatchFilterLCE : public CBatchBaseFilter {
public:
    CBatchFilterLCE() = default;
    ~CBatchFilterLCE() override = default;

    // The curve level of a side: 0 when it is off; else v / 100 up to 1 and four times steeper
    // above (150 gives 3, 200 gives 5).
    static double CurveLevel(int32_t enable, int32_t level);
    // A compression the light curve suggests, as the settings store it: 100 × its square root,
    // rounded half away from zero; 0 for no suggestion.
    static int32_t StoredCompression(double suggested);

    // Uses the source, the target, the progress function and `settings`, which must be a
    // CBatchLCE and stays as it is; with its UseAutoSettings set, the picture is enhanced with the
    // automatic values in place of the record's compressions, levels and colour boost.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    // The automatic settings of the last picture; the defaults until one was analysed.
    CBatchProOperation* GetAutoSettings() override { return &m_autoSettings; }
    // The next picture is analysed afresh, its level maps made anew.
    void Invalidate() override { m_autoStale = true; }
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterLCE>(); }

private:
    CLocalContrastEnhancement m_filter;
    CLCELightCurve m_curve;
    CBatchLCE m_autoSettings;
    bool m_autoStale = true;
};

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
