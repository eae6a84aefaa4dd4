/*
 * Enhances local contrast, removes noise and sharpens one picture of a batch run. The contrast
 * filter keeps its maps, histograms, curves and automatic settings in members, filled in a fixed
 * order within Apply, while noise removal builds a new filter for the chosen option. Sharpening
 * measures its radius at the scale of the picture before it decides whether there is anything to
 * render. Apply changes members in the contrast and sharpening filters, so one such object can
 * serve only one picture at a time.
 */
#include "BatchOperations/BatchFilterDetail.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Develop/MedianFilter.h"
#include "ImageLib/DIBManager.h"

namespace {

// The median's neighbourhood for an option: square 0, plus 1, X 2.
constexpr int32_t kSquareShape = 0, kPlusShape = 1, kXShape = 2;

// Serves the three median options of the noise removal, which differ only in the shape passed as
// the mode.
CDIBPtr Median(const CDIBPtr& source, int32_t shape, PixelProgressFunc progress, void* context) {
    CMedianParams params;
    params.mode = shape;
    params.progressFunc = progress;
    params.progressData = context;
    CMedian filter;
    return filter.Run(source, params);
}

// The level maps' colour priority and min-max method, and the curve bands, as the editor's local
// contrast pages use them.
constexpr int kLevelMethod = 1, kMinMaxMode = 2, kNoStretch = 0, kCurveBands = 5;
// The clip fractions the automatic curves aim at: brightening may clip more than darkening.
constexpr double kBrighteningPrecision = 0.01, kDarkeningPrecision = 0.001;
// The automatic settings besides the two compressions.
constexpr int32_t kAutoLevel = 100, kAutoColorBoost = 67;

}  // namespace

// Turns a level in percent into a curve strength with two slopes that meet at 1.0: up to 100 it is
// a plain fraction, above that it climbs four times as fast. Level 50 gives 0.5, 100 gives 1.0 and
// 150 gives 3.0. A side that is switched off gives 0 whatever its level.
double CBatchFilterLCE::CurveLevel(int32_t enable, int32_t level) {
    if (!enable) return 0.0;
    const double x = level / 100.0;
    return x <= 1.0 ? x : (x - 1.0) * 4.0 + 1.0;
}

int32_t CBatchFilterLCE::StoredCompression(double suggested) {
    // The curve answers -1 without histograms: no suggestion rather than a NaN.
    if (!(suggested > 0.0)) return 0;
    return int32_t(std::lround(100.0 * std::sqrt(suggested)));
}

// The steps depend on each other: the maps come first, the histograms are made from them, the
// curve object takes the histograms, and only then can it suggest compressions or build curves.
// Run comes last, with those curves and the radius the maps were prepared for.
int32_t CBatchFilterLCE::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t, int32_t, int32_t,
                               const SIZE*, PixelProgressFunc progress, void* progressContext,
                               CBatchProOperation* settings, DirEntryRefCountPtr, const CBrowserOptions*) {
    const auto* lce = dynamic_cast<const CBatchLCE*>(settings);
    if (source.IsNull() || !source->GetBits() || !lce) return 0;
    // The maps are keyed on their radius and size, not on the pixels: another picture of the same
    // size comes with stale automatic settings, and then they are made anew.
    m_filter.SetKeepState(m_autoStale ? 0 : 1);
    // Half the shorter side, so 6000 × 4000 gives 2000. The same value serves as smallest and
    // largest radius here and in the parameters of Run; change them together.
    const int32_t radius = std::min(source->GetWidth(), source->GetHeight()) / 2;
    if (!m_filter.PrepareMinMax(source, radius, radius, kLevelMethod, kMinMaxMode, kNoStretch, progress,
                                progressContext) ||
        !m_filter.CreateMinMaxHistograms(source))
        return 0;
    m_curve.SetHistograms(m_filter.GetWhiteHistogram(), m_filter.GetBlackHistogram());
    // This happens even when the record does not ask for automatic settings.
    if (m_autoStale) {
        m_autoSettings.SetDefaults();
        m_autoSettings.SetBrighteningCompression(
            StoredCompression(m_curve.GetAutomaticBrighteningCompression(kBrighteningPrecision)));
        m_autoSettings.SetDarkeningCompression(
            StoredCompression(m_curve.GetAutomaticDarkeningCompression(kDarkeningPrecision)));
        m_autoSettings.SetBrighteningLevel(kAutoLevel);
        m_autoSettings.SetDarkeningLevel(kAutoLevel);
        m_autoSettings.SetColorBoost(kAutoColorBoost);
        // Cleared only after the new values are stored: a failed preparation returns earlier and
        // leaves the flag set, so the next call tries again.
        m_autoStale = false;
    }
    // The engine's workers share one record per run, so the automatic values go into a copy: each
    // picture is enhanced with its own, and no worker writes what another reads.
    CBatchLCE values;
    values.CopyFrom(lce);
    // Five values are replaced. The two enable switches are not among them, so a side that is
    // switched off still gets level 0 from CurveLevel.
    if (lce->GetUseAutoSettings()) {
        values.SetDarkeningCompression(m_autoSettings.GetDarkeningCompression());
        values.SetBrighteningCompression(m_autoSettings.GetBrighteningCompression());
        values.SetDarkeningLevel(m_autoSettings.GetDarkeningLevel());
        values.SetBrighteningLevel(m_autoSettings.GetBrighteningLevel());
        values.SetColorBoost(m_autoSettings.GetColorBoost());
    }
    // The inverse of StoredCompression: a setting of 50 becomes a strength of 0.25.
    const auto strength = [](int32_t compression) { return (compression / 100.0) * (compression / 100.0); };
    m_curve.BuildAutomaticBrighteningCurve(strength(values.GetBrighteningCompression()), kBrighteningPrecision,
                                           CurveLevel(values.GetBrighteningEnable(), values.GetBrighteningLevel()),
                                           kCurveBands);
    m_curve.BuildAutomaticDarkeningCurve(strength(values.GetDarkeningCompression()), kDarkeningPrecision,
                                         CurveLevel(values.GetDarkeningEnable(), values.GetDarkeningLevel()), kCurveBands);
    // A std::array of doubles starts out indeterminate, so the fill gives each entry a defined
    // value before the curves are read into it.
    std::array<double, 256> brightening, darkening;
    brightening.fill(1.0);
    darkening.fill(1.0);
    m_curve.GetBrighteningCurve(brightening.data());
    m_curve.GetDarkeningCurve(darkening.data());

    CLCEParams params;
    // The parameters hold bare pointers into the two local arrays, which therefore have to outlive
    // the call to Run.
    params.brighteningCurve = brightening.data();
    params.darkeningCurve = darkening.data();
    params.maxRadius = radius;
    params.minRadius = radius;
    params.amount = values.GetColorBoost();
    params.showClipping = lce->GetExposureWarningInEffect();
    params.progressFunc = progress;
    params.progressData = progressContext;
    target = m_filter.Run(source, params);
    return target.IsNull() ? 0 : 1;
}

// Strengths go from percent to fractions, and the scale becomes a ratio: 1 over 4 gives 0.25,
// where a division of integers would give 0. A numerator or denominator of zero or less yields no
// parameters, which Apply reports as a failure.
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
    // Only the hybrid option takes the scale into account; the others ignore it. An option not
    // listed here fails and leaves target alone.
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

// Rounds the scaled radius to the nearest whole pixel: 100 at 1/8 is 12.5 and gives 13, while 3 at
// 1/8 is 0.375 and gives 0. A scale that is not positive gives -1, to keep it apart from 0, which
// is a valid answer.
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
    // This radius only chooses between failing, copying and sharpening. RenderUnsharp receives the
    // unscaled settings together with the scale, so passing it this value as well would scale
    // twice.
    const int32_t radius = ScaledRadius(sharpness->GetRadius(), scaleNumerator, scaleDenominator);
    if (radius < 0) return 0;
    if (radius == 0) {
        // Too fine to show at this scale: the picture passes unchanged, as its own copy.
        const CDIBManagerPtr manager = GetDIBManager();
        target = manager ? manager->CopyDIB(source) : CDIBPtr();
        return target.IsNull() ? 0 : 1;
    }
    // Each picture of a run is another source, so the mask's blur is never kept between them.
    target = RenderUnsharp(m_unsharpMask, false, source, ReadBatchSharpness(*sharpness), scaleNumerator,
                           scaleDenominator, progress, progressContext);
    return target.IsNull() ? 0 : 1;
}
