#include "BatchOperations/BatchFilterDetail.h"

#include "BatchOperations/BatchDetail.h"
#include "Develop/MedianFilter.h"
#include "ImageLib/DIBManager.h"

namespace {

// The median's neighbourhood for an option: square 0, plus 1, X 2.
constexpr int32_t kSquareShape = 0, kPlusShape = 1, kXShape = 2;

CDIBPtr Median(const CDIBPtr& source, int32_t shape, PixelProgressFunc progress, void* context) {
    CMedianParams params;
    params.mode = shape;
    params.progressFunc = progress;
    params.progressData = context;
    CMedian filter;
    return filter.Run(source, params);
}

}  // namespace

std::optional<CPyramidNoiseRemovalParams> CBatchFilterNoiseRemoval::HybridParamsOf(const CBatchNoiseRemoval& settings,
                                                                                   int32_t scaleNumerator,
                                                                                   int32_t scaleDenominator) {
    if (scaleNumerator <= 0 || scaleDenominator <= 0) return std::nullopt;
    CPyramidNoiseRemovalParams params;
    params.scale = double(scaleNumerator) / scaleDenominator;
    params.luminanceStrength = settings.GetAmount() / 100.0;
    params.colourStrength = settings.GetColorNoiseReduction() / 100.0;
    return params;
}

int32_t CBatchFilterNoiseRemoval::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator,
                                        int32_t scaleDenominator, int32_t, int32_t, int32_t, const SIZE*,
                                        PixelProgressFunc progress, void* progressContext,
                                        CBatchProOperation* settings, DirEntryRefCountPtr, const CBrowserOptions*) {
    const auto* noise = dynamic_cast<const CBatchNoiseRemoval*>(settings);
    if (source.IsNull() || !source->GetBits() || !noise) return 0;
    switch (noise->GetOption()) {
    case CBatchNoiseRemoval::kX: target = Median(source, kXShape, progress, progressContext); break;
    case CBatchNoiseRemoval::kPlus: target = Median(source, kPlusShape, progress, progressContext); break;
    case CBatchNoiseRemoval::kSquare: target = Median(source, kSquareShape, progress, progressContext); break;
    case CBatchNoiseRemoval::kHybrid: {
        std::optional<CPyramidNoiseRemovalParams> params = HybridParamsOf(*noise, scaleNumerator, scaleDenominator);
        if (!params) return 0;
        params->progressFunc = progress;
        params->progressData = progressContext;
        CPyramidNoiseRemoval filter;
        target = filter.Run(source, *params);
        break;
    }
    case CBatchNoiseRemoval::kDespeckle: {
        CDespeckleParams params;
        params.progressFunc = progress;
        params.progressData = progressContext;
        CDespeckle filter;
        target = filter.Run(source, params);
        break;
    }
    default: return 0;
    }
    return target.IsNull() ? 0 : 1;
}

int32_t CBatchFilterSharpness::ScaledRadius(int32_t radius, int32_t scaleNumerator, int32_t scaleDenominator) {
    if (scaleNumerator <= 0 || scaleDenominator <= 0) return -1;
    return int32_t(double(radius) * scaleNumerator / scaleDenominator + 0.5);
}

int32_t CBatchFilterSharpness::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator,
                                     int32_t scaleDenominator, int32_t, int32_t, int32_t, const SIZE*,
                                     PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                                     DirEntryRefCountPtr, const CBrowserOptions*) {
    const auto* sharpness = dynamic_cast<const CBatchSharpness*>(settings);
    if (source.IsNull() || !source->GetBits() || !sharpness) return 0;
    const int32_t radius = ScaledRadius(sharpness->GetRadius(), scaleNumerator, scaleDenominator);
    if (radius < 0) return 0;
    if (radius == 0) {
        // Too fine to show at this scale: the picture passes unchanged, as its own copy.
        const CDIBManagerPtr manager = GetDIBManager();
        target = manager ? manager->CopyDIB(source) : CDIBPtr();
        return target.IsNull() ? 0 : 1;
    }
    CUnsharpMaskParams params;
    params.amount = sharpness->GetAmount();
    params.radius = radius;
    params.threshold = sharpness->GetThreshold();
    params.softThreshold = sharpness->GetSoftenThreshold();
    params.progressFunc = progress;
    params.progressData = progressContext;
    m_unsharpMask.SetKeepState(0);
    target = m_unsharpMask.Run(source, params);
    return target.IsNull() ? 0 : 1;
}
