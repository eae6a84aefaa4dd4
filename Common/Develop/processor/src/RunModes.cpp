// RunBasic and the five run modes over the caches, the output size and the detail preview.
#include "DevelopProcessor/DevelopProcessor.h"

#include "DevelopGeometry.h"
#include "SettingsGroups.h"

#include "Foundation/DeltaTimer.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"

#include <algorithm>
#include <cmath>

using namespace develop;

namespace {

// Compares width and height only, not bit depth. Both images must be non-null.
bool SameSize(const CDIBPtr& a, const CDIBPtr& b) {
    return a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight();
}

// A rectangle of zero or negative extent counts as empty. Tune mode and the quick path of detail
// mode read an empty visible rectangle as the whole image.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

CDIBPtr Resampled(const CDIBPtr& image, int width, int height, const CDevelopParams& p) {
    CImagePtr result;
    ResampleDIB(result, image, width, height, 5, p.progressFunc, p.progressData);
    return result.GetDIB();
}

CDIBPtr Cropped(const CDIBPtr& image, const RECT& rect) {
    CImagePtr result;
    CropDIB(result, image, rect);
    return result.GetDIB();
}

}  // namespace

// The parameters must be a CDevelopParams at run time; otherwise null is returned before any state
// changes. Invalidation comes before the mode call because the modes reuse whatever cache slot is
// still filled. m_status ends as 1 when a mode made an image and 2 when a mode returned null
// because its work was already in place.
CDIBPtr CDevelopProcessor::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    DeltaTimer timer(L"CDevelopProcessor::RunBasic");
    const auto* settings = dynamic_cast<const CDevelopParams*>(&params);
    if (!settings) return {};
    const CDevelopParams& p = *settings;
    InvalidateCaches(p, source.IsNull() ? 0 : source->GetWidth(), source.IsNull() ? 0 : source->GetHeight());
    // The lighting analysis depends on the exposure, so a changed exposure marks it stale. This
    // must happen before the mode runs: tune mode skips work while m_lceValid is set, and
    // ApplyTuning rebuilds the local histograms only when it is not. Switching off an exposure
    // block that was at 0 changes nothing here.
    if (EffectiveExposure(p) != EffectiveExposure(m_lceParams)) m_lceValid = 0;
    // 3 stands until a mode sets 1 or 2, so an early return inside a mode needs no status of its
    // own.
    m_status = 3;
    CDIBPtr result;
    if (!source.IsNull() && source->GetBits()) {
        SourceScope scope(*this, source);
        switch (m_runState.mode) {
            case 0: result = RunStandardMode(source, p); break;
            case 1: result = RunTuneMode(source, p); break;
            case 2: result = RunDetailMode(source, p); break;
            case 3: result = RunGeometryMode(source, p); break;
            case 4: result = RunRepairMode(source, p); break;
            default: break;
        }
    }
    // Stored even when the mode failed or returned no image.
    m_lastParams = p;
    // A use count above 1 together with the name prefix means a cache slot may still share this
    // block. Renaming it in place would relabel the cache, so such an image is copied first. The
    // prefix test relies on the names the modes give their cached images.
    if (!result.IsNull()) {
        // The caches are kept as they are; the caller's image carries its own label.
        if (result.UseCount() > 1 && result->GetName().rfind(L"DevelopMode.", 0) == 0 &&
            result->GetName() != L"DevelopMode.Output")
            result = GetDIBManager()->CopyDIB(result);
        // Tested again because the copy may have failed; the last output size then keeps its
        // earlier value.
        if (!result.IsNull()) {
            result->SetName(L"DevelopMode.Output");
            m_lastOutputSize = result->GetSize();
        }
    }
    return result;
}

// RAW data is demosaiced, tuned and put through geometry, with a final tuning pass after that.
// Developed images go through geometry first and are tuned afterwards. Detail work comes last in
// both, on the tuned image.
CDIBPtr CDevelopProcessor::RunStandardMode(const CDIBPtr& s, const CDevelopParams& p) {
    DeltaTimer timer(L"CDevelopProcessor::RunStandardMode");
    const CDevelopRunState& r = m_runState;
    CDIBPtr image;
    if (r.hasRawData) {
        const int needHQ = r.highQualityDemosaic && r.rawData.MosaicFlag();
        // The lighting analysis needs demosaiced pixels but not the best ones. When high quality
        // is wanted it gets a low-quality demosaic, while the image itself is made from s below.
        if (IsLightingActive(p)) {
            CDIBPtr input = needHQ ? ApplyLowQualityDemosaiking(s, p) : s;
            if (input.IsNull() || !PerformLCEPreprocessing(input, p, 1)) return {};
        }
        int hq = 0;
        image = s;
        if (needHQ) {
            image = ApplyHighQualityDemosaiking(s->GetRect(), s, p, 1);
            if (image.IsNull()) return {};
            hq = 1;
        }
        // The last two arguments split the RAW tuning. Without localContrast this call gets 1, 0
        // and the one after geometry 0, 1. With localContrast this call is skipped and the later
        // one gets 1, 1, doing both parts at once. hq becomes 1 here because the next call
        // receives an image that has already been processed.
        if (!p.localContrast) {
            image = RAWApplyTuning(image->GetRect(), image, p, hq, 1, 1, 0);
            if (image.IsNull()) return {};
            hq = 1;
        }
        if (NeedsGeometry(p, r)) {
            image = ApplyGeometry(image, p);
            if (image.IsNull()) return {};
        }
        image = RAWApplyTuning(image->GetRect(), image, p, hq, !r.histogramOnly, p.localContrast, 1);
    } else {
        image = s;
        // Geometry precedes the lighting analysis so that the maps have the size of the image
        // being tuned. ApplyTuning returns null when the maps do not cover its rectangle.
        if (NeedsGeometry(p, r)) image = ApplyGeometry(s, p);
        if (image.IsNull()) return {};
        if (IsLightingActive(p) && !PerformLCEPreprocessing(image, p, 0)) return {};
        // A histogram-only request tunes even with neutral settings, because the histograms are
        // filled inside the tuning stage.
        if (HasToneWork(p, r) || r.histogramOnly) image = ApplyTuning(image->GetRect(), image, p, 0, !r.histogramOnly);
    }
    if (image.IsNull()) return {};
    if (NeedsDetail(p, r)) {
        image = ApplyDetail(image->GetRect(), image, p, 0);
        if (image.IsNull()) return {};
    }
    m_status = 1;
    return image;
}

// Works from the preview image or from a cached high-quality version of the visible region. Up to
// three early exits return null with status 2 when earlier results still serve; forceRun disables
// them. Developed images get their detail work before tuning, RAW ones after it.
CDIBPtr CDevelopProcessor::RunTuneMode(const CDIBPtr& s, const CDevelopParams& p) {
    DeltaTimer timer(L"CDevelopProcessor::RunTuneMode");
    const CDevelopRunState& r = m_runState;
    // A reference to the cache slot, so assigning to it further down fills the cache for the next
    // run.
    CDIBPtr& hqCache = Cache(DevelopCache::TuneHQ);
    int refreshOnly = 0;
    if (!hqCache.IsNull() && r.highQualityRequested && !r.forceRun) {
        m_status = 2;
        return {};
    }
    // For developed images quality 1 only refreshes the lighting analysis. If that is still valid
    // the run ends here; otherwise the preview is analysed and tuned, and the resulting image is
    // dropped.
    if (!r.hasRawData && r.quality == 1 && !r.forceRun) {
        if (m_lceValid) {
            m_status = 2;
            return {};
        }
        refreshOnly = 1;
    }
    // The RAW counterpart of the exit above. It also needs detail to be idle, since RAW detail
    // work is done at the end of this method when quality is not 0.
    if (r.hasRawData && r.quality == 1 && !r.highQualityRequested && !NeedsDetail(p, r) && !r.forceRun &&
        m_lceValid) {
        m_status = 2;
        return {};
    }
    if (r.previewImage.IsNull()) return {};
    CDIBPtr image = r.previewImage;
    // With quality other than 0 the analysis runs even when lighting is inactive; with quality 0
    // only when lighting will use it.
    if ((IsLightingActive(p) || r.quality != 0) && !PerformLCEPreprocessing(r.previewImage, p, 0)) return {};
    if (!r.hasRawData && NeedsDetail(p, r)) {
        CDIBPtr& tuneCache = Cache(DevelopCache::Tune);
        // Detail work does not depend on the tuning that follows it here, so its result is kept
        // and later runs can tune from it while the slot stays filled.
        if (tuneCache.IsNull()) {
            tuneCache = ApplyDetail(image->GetRect(), image, p, 1);
            if (tuneCache.IsNull()) return {};
            tuneCache->SetName(L"DevelopMode.TuneCache");
        }
        image = tuneCache;
    }
    RECT region = IsEmpty(r.visibleRect) ? image->GetRect() : r.visibleRect;
    int fromHQ = 0;
    if (!hqCache.IsNull()) {
        image = hqCache;
        fromHQ = 1;
    } else if (r.hasRawData && (r.highQualityRequested || (r.highQualityDemosaic && r.rawData.MosaicFlag())) &&
               r.rawData.MosaicFlag() && r.rawData.ColorCount() == 3 && !r.fullImage.IsNull()) {
        CDIBPtr base = r.fullImage;
        // At zoom 1 without geometry, preview and full image share coordinates, so only the
        // visible region is demosaiced. Otherwise the whole image is needed first: at zoom 0.5 it
        // is demosaiced, given its geometry, reduced to the preview size, and only then cut to the
        // region.
        const int regionDone = !NeedsGeometry(p, r) && r.zoom == 1.0;
        image = ApplyHighQualityDemosaiking(regionDone ? region : base->GetRect(), base, p, 1);
        if (image.IsNull()) return {};
        // Runs just the first part of the RAW tuning. The cached image therefore sits between the
        // two parts, and the second part is applied to it on each later run that reaches it.
        image = RAWApplyTuning(image->GetRect(), image, p, 1, 1, 1, 0);
        if (image.IsNull()) return {};
        if (NeedsGeometry(p, r)) {
            image = ApplyGeometry(image, p);
            if (image.IsNull()) return {};
        }
        if (r.zoom < 1.0) {
            image = Resampled(image, r.previewImage->GetWidth(), r.previewImage->GetHeight(), p);
            if (image.IsNull()) return {};
        }
        if (!regionDone && !(region == image->GetRect())) {
            image = Cropped(image, region);
            if (image.IsNull()) return {};
        }
        hqCache = image;
        hqCache->SetName(L"DevelopMode.TuneHQDemosaikedCache");
        fromHQ = 1;
    }
    const bool sizeDiffers = !SameSize(image, r.previewImage);
    // A histogram-only request drops the output only when the working image has the preview's
    // size. A 400 x 300 region of a 1200 x 800 preview still gets full output.
    const int finalCurves = sizeDiffers || !r.histogramOnly;
    if (!fromHQ) {
        image = ApplyTuning(region, image, p, 0, finalCurves);
        // The tuning call above was made for its effect on the histograms, so its image is not
        // handed out.
        if (refreshOnly) {
            m_status = 2;
            return {};
        }
    } else {
        // The image of this one-pixel call is discarded; only a null answer matters, and it ends
        // the run.
        if (r.histogramOnly && sizeDiffers &&
            RAWApplyTuning({0, 0, 1, 1}, r.previewImage, p, 0, 0, 1, 1).IsNull())
            return {};
        // The high-quality image is already cut to the region, so it is tuned whole. Using region
        // again would apply its offset twice.
        const RECT whole = image->GetRect();
        image = RAWApplyTuning(whole, image, p, 1, finalCurves, 0, 1, sizeDiffers, r.previewImage->GetWidth(),
                               r.previewImage->GetHeight());
    }
    if (image.IsNull() || !ReduceTo8BitsPerChannel(image, p.progressFunc, p.progressData)) return {};
    if (r.hasRawData && r.quality != 0 && NeedsDetail(p, r)) {
        image = ApplyDetail(image->GetRect(), image, p, 1);
        if (image.IsNull()) return {};
    }
    m_status = 1;
    return image;
}

// Keeps two slots: one holds the tuned image at full size, the other the same image at the current
// zoom. Both are stored before sharpening and noise reduction, so a change of detail settings can
// restart from them.
CDIBPtr CDevelopProcessor::RunDetailMode(const CDIBPtr& s, const CDevelopParams& p) {
    const CDevelopRunState& r = m_runState;
    CDIBPtr& detail = Cache(DevelopCache::Detail);
    CDIBPtr& full = Cache(DevelopCache::DetailPV);
    // The first run at quality 0 answers quickly from the preview. It fills only the zoomed slot,
    // so the next run that finds it filled goes on to build the full-size image.
    if (detail.IsNull() && r.quality == 0 && !r.forceRun) {
        if (r.previewImage.IsNull()) return {};
        CDIBPtr image = r.previewImage;
        if (IsLightingActive(p) && !PerformLCEPreprocessing(image, p, 0)) return {};
        const RECT rect = IsEmpty(r.visibleRect) ? image->GetRect() : r.visibleRect;
        image = ApplyTuning(rect, image, p, 0, !r.histogramOnly);
        if (image.IsNull() || !ReduceTo8BitsPerChannel(image, p.progressFunc, p.progressData)) return {};
        // Stored before ApplyDetail. The reassignment of image below moves only the local pointer
        // and leaves the slot with the tuned pixels.
        detail = image;
        detail->SetName(L"DevelopMode.DetailCache");
        image = ApplyDetail(image->GetRect(), image, p, 1);
        if (image.IsNull()) return {};
        m_status = 1;
        return image;
    }
    if (!detail.IsNull() && !full.IsNull() && r.quality != 0 && !r.forceRun) {
        m_status = 2;
        return {};
    }
    if (full.IsNull()) {
        CDIBPtr base;
        if (r.hasRawData && !r.fullImage.IsNull()) {
            base = r.fullImage;
            if (IsLightingActive(p) && !PerformLCEPreprocessing(base, p, 1)) return {};
            int demosaiced = 0;
            if (r.rawData.ColorCount() == 3 && r.rawData.MosaicFlag()) {
                base = ApplyHighQualityDemosaiking(base->GetRect(), base, p, 1);
                if (base.IsNull()) return {};
                demosaiced = 1;
            }
            base = RAWApplyTuning(base->GetRect(), base, p, demosaiced, 1, 1, 0);
            if (base.IsNull()) return {};
            if (NeedsGeometry(p, r)) base = ApplyGeometry(base, p);
            if (base.IsNull()) return {};
            base = RAWApplyTuning(base->GetRect(), base, p, 1, !r.histogramOnly, p.localContrast, 1);
        } else if (!r.detailSource.IsNull()) {
            base = r.detailSource;
            if (IsLightingActive(p) && !PerformLCEPreprocessing(base, p, 0)) return {};
            if (HasToneWork(p, r)) base = ApplyTuning(base->GetRect(), base, p, 0, 1);
        }
        if (base.IsNull()) return {};
        ReduceTo8BitsPerChannel(base, p.progressFunc, p.progressData);
        full = base;
        full->SetName(L"DevelopMode.DetailPVCache");
        // Both slots share one block for now; the size test below replaces this one if the zoom
        // calls for another size.
        detail = base;
    }
    // Rounds to the nearest pixel: a width of 1001 at zoom 0.5 gives 500.5 + 0.5, so 501.
    const int width = int(full->GetWidth() * r.zoom + 0.5), height = int(full->GetHeight() * r.zoom + 0.5);
    // Only reductions are resampled. From zoom 1 upward the slot shares the full-size block, and
    // the name is left alone then because it belongs to the other slot.
    if (detail.IsNull() || detail->GetWidth() != width || detail->GetHeight() != height) {
        detail = r.zoom < 1.0 ? Resampled(full, width, height, p) : full;
        if (detail.IsNull()) return {};
        if (!detail.IsSameBlock(full)) detail->SetName(L"DevelopMode.DetailCache");
    }
    CDIBPtr image = ApplyDetail(r.visibleRect, detail, p, 1);
    if (image.IsNull()) return {};
    m_status = 1;
    return image;
}

// Caches the image after tuning and detail work, so while the slot is filled a change of rotation
// or crop costs only the ApplyGeometry call.
CDIBPtr CDevelopProcessor::RunGeometryMode(const CDIBPtr& s, const CDevelopParams& p) {
    const CDevelopRunState& r = m_runState;
    CDIBPtr& cache = Cache(DevelopCache::Geometry);
    if (cache.IsNull()) {
        // The analysis runs on the preview, yet s is what gets tuned. For developed images its
        // maps must therefore reach at least the size of s, or ApplyTuning returns null.
        if (IsLightingActive(p) && !r.previewImage.IsNull() && !PerformLCEPreprocessing(r.previewImage, p, 0))
            return {};
        CDIBPtr image = ApplyTuning(s->GetRect(), s, p, 0, !r.histogramOnly);
        if (image.IsNull() || !ReduceTo8BitsPerChannel(image, p.progressFunc, p.progressData)) return {};
        if (NeedsDetail(p, r)) {
            image = ApplyDetail(image->GetRect(), image, p, 1);
            if (image.IsNull()) return {};
        }
        cache = image;
        cache->SetName(L"DevelopMode.GeometryCache");
    }
    // If this hands back the cache's own block, RunBasic copies it before renaming.
    CDIBPtr result = ApplyGeometry(cache, p);
    if (result.IsNull()) return {};
    m_status = 1;
    return result;
}

// Tunes the run state's preview image rather than s, then applies detail work to the 8-bit result.
CDIBPtr CDevelopProcessor::RunRepairMode(const CDIBPtr& s, const CDevelopParams& p) {
    DeltaTimer timer(L"CDevelopProcessor::RunRepairMode");
    const CDevelopRunState& r = m_runState;
    if (r.previewImage.IsNull()) return {};
    CDIBPtr& cache = Cache(DevelopCache::Repair);
    if (!cache.IsNull()) {
        m_status = 1;
        return r.previewImage;
    }
    if (IsLightingActive(p) && !PerformLCEPreprocessing(r.previewImage, p, 0)) return {};
    CDIBPtr image = ApplyTuning(r.previewImage->GetRect(), r.previewImage, p, 0, !r.histogramOnly);
    if (image.IsNull()) return {};
    ReduceTo8BitsPerChannel(image, p.progressFunc, p.progressData);
    if (NeedsDetail(p, r)) {
        image = ApplyDetail(image->GetRect(), image, p, 1);
        if (image.IsNull()) return {};
    }
    cache = image;
    m_status = 1;
    return image;
}

// Predicts the size after geometry without touching pixels. The steps go right-angle turn,
// perspective or straightening, then crop, each using the size left by the one before. Kinds other
// than 0 and 3 keep the input size.
SIZE CDevelopProcessor::GetOutputSize(int width, int height, int kind, const CDevelopParams& p,
                                      const CDevelopRunState& r) {
    SIZE size{width, height};
    if (!NeedsGeometry(p, r) || (kind != 0 && kind != 3)) return size;
    const int angle = RightAngleOf(p, r, true);
    // Must come first because a quarter turn swaps the sides: 6000 x 4000 becomes 4000 x 6000, and
    // later steps depend on that shape.
    if (angle != 0) size = RotatedRightAngleSize(size.cx, size.cy, angle);
    if (IsPerspectiveActive(p)) {
        POINT quad[4];
        SIZE quadSize{};
        ComputeCorrectedQuad(size.cx, size.cy, p, quad, &quadSize);
        // The correction copies its source when the quadrilateral is not convex.
        if (IsConvexQuad(quad, size.cx, size.cy)) size = quadSize;
    } else if (IsStraightenActive(p)) {
        size = StraightenedSize(size.cx, size.cy, p.straightenAngle);
    }
    // The crop edges are fractions of the size reached so far, not of the input. Edges 0.25 and
    // 0.75 on a width of 4001 give 2000.5 + 0.5, so 2001.
    if (IsCropActive(p)) {
        const int w = int((p.cropRight - p.cropLeft) * size.cx + 0.5);
        const int h = int((p.cropBottom - p.cropTop) * size.cy + 0.5);
        size = {w, h};
    }
    return size;
}

// Prefers the tuned full-size image left by detail mode and otherwise tunes just rect from the
// detail source. An empty rect or a missing source gives null and leaves the flag unwritten.
CDIBPtr CDevelopProcessor::GetDetailPreview(const RECT& rect, const CDevelopParams& p, int* outFlag) {
    if (IsEmpty(rect)) return {};
    CDIBPtr& full = Cache(DevelopCache::DetailPV);
    if (!full.IsNull()) {
        if (outFlag) *outFlag = 1;
        CDIBPtr image = ApplyDetail(rect, full, p, 0);
        if (!image.IsNull()) {
            // The caller gets its own block, so naming it or changing it cannot reach the cache.
            if (image.IsSameBlock(full)) image = GetDIBManager()->CopyDIB(image);
            if (!image.IsNull()) image->SetName(L"DevelopMode.DetailPreview");
        }
        return image;
    }
    const CDevelopRunState& r = m_runState;
    if (r.detailSource.IsNull()) return {};
    CDIBPtr image = r.detailSource;
    SourceScope scope(*this, image);
    // The whole source is analysed, not just rect, because ApplyTuning reads the maps at the
    // rectangle's position in the source.
    if (IsLightingActive(p) && !PerformLCEPreprocessing(image, p, 0)) return {};
    image = ApplyTuning(rect, image, p, 0, 1);
    if (image.IsNull() || !ReduceTo8BitsPerChannel(image, p.progressFunc, p.progressData)) return {};
    // The image now holds only the requested part, so its own rectangle, starting at 0, 0,
    // replaces rect.
    image = ApplyDetail(image->GetRect(), image, p, 1);
    if (outFlag) *outFlag = r.hasRawData ? 0 : 1;
    return image;
}
