// The detail stage: sharpening and noise reduction, scaled with the preview's scale so that a
// preview looks like the full-size result.
#include "DevelopProcessor/DevelopProcessor.h"

#include "Develop/PyramidNoiseRemoval.h"
#include "Develop/UnsharpMask.h"
#include "Foundation/DeltaTimer.h"
#include "ImageOps/GeometryOps.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

// The crop comes first, then sharpening, then noise removal, each working on the result of the one
// before. A null image, a failed crop or a failed filter gives a null result. With nothing to do,
// the input itself is returned, so the result may share its pixels.
CDIBPtr CDevelopProcessor::ApplyDetail(const RECT& rect, const CDIBPtr& image, const CDevelopParams& p,
                                       int useProxyScale) {
    const CDevelopRunState& r = m_runState;
    wchar_t label[96];
    if (std::swprintf(label, 96, L"CDevelopProcessor::ApplyDetail(Zoom = %lf)", r.proxyScale) < 0)
        std::wcscpy(label, L"CDevelopProcessor::ApplyDetail");
    DeltaTimer timer(label);
    if (image.IsNull()) return {};
    const double scale = useProxyScale ? r.proxyScale : 1.0;
    CDIBPtr work = image;
    const bool emptyRect = rect.right <= rect.left || rect.bottom <= rect.top;
    if (!emptyRect && !(rect == image->GetRect())) {
        CImagePtr cropped;
        work = CropDIB(cropped, image, rect).GetDIB();
        if (work.IsNull()) return {};
    }
    const bool sharpen =
        p.sharpenAsShot ? (r.hasRawData && r.rawData.AsShotSharpening() != 0) : (p.sharpenActive && p.sharpenAmount);
    const bool denoise = NeedsNoiseReduction(p, r);
    // Noise removal is weighted ten times as heavy as sharpening in the progress range. With both
    // on and a range of 0 to 100, sharpening ends near 9; with only one on, it gets the whole
    // range.
    const double total = (sharpen ? 1 : 0) + (denoise ? 10 : 0);
    const double start = p.progressStart, span = p.progressEnd - p.progressStart;
    const double split = total > 0 ? start + span * (sharpen ? 1 : 0) / total : start;
    if (sharpen) {
        int amount = p.sharpenAmount, radius = p.sharpenRadius, threshold = p.sharpenThreshold;
        // As-shot sharpening ignores the sliders: a recorded strength of 25 becomes amount 75 at
        // radius 2 and threshold 5.
        if (p.sharpenAsShot) {
            radius = 2;
            threshold = 5;
            amount = r.hasRawData ? 3 * r.rawData.AsShotSharpening() : 0;
        }
        // The radius must be a whole number of at least 1, so the amount makes up for the
        // rounding. Radius 3 and amount 100 at scale 0.5 give radius 2 and amount 75.
        const int whole = std::max(1, int(std::lround(radius * scale)));
        const int scaled = int(std::lround(amount * scale * radius / whole));
        // At a small scale the amount can round to 0, and the filter is then skipped.
        if (scaled > 0) {
            CUnsharpMaskParams unsharp;
            unsharp.amount = scaled;
            unsharp.radius = whole;
            unsharp.threshold = threshold;
            unsharp.progressFunc = p.progressFunc;
            unsharp.progressData = p.progressData;
            unsharp.progressStart = start;
            unsharp.progressEnd = split;
            CUnsharpMask filter;
            work = filter.Run(work, unsharp);
            if (work.IsNull()) return {};
        }
    }
    if (denoise) {
        double luma = p.noiseLuma, colour = p.noiseColor;
        // As-shot noise removal touches colour only, with the recorded number read as hundredths:
        // 25 gives 0.25.
        if (p.noiseAsShot) {
            luma = 0;
            colour = r.hasRawData ? r.rawData.AsShotNoiseReduction() / 100.0 : 0;
        }
        if (luma > 0 || colour > 0) {
            CPyramidNoiseRemovalParams noise;
            noise.scale = scale;
            noise.luminanceStrength = std::max(0.0, luma);
            noise.colourStrength = std::max(0.0, colour);
            noise.progressFunc = p.progressFunc;
            noise.progressData = p.progressData;
            noise.progressStart = split;
            noise.progressEnd = p.progressEnd;
            CPyramidNoiseRemoval filter;
            work = filter.Run(work, noise);
            if (work.IsNull()) return {};
        }
    }
    return work;
}
